/*
 * Follows the desktop's colour scheme and reduced-motion preference through asynchronous calls to
 * the settings portal. Answers to reads and change signals meet in take(), which stores the value,
 * and then in publish(), which emits changed() when the look seen from outside differs from the
 * one last reported. A reduced-motion read that fails leads to a second read, of GNOME's animation
 * setting.
 */
#ifndef __APPLE__

#include "platform/linux/system_appearance_linux.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QMetaType>

namespace morva {

namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.Settings");

const QString kAppearance = QStringLiteral("org.freedesktop.appearance");
const QString kColorScheme = QStringLiteral("color-scheme");
const QString kReducedMotion = QStringLiteral("reduced-motion");
const QString kGnomeInterface = QStringLiteral("org.gnome.desktop.interface");
const QString kEnableAnimations = QStringLiteral("enable-animations");

// ReadOne gives the value in one variant, the older Read in two; a changed
// setting arrives in one. Any depth is taken apart.
QVariant unwrap(QVariant value)
{
    while (value.metaType() == QMetaType::fromType<QDBusVariant>())
        value = qvariant_cast<QDBusVariant>(value).variant();
    return value;
}

// Takes integer types only: an unsigned 2 gives 2, while a boolean or the text "1" gives nothing,
// although QVariant would convert both.
std::optional<qlonglong> integer(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::UChar:
    case QMetaType::UShort:
    case QMetaType::Short:
    case QMetaType::UInt:
    case QMetaType::Int:
    case QMetaType::ULongLong:
    case QMetaType::LongLong: return value.toLongLong();
    default: return std::nullopt;
    }
}

} // namespace

PortalSystemAppearance::PortalSystemAppearance(const QDBusConnection &bus, QObject *parent)
    : SystemAppearance(parent)
    , m_bus(bus)
    , m_watcher(new QDBusServiceWatcher(kService, bus, QDBusServiceWatcher::WatchForRegistration, this))
{
    if (!m_bus.isConnected())
        return;
    // Subscribed before the first read, so that a change made while the answers are on their way
    // is not missed.
    m_bus.connect(kService, kPath, kInterface, QStringLiteral("SettingChanged"), this,
                  SLOT(onSettingChanged(QString, QString, QDBusVariant)));
    // A portal that starts after the client (or restarts) is read afresh.
    connect(m_watcher, &QDBusServiceWatcher::serviceRegistered, this, [this] {
        // The portal that has just appeared may be another version, so ReadOne gets a new try.
        m_readOneMissing = false;
        readAll();
    });
    readAll();
}

bool PortalSystemAppearance::reducedMotion() const
{
    if (m_portalReducedMotion)
        return *m_portalReducedMotion;
    // GNOME's key has the opposite sense: animations off means reduced motion. While neither
    // source has answered, motion counts as not reduced.
    return m_gnomeAnimations.has_value() && !*m_gnomeAnimations;
}

void PortalSystemAppearance::readAll()
{
    read(kAppearance, kColorScheme);
    read(kAppearance, kReducedMotion);
}

void PortalSystemAppearance::read(const QString &group, const QString &key)
{
    readWith(m_readOneMissing ? QStringLiteral("Read") : QStringLiteral("ReadOne"), group, key);
}

void PortalSystemAppearance::readWith(const QString &method, const QString &group, const QString &key)
{
    QDBusMessage message = QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
    message << group << key;
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(message, kReadTimeoutMs), this);
    ++m_pendingReads;
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, method, group, key] {
        watcher->deleteLater();
        // This may start a follow-up read, which must be counted before the decrement below: a
        // last read that falls back goes 1, 2, 1, and readsFinished() waits for the second answer.
        onReply(*watcher, method, group, key);
        if (--m_pendingReads == 0)
            emit readsFinished();
    });
}

void PortalSystemAppearance::onReply(const QDBusPendingCall &call, const QString &method, const QString &group,
                                     const QString &key)
{
    const QDBusPendingReply<QDBusVariant> reply = call;
    if (!reply.isError()) {
        take(group, key, reply.argumentAt(0));
        return;
    }
    // The check of the method ends the fallback: an unknown "Read" goes on to onMissing() and is
    // not sent again.
    if (reply.error().type() == QDBusError::UnknownMethod && method == QLatin1String("ReadOne")) {
        // A portal older than ReadOne.
        m_readOneMissing = true;
        // readAll() sends both reads before either answer arrives, so each one that fails this way
        // repeats itself; the flag serves later reads.
        readWith(QStringLiteral("Read"), group, key);
        return;
    }
    onMissing(group, key);
}

void PortalSystemAppearance::onMissing(const QString &group, const QString &key)
{
    if (group == kAppearance && key == kReducedMotion) {
        // Without the reset, reducedMotion() would keep preferring the portal's earlier value over
        // GNOME's.
        m_portalReducedMotion.reset();
        read(kGnomeInterface, kEnableAnimations);
        return;
    }
    // No portal, or no such key: the value stays as it was.
}

void PortalSystemAppearance::onSettingChanged(const QString &group, const QString &key, const QDBusVariant &value)
{
    take(group, key, value.variant());
}

void PortalSystemAppearance::take(const QString &group, const QString &key, const QVariant &wrapped)
{
    const QVariant value = unwrap(wrapped);
    if (group == kAppearance && key == kColorScheme) {
        const std::optional<qlonglong> number = integer(value);
        // An empty optional equals neither 1 nor 2, so a value of the wrong type ends as no
        // preference.
        m_scheme = number == 1 ? ColorScheme::Dark : number == 2 ? ColorScheme::Light : ColorScheme::NoPreference;
    } else if (group == kAppearance && key == kReducedMotion) {
        const std::optional<qlonglong> number = integer(value);
        // Here a value of the wrong type leaves the earlier one in place; an integer other than 1
        // means false.
        if (number)
            m_portalReducedMotion = *number == 1;
    } else if (group == kGnomeInterface && key == kEnableAnimations) {
        if (value.metaType().id() == QMetaType::Bool)
            m_gnomeAnimations = value.toBool();
    } else {
        return;
    }
    publish();
}

void PortalSystemAppearance::publish()
{
    // Compares the combined motion value, so a change in GNOME's setting stays silent while the
    // portal's own value overrides it.
    if (m_scheme == m_reportedScheme && reducedMotion() == m_reportedReducedMotion)
        return;
    m_reportedScheme = m_scheme;
    m_reportedReducedMotion = reducedMotion();
    emit changed();
}

} // namespace morva

#endif
