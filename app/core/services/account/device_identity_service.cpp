/*
 * Supplies the identifier and the device description that go out with requests, once as HTTP
 * headers and once as JSON members. Both builders first settle the HWID, then ask DeviceInfo for
 * details and keep fixed texts when that throws, so a failing device query never stops a request.
 * The store is consulted only until m_hwid is set; from then on the cached value answers.
 */
#include "services/account/device_identity_service.h"

#include "core/platform/device_info.h"
#include "services/account/storage_service.h"

#include <QUuid>

namespace morva {

namespace {

// Joins the three numbers with dots: 6, 1 and 0 give "6.1.0".
QString versionText(const DeviceDetails &details)
{
    return QStringLiteral("%1.%2.%3").arg(details.majorVersion).arg(details.minorVersion).arg(details.patchVersion);
}

} // namespace

DeviceIdentityService::DeviceIdentityService(StorageService &storage, DeviceInfo &deviceInfo)
    : m_storage(storage)
    , m_deviceInfo(deviceInfo)
{
}

QString DeviceIdentityService::generateHwid()
{
    const QString whole = QUuid::createUuid().toString(QUuid::Id128);
    // Without braces a UUID is written 8-4-4-4-12, so left(8) ends just before the first dash and
    // adds no dash to the 32 digits above.
    const QString firstGroup = QUuid::createUuid().toString(QUuid::WithoutBraces).left(8);
    return (whole + firstGroup).toLower();
}

QCoro::Task<QString> DeviceIdentityService::getOrCreateHwid()
{
    // Each normal return from _settleHwid leaves m_hwid filled, which the dereference below relies
    // on.
    if (!m_hwid)
        co_await _settleHwid();
    // A copy: QCoro's promise moves from a non-const lvalue given to co_return,
    // which would empty the cache.
    const QString hwid = *m_hwid;
    co_return hwid;
}

QCoro::Task<void> DeviceIdentityService::_settleHwid()
{
    std::optional<QString> stored;
    try {
        stored = co_await m_storage.getHwid();
    } catch (...) {
        // A failed read is treated like an absent entry, and an identifier is made below.
        stored.reset();
    }
    // Another caller may have settled the identifier while this one waited.
    if (m_hwid)
        co_return;
    // An empty stored text counts as no identifier.
    if (stored && !stored->isEmpty()) {
        m_hwid = std::move(stored);
        co_return;
    }

    // Set before the write suspends, so a caller arriving during setHwid finds this identifier
    // instead of making a second one.
    m_hwid = generateHwid();
    try {
        co_await m_storage.setHwid(*m_hwid);
    } catch (...) {
        // The identifier still serves this process; the next start makes another.
    }
}

QCoro::Task<HeaderList> DeviceIdentityService::subscriptionHeaders()
{
    const QString hwid = co_await getOrCreateHwid();
    QString osName = QStringLiteral("Unknown");
    QString osVersion;
    QString model = QStringLiteral("Unknown");
    try {
        // The fallbacks are replaced only after details() has returned; if it throws, x-ver-os is
        // sent with an empty value.
        const DeviceDetails details = co_await m_deviceInfo.details();
        osName = details.osName;
        osVersion = versionText(details);
        model = details.model;
    } catch (...) {
        // The fallback values above stand.
    }
    HeaderList headers;
    headers.append(qMakePair(QByteArray("User-Agent"), QByteArray("MorvaVPN/1.0.0")));
    headers.append(qMakePair(QByteArray("x-hwid"), hwid.toUtf8()));
    headers.append(qMakePair(QByteArray("x-device-os"), osName.toUtf8()));
    headers.append(qMakePair(QByteArray("x-ver-os"), osVersion.toUtf8()));
    headers.append(qMakePair(QByteArray("x-device-model"), model.toUtf8()));
    co_return headers;
}

QCoro::Task<Json> DeviceIdentityService::deviceFields()
{
    const QString hwid = co_await getOrCreateHwid();
    QString model = QStringLiteral("Unknown");
    QString platform = QStringLiteral("unknown");
    QString os;
    try {
        const DeviceDetails details = co_await m_deviceInfo.details();
        model = details.model;
        platform = details.platformName;
        // For example "Linux 6.1.0"; stays empty when details() throws.
        os = details.osName + QLatin1Char(' ') + versionText(details);
    } catch (...) {
        // The fallback values above stand.
    }
    Json fields = Json::object();
    fields["hwid"] = hwid.toStdString();
    fields["device_model"] = model.toStdString();
    fields["device_platform"] = platform.toStdString();
    fields["device_os"] = os.toStdString();
    co_return fields;
}

} // namespace morva
