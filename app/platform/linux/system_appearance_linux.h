#pragma once

#ifndef __APPLE__

#include "core/platform/system_appearance.h"

#include <QDBusConnection>
#include <QDBusVariant>
#include <QString>

#include <optional>

class QDBusPendingCall;
class QDBusServiceWatcher;

namespace morva {

// The desktop's appearance as the XDG desktop portal's Settings interface
// tells it (org.freedesktop.portal.Desktop on the session bus): the
// "color-scheme" and "reduced-motion" keys of "org.freedesktop.appearance",
// and, where the portal has no "reduced-motion", GNOME's "enable-animations".
// Reads in the background when built and again whenever the portal appears
// on the bus; follows SettingChanged. Without a portal the look is "no
// preference" and motion is not reduced.
class PortalSystemAppearance final : public SystemAppearance {
    Q_OBJECT

public:
    static constexpr int kReadTimeoutMs = 5000;

    explicit PortalSystemAppearance(const QDBusConnection &bus = QDBusConnection::sessionBus(),
                                    QObject *parent = nullptr);

    ColorScheme colorScheme() const override { return m_scheme; }
    bool reducedMotion() const override;

    // Whether answers of the portal are still awaited.
    bool isReading() const { return m_pendingReads > 0; }

signals:
    // The last awaited answer came (or its wait ended); the values are current.
    void readsFinished();

private slots:
    void onSettingChanged(const QString &group, const QString &key, const QDBusVariant &value);

private:
    void readAll();
    void read(const QString &group, const QString &key);
    void readWith(const QString &method, const QString &group, const QString &key);
    void onReply(const QDBusPendingCall &call, const QString &method, const QString &group, const QString &key);
    void onMissing(const QString &group, const QString &key);
    void take(const QString &group, const QString &key, const QVariant &value);
    void publish();

    QDBusConnection m_bus;
    QDBusServiceWatcher *m_watcher;
    bool m_readOneMissing = false;
    int m_pendingReads = 0;
    ColorScheme m_scheme = ColorScheme::NoPreference;
    std::optional<bool> m_portalReducedMotion;
    std::optional<bool> m_gnomeAnimations;
    ColorScheme m_reportedScheme = ColorScheme::NoPreference;
    bool m_reportedReducedMotion = false;
};

} // namespace morva

#endif
