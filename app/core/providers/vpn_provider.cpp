/*
 * Runs the connection's state machine between the screens' commands and the engine's reports.
 * connect settles on a server, asks for permission and hands the server to the engine; the
 * connected state arrives later through _onEngineStatus, unless the watchdog ends the wait first.
 * Changes of state end in _safeNotify, which informs the delay tests and then the listeners.
 * Because the operations are coroutines, m_attempt tells a resumed connect whether a newer
 * operation has begun. Demo mode walks through the same states on timers, without the engine.
 */
#include "providers/vpn_provider.h"

#include "providers/delay_provider.h"
#include "services/engine/vpn_engine.h"

#include <qcoro/qcorotimer.h>

namespace morva {

namespace {

// connect refuses to start in these states, so a second press during an attempt returns false and
// leaves m_attempt as it was.
bool isBusy(VpnState state)
{
    return state == VpnState::connecting || state == VpnState::reconnecting || state == VpnState::disconnecting;
}

// While a tunnel carries traffic, a delay test would measure the tunnel. A
// connecting state is left out: Automatic measures before the engine is asked.
bool holdsDelayTests(VpnState state)
{
    return state == VpnState::connected || state == VpnState::reconnecting || state == VpnState::disconnecting;
}

} // namespace

VpnProvider::VpnProvider(ApiService *api, VpnEngineApi *engine, StorageService *storage,
                         SubscriptionService *subscriptions, DelayProvider *delays, VpnProviderTimings timings,
                         QObject *parent)
    : QObject(parent)
    , m_api(api)
    , m_engine(engine)
    , m_storage(storage)
    , m_subscriptions(subscriptions)
    , m_delays(delays)
    , m_timings(std::move(timings))
{
    m_watchdog.setSingleShot(true);
    m_watchdog.setInterval(m_timings.connectWatchdog);
    QObject::connect(&m_watchdog, &QTimer::timeout, this, &VpnProvider::_onWatchdog);

    m_demoTimer.setInterval(m_timings.demoTrafficTick);
    QObject::connect(&m_demoTimer, &QTimer::timeout, this, &VpnProvider::_onDemoTick);

    // The handle is kept so that dispose can cut the feed before it disposes of the engine.
    m_statusSub = QObject::connect(m_engine, &VpnEngineApi::statusStream, this, &VpnProvider::_onEngineStatus);
}

VpnProvider::~VpnProvider() = default;

QCoro::Task<bool> VpnProvider::connect()
{
    if (isBusy(m_state))
        co_return false;

    // The coroutine keeps its own number. If disconnect raises m_attempt from 4 to 5 during a
    // wait, the attempt holding 4 sees the difference when it resumes and returns false.
    const std::int64_t thisAttempt = ++m_attempt;
    // Cleared before the notification so that no listener sees the old failure
    // next to the new attempt.
    m_errorCode.reset();
    _setState(VpnState::connecting);

    QPointer<VpnProvider> self(this);

    if (m_demoMode) {
        co_await QCoro::sleepFor(m_timings.demoConnectDelay);
        if (!self || m_attempt != thisAttempt)
            co_return false;
        // The start time and counters are set before the state, so the notification for connected
        // already carries them.
        m_connectedAt = m_timings.now();
        m_uploadBytes = 0;
        m_downloadBytes = 0;
        _setState(VpnState::connected);
        m_demoTimer.start();
        co_return true;
    }

    // With nothing selected, Automatic chooses for this attempt only.
    std::optional<VpnProfile> profile = m_selected;
    if (!profile) {
        profile = co_await _automaticServer();
        if (!self || m_attempt != thisAttempt)
            co_return false;
        // Kept apart from m_selected so that serverInUse can name the server while the user's own
        // choice stays empty.
        m_automaticChoice = profile;
        _safeNotify();
    }
    // An empty list leads here, since _automaticServer otherwise falls back to the first entry.
    if (!profile) {
        m_errorCode = QStringLiteral("no_server");
        _setState(VpnState::error);
        co_return false;
    }

    // Started after the automatic choice, so time spent measuring delays does not count against
    // the limit. Permission, hand-over and the wait for the engine's report share it, 25 seconds
    // by default.
    m_watchdogAttempt = thisAttempt;
    m_watchdog.start();

    const bool allowed = co_await m_engine->requestPermission();
    if (!self || m_attempt != thisAttempt)
        co_return false;
    // A refused permission ends in disconnected rather than error; the code alone tells the
    // screens why nothing happened.
    if (!allowed) {
        m_watchdog.stop();
        m_errorCode = QStringLiteral("permission_denied");
        _setState(VpnState::disconnected);
        co_return false;
    }

    const EngineFailure failure = co_await m_engine->connect(*profile);
    if (!self)
        co_return false;
    if (failure) {
        // A failed hand-over is reported even when a newer operation began meanwhile.
        m_watchdog.stop();
        m_errorCode = QStringLiteral("connection_failed");
        _setState(VpnState::error);
        co_return false;
    }
    // The state stays connecting until the engine reports the tunnel up.
    co_return m_attempt == thisAttempt;
}

QCoro::Task<> VpnProvider::disconnect()
{
    if (m_state == VpnState::disconnected || m_state == VpnState::disconnecting)
        co_return;

    // Raising the number makes a connect that is still waiting give up when it resumes, and
    // stopping the watchdog keeps it from turning a requested stop into an error.
    ++m_attempt;
    m_watchdog.stop();
    _setState(VpnState::disconnecting);
    m_demoTimer.stop();

    QPointer<VpnProvider> self(this);
    if (m_demoMode)
        co_await QCoro::sleepFor(m_timings.demoDisconnectDelay);
    else
        co_await m_engine->disconnect();
    if (!self)
        co_return;

    // Cleared before the state changes, so listeners told of disconnected find zero counters and
    // no start time.
    _clearConnection();
    _setState(VpnState::disconnected);
}

QCoro::Task<> VpnProvider::switchTo(VpnProfile profile)
{
    if (m_selected == profile && m_state == VpnState::connected)
        co_return;

    const bool wasActive = m_state == VpnState::connected || isBusy(m_state);
    // Stored before any reconnecting because connect reads m_selected. An explicit choice also
    // ends the automatic mode that a lost server had brought about.
    m_selected = std::move(profile);
    m_automaticChoice.reset();
    m_lostServer.reset();
    m_automaticAfterLoss = false;
    _safeNotify();
    if (!wasActive)
        co_return;

    QPointer<VpnProvider> self(this);
    co_await disconnect();
    if (!self || m_disposed)
        co_return;
    co_await connect();
}

// Turning demo mode on only sets the flag. Turning it off also drops the simulated tunnel and the
// selection, which may name a demo server.
void VpnProvider::setDemoMode(bool on)
{
    m_demoMode = on;
    if (on)
        return;
    m_demoTimer.stop();
    _clearConnection();
    m_selected.reset();
    m_lostServer.reset();
    m_automaticAfterLoss = false;
    _setState(VpnState::disconnected);
}

// The fields are written directly instead of through _setState, which would notify listeners while
// the rest still held old values.
void VpnProvider::showPreview(const VpnPreview &preview)
{
    m_state = preview.state;
    m_profiles = preview.profiles;
    m_selected = preview.selected;
    m_subscriptionInfo = preview.subscriptionInfo;
    m_announcement = preview.announcement;
    m_errorCode = preview.errorCode;
    m_uploadBytes = preview.uploadBytes;
    m_downloadBytes = preview.downloadBytes;
    m_connectedAt = preview.connectedAt;
    m_listUpdatedAt = preview.listUpdatedAt;
    m_listFailure = preview.listFailure;
    m_lostServer = preview.lostServer;
    m_automaticChoice = preview.automaticChoice;
    _safeNotify();
}

void VpnProvider::dispose()
{
    if (m_disposed)
        return;
    // Set first, so that anything which still reaches _safeNotify from here on stays silent. A
    // second dispose returns above and does not dispose of the engine twice.
    m_disposed = true;
    m_demoTimer.stop();
    m_watchdog.stop();
    QObject::disconnect(m_statusSub);
    m_engine->dispose();
    QObject::disconnect(this, &VpnProvider::changed, nullptr, nullptr);
}

std::chrono::milliseconds VpnProvider::connectionDuration() const
{
    if (!m_connectedAt)
        return std::chrono::milliseconds::zero();
    return std::chrono::milliseconds(m_connectedAt->msecsTo(m_timings.now()));
}

void VpnProvider::_safeNotify()
{
    if (m_disposed)
        return;
    // The delay tests are told before the listeners, so by the time a changed() handler runs they
    // already have the new tunnel state.
    if (m_delays)
        m_delays->setTunnelActive(holdsDelayTests(m_state));
    emit changed();
}

void VpnProvider::_setState(VpnState state)
{
    m_state = state;
    _safeNotify();
}

void VpnProvider::_clearConnection()
{
    m_uploadBytes = 0;
    m_downloadBytes = 0;
    m_connectedAt.reset();
    m_automaticChoice.reset();
}

void VpnProvider::_onEngineStatus(const EngineStatus &record)
{
    // A disconnected report does not end an attempt in progress. The return comes before the
    // watchdog is stopped, so an attempt that gets no further is still timed out.
    if (record.state == EngineState::disconnected
        && (m_state == VpnState::connecting || m_state == VpnState::reconnecting))
        return;

    if (record.state == EngineState::connected || record.state == EngineState::disconnected
        || record.state == EngineState::error)
        m_watchdog.stop();

    switch (record.state) {
    case EngineState::disconnected:
        _clearConnection();
        m_state = VpnState::disconnected;
        break;
    case EngineState::connecting:
        // Also the engine restoring a lost tunnel by itself: an earlier failure is over.
        m_errorCode.reset();
        m_state = VpnState::connecting;
        break;
    case EngineState::connected:
        // The engine can report connected repeatedly with new byte counts; keeping the first time
        // lets the duration go on growing.
        if (!m_connectedAt)
            m_connectedAt = m_timings.now();
        m_uploadBytes = record.uploadBytes;
        m_downloadBytes = record.downloadBytes;
        m_state = VpnState::connected;
        break;
    case EngineState::disconnecting: m_state = VpnState::disconnecting; break;
    case EngineState::error:
        // An attempt that ends in an error never connected: the user reads "Couldn't
        // connect" (a server that is down, a sing-box that never came up). An engine
        // that gave up restoring the tunnel says why.
        if (!record.failure.isEmpty())
            m_errorCode = record.failure;
        else if (!m_errorCode)
            m_errorCode
                = m_state == VpnState::connecting ? QStringLiteral("connection_failed") : QStringLiteral("vpn_error");
        // Changed only now because the choice of code above depends on the state before the error.
        // The engine's own code comes first, then one already set, and only then a general one.
        m_state = VpnState::error;
        break;
    }
    _safeNotify();
}

// A timeout counts only for the attempt that started the timer, and only while that attempt is
// still connecting.
void VpnProvider::_onWatchdog()
{
    if (m_attempt != m_watchdogAttempt || m_state != VpnState::connecting)
        return;
    // A connect still waiting for permission now finds a newer number and does not go on to the
    // engine after the error was shown.
    ++m_attempt;
    m_errorCode = QStringLiteral("connection_failed");
    _setState(VpnState::error);
    // Fire and forget: the engine reports the outcome on its feed, and a
    // failure to stop changes nothing here.
    [[maybe_unused]] auto stopping = m_engine->disconnect();
}

QCoro::Task<std::optional<VpnProfile>> VpnProvider::_automaticServer()
{
    QPointer<VpnProvider> self(this);
    if (m_delays) {
        std::optional<VpnProfile> fastest = co_await m_delays->fastest(m_profiles);
        if (!self)
            co_return std::nullopt;
        if (fastest)
            co_return fastest;
    }
    // No server answered (or nothing measures): the first one is as good as any.
    if (m_profiles.isEmpty())
        co_return std::nullopt;
    co_return m_profiles.first();
}

void VpnProvider::_onDemoTick()
{
    // The current millisecond, 0 to 999, varies the figures: at 250 a tick adds 12,650 bytes up
    // and 54,450 down.
    const int millis = m_timings.now().time().msec();
    m_uploadBytes += 12'400 + millis;
    m_downloadBytes += 54'200 + millis;
    _safeNotify();
}

} // namespace morva
