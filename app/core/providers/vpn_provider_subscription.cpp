// Loading the server list and the announcement into VpnProvider.
#include "providers/vpn_provider.h"

#include "models/api_exception.h"
#include "models/subscription_exception.h"
#include "services/account/api_service.h"
#include "services/account/storage_service.h"
#include "services/subscription/subscription_service.h"

#include <stdexcept>

namespace morva {

namespace {

QList<VpnProfile> demoProfiles()
{
    QList<VpnProfile> profiles;
    for (const char *name : {"Almanya, Frankfurt", "ABD, New York", "Hollanda, Amsterdam"})
        profiles.append(VpnProfile{QString::fromUtf8(name), QStringLiteral("{}"), std::nullopt, true});
    return profiles;
}

// Names are compared exactly, and the first match wins when two entries share a name.
std::optional<VpnProfile> profileNamed(const QList<VpnProfile> &profiles, const QString &name)
{
    for (const VpnProfile &profile : profiles) {
        if (profile.name == name)
            return profile;
    }
    return std::nullopt;
}

// Unlike isBusy this includes connected: in all four states a load must not take away the server
// in use.
bool tunnelActive(VpnState state)
{
    return state == VpnState::connected || state == VpnState::connecting || state == VpnState::reconnecting
        || state == VpnState::disconnecting;
}

} // namespace

// Fills the list and then settles the selection against it. Fetched data reach the members only
// after the last wait, in one stretch without suspension, so other code cannot see a new list
// beside an old selection. SubscriptionRefreshSchedule reads the load time and the failure code
// set here to plan the next reload.
QCoro::Task<> VpnProvider::loadSubscription()
{
    if (m_demoMode) {
        m_profiles = demoProfiles();
        // The demo choice survives a reload by name; a selection unknown to the demo list gives
        // way to its first entry.
        std::optional<VpnProfile> kept = m_selected ? profileNamed(m_profiles, m_selected->name) : std::nullopt;
        m_selected = kept ? kept : m_profiles.first();
        m_listUpdatedAt = m_timings.now();
        m_listFailure.reset();
        _safeNotify();
        co_return;
    }

    QPointer<VpnProvider> self(this);
    QString failureCode;
    // The handlers below only fill the local string, because the provider may already be gone when
    // an awaited call throws.
    try {
        if (!m_api || !m_storage || !m_subscriptions)
            throw std::logic_error("the subscription services are missing");

        const QVariant override = co_await m_storage->getSetting(QStringLiteral("subscription_url_override"));
        if (!self)
            co_return;
        // A stored value of another type is treated as a failed load and ends as
        // subscription_load_failed, instead of falling back to the account's own address.
        if (override.isValid() && override.typeId() != QMetaType::QString)
            throw std::invalid_argument("subscription_url_override is not text");
        QString url = override.toString();
        if (url.isEmpty()) {
            url = co_await m_api->subscriptionUrl();
            if (!self)
                co_return;
        }

        ParsedSubscription fetched = co_await m_subscriptions->fetch(url);
        if (!self)
            co_return;
        m_profiles = fetched.profiles;
        m_subscriptionInfo = fetched.info;

        // Matched by name because a reload may bring the same server with a changed configuration;
        // m_selected then takes the fresh entry.
        std::optional<VpnProfile> kept = m_selected ? profileNamed(m_profiles, m_selected->name) : std::nullopt;
        // Say "Berlin" is chosen and the new list holds only "Paris". While connected, Berlin
        // stays selected. While disconnected, lostServer becomes "Berlin", the selection is
        // emptied, and the next connect chooses automatically.
        if (kept) {
            m_selected = kept;
        } else if (tunnelActive(m_state)) {
            // A running tunnel keeps its server; the next load decides again.
        } else if (m_selected) {
            // The chosen server is gone: say so, and let Automatic choose.
            m_lostServer = m_selected->name;
            m_selected.reset();
            m_automaticAfterLoss = true;
        } else if (!m_automaticAfterLoss) {
            m_selected = m_profiles.first(); // fetch never gives an empty list
        }

        m_listUpdatedAt = m_timings.now();
        m_listFailure.reset();
        m_errorCode.reset();
        _safeNotify();
        co_return;
    } catch (const SubscriptionException &failure) {
        failureCode = failure.code();
    } catch (const ApiException &failure) {
        failureCode = failure.error();
    } catch (...) {
        failureCode = QStringLiteral("subscription_load_failed");
    }
    if (!self)
        co_return;
    // A failed load keeps the list, the selection and the usage data loaded before.
    m_errorCode = failureCode;
    m_listFailure = failureCode;
    _safeNotify();
}

// A failed load and a reply without an announcement both remove the one shown before; demo mode
// leaves it as it is.
QCoro::Task<> VpnProvider::loadAnnouncement(QString language)
{
    if (m_demoMode)
        co_return;

    QPointer<VpnProvider> self(this);
    std::optional<Announcement> loaded;
    try {
        if (m_api) {
            const std::optional<Json> object = co_await m_api->fetchAnnouncement(language);
            if (object)
                loaded = Announcement::fromJson(*object);
        }
    } catch (...) {
        loaded.reset();
    }
    if (!self)
        co_return;
    m_announcement = loaded;
    _safeNotify();
}

} // namespace morva
