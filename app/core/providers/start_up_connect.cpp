/*
 * Connects at the first sign-in when the auto-connect preference is on, preferring the server
 * stored as last used, and stores the selected server's name as it changes. m_done and
 * m_remembered are shared by both halves.
 */
#include "providers/start_up_connect.h"

#include "providers/setting_keys.h"
#include "providers/vpn_provider.h"
#include "services/account/storage_service.h"

namespace morva {

namespace {

const QString kLastServerKey = QStringLiteral("last_server");

} // namespace

StartUpConnect::StartUpConnect(VpnProvider &vpn, StorageService &storage, QObject *parent)
    : QObject(parent)
    , m_vpn(&vpn)
    , m_storage(storage)
{
    connect(&vpn, &VpnProvider::changed, this, &StartUpConnect::_rememberChoice);
}

void StartUpConnect::_rememberChoice()
{
    // Only after the start-up connect: until then the choice is the one being restored.
    if (!m_done || !m_vpn || !m_vpn->selected() || m_vpn->demoMode())
        return;
    const QString name = m_vpn->selected()->name;
    if (name == m_remembered)
        return;
    m_remembered = name;
    QCoro::connect(m_storage.saveSetting(kLastServerKey, name), this, [] {});
}

QCoro::Task<> StartUpConnect::signedIn()
{
    if (m_done)
        co_return;
    // Set before the first co_await, so a second call made during the reads returns at once. It is
    // not reset, so later sign-ins do not connect by themselves.
    m_done = true;
    QPointer<StartUpConnect> self(this);
    try {
        const bool wanted
            = (co_await m_storage.getSettingOr(setting::kAutoConnect, setting::kDefaultAutoConnect)).toBool();
        if (!self || !m_vpn || !wanted)
            co_return;
        const QVariant last = co_await m_storage.getSetting(kLastServerKey);
        if (!self || !m_vpn)
            co_return;
        const QString target = last.toString();
        // Noted before the switch below, so that selecting the restored server is not saved again
        // as a new choice.
        m_remembered = target;
        co_await m_vpn->loadSubscription();
        if (!self || !m_vpn || m_vpn->state() != VpnState::disconnected)
            co_return;
        // When no profile has the stored name, nothing is switched and connect runs with the
        // provider's current selection.
        for (const VpnProfile &profile : m_vpn->profiles()) {
            if (profile.name == target) {
                co_await m_vpn->switchTo(profile);
                break;
            }
        }
        if (!self || !m_vpn)
            co_return;
        co_await m_vpn->connect();
    } catch (...) {
        // The preferences could not be read: start without connecting.
    }
}

} // namespace morva
