#pragma once

#include "models/announcement.h"
#include "models/subscription_info.h"
#include "models/vpn_profile.h"
#include "models/vpn_state.h"

#include <QDateTime>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <qcoro/qcorotask.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

namespace morva {

class ApiService;
class DelayProvider;
class StorageService;
class SubscriptionService;
class VpnEngineApi;

// Delays and limits of VpnProvider; tests shorten them.
struct VpnProviderTimings {
    std::chrono::milliseconds demoConnectDelay{2000};
    std::chrono::milliseconds demoDisconnectDelay{500};
    std::chrono::milliseconds demoTrafficTick{1000};
    std::chrono::milliseconds connectWatchdog{25000};
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };
};

// Everything the screens read from VpnProvider, for showing a screen in a
// chosen state without an engine or a service behind it.
struct VpnPreview {
    VpnState state = VpnState::disconnected;
    QList<VpnProfile> profiles;
    std::optional<VpnProfile> selected;
    std::optional<SubscriptionInfo> subscriptionInfo;
    std::optional<Announcement> announcement;
    std::optional<QString> errorCode;
    std::int64_t uploadBytes = 0;
    std::int64_t downloadBytes = 0;
    std::optional<QDateTime> connectedAt;
    std::optional<QDateTime> listUpdatedAt;
    std::optional<QString> listFailure;
    std::optional<QString> lostServer;
    std::optional<VpnProfile> automaticChoice;
};

// The one observable holder of the connection state. Screens and the tray read
// its fields, call connect/disconnect/switchTo and redraw on changed().
//
// Overlapping operations are ordered by `attempt`: every connect, every
// disconnect and a firing watchdog increase it, and each step that resumes
// under an older value gives up without touching the state.
class VpnProvider : public QObject {
    Q_OBJECT

public:
    // `delays` may be null: Automatic then takes the first server.
    VpnProvider(ApiService *api, VpnEngineApi *engine, StorageService *storage, SubscriptionService *subscriptions,
                DelayProvider *delays, VpnProviderTimings timings = {}, QObject *parent = nullptr);
    ~VpnProvider() override;

    // True when the tunnel request was handed to the engine (demo mode: when
    // the simulated tunnel came up) and no newer attempt has begun since.
    QCoro::Task<bool> connect();
    QCoro::Task<> disconnect();
    // Selects a server and reconnects when a connection is active.
    QCoro::Task<> switchTo(VpnProfile profile);
    void setDemoMode(bool on);
    // For the gallery and interface tests only: replaces what the screens read
    // and notifies once. Running operations are left to finish on their own.
    void showPreview(const VpnPreview &preview);
    void dispose();

    // Fetches the subscription and keeps the selection by name; sets errorCode on failure.
    QCoro::Task<> loadSubscription();
    // Loads the announcement in `language`; never fails.
    QCoro::Task<> loadAnnouncement(QString language);

    VpnState state() const { return m_state; }
    QList<VpnProfile> profiles() const { return m_profiles; }
    const std::optional<VpnProfile> &selected() const { return m_selected; }
    // The server of the connection: the selected one, or the one Automatic chose
    // for it (the fastest by delay); none before a connection with nothing selected.
    std::optional<VpnProfile> serverInUse() const { return m_selected ? m_selected : m_automaticChoice; }
    const std::optional<SubscriptionInfo> &subscriptionInfo() const { return m_subscriptionInfo; }
    const std::optional<Announcement> &announcement() const { return m_announcement; }
    std::int64_t uploadBytes() const { return m_uploadBytes; }
    std::int64_t downloadBytes() const { return m_downloadBytes; }
    const std::optional<QDateTime> &connectedAt() const { return m_connectedAt; }
    const std::optional<QString> &errorCode() const { return m_errorCode; }
    // When the server list was last loaded successfully in this run.
    const std::optional<QDateTime> &listUpdatedAt() const { return m_listUpdatedAt; }
    // The failure code of the last load, until a load succeeds. Unlike
    // errorCode it survives a connection attempt, so the servers screen can
    // still say why the list is old.
    const std::optional<QString> &listFailure() const { return m_listFailure; }
    // The name of the chosen server when a load found it gone and Automatic
    // took over; cleared when the user chooses again.
    const std::optional<QString> &lostServer() const { return m_lostServer; }
    bool demoMode() const { return m_demoMode; }
    bool isDisposed() const { return m_disposed; }
    // Now minus connectedAt, or zero when not connected.
    std::chrono::milliseconds connectionDuration() const;

    VpnEngineApi *engine() const { return m_engine; }

signals:
    void changed();

private:
    friend class VpnProviderTest;

    void _safeNotify();
    void _setState(VpnState state);
    void _clearConnection();
    void _onEngineStatus(const morva::EngineStatus &record);
    void _onWatchdog();
    void _onDemoTick();
    QCoro::Task<std::optional<VpnProfile>> _automaticServer();

    ApiService *m_api;
    VpnEngineApi *m_engine;
    StorageService *m_storage;
    SubscriptionService *m_subscriptions;
    DelayProvider *m_delays;
    VpnProviderTimings m_timings;

    QMetaObject::Connection m_statusSub;
    bool m_disposed = false;
    VpnState m_state = VpnState::disconnected;
    QList<VpnProfile> m_profiles;
    std::optional<VpnProfile> m_selected;
    std::optional<VpnProfile> m_automaticChoice;
    std::optional<SubscriptionInfo> m_subscriptionInfo;
    std::optional<Announcement> m_announcement;
    std::int64_t m_uploadBytes = 0;
    std::int64_t m_downloadBytes = 0;
    std::optional<QDateTime> m_connectedAt;
    std::optional<QString> m_errorCode;
    std::optional<QDateTime> m_listUpdatedAt;
    std::optional<QString> m_listFailure;
    std::optional<QString> m_lostServer;
    // Automatic stays in charge after a loss; otherwise a load with nothing
    // chosen picks the first server.
    bool m_automaticAfterLoss = false;
    bool m_demoMode = false;
    QTimer m_demoTimer;
    std::int64_t m_attempt = 0;
    QTimer m_watchdog;
    std::int64_t m_watchdogAttempt = 0; // the attempt that started the running watchdog
};

} // namespace morva
