#pragma once

#include "models/vpn_profile.h"
#include "models/vpn_state.h"

#include <QObject>
#include <QString>
#include <qcoro/qcorotask.h>

#include <optional>

namespace morva {

// Empty when an engine operation succeeded; otherwise a short text of what failed.
using EngineFailure = std::optional<QString>;

// The engine that VpnProvider drives. It runs on the event loop of the thread
// that created it; none of its operations throws: every failure is a value.
//
// Lifetime: the engine belongs to whoever built it (start-up code). The
// provider that drives it calls dispose() once, after which the engine emits
// no more status records and its pending operations end without effect.
class VpnEngineApi : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    ~VpnEngineApi() override = default;

    // Makes sure the engine is allowed and able to open a tunnel (the desktop
    // engine: the privileged helper answers, and is installed first when
    // nothing answers; a helper that refuses this user is left alone). True
    // when a tunnel can now be requested.
    virtual QCoro::Task<bool> requestPermission() = 0;

    // Asks for a tunnel to `profile`. Completing without a failure means the
    // request was handed over; the tunnel itself is reported later through
    // statusStream (connected or error).
    virtual QCoro::Task<EngineFailure> connect(VpnProfile profile) = 0;

    // Stops the tunnel; the outcome is reported through statusStream.
    virtual QCoro::Task<> disconnect() = 0;

    // Stops timers and closes the status feed. Safe to call more than once.
    virtual void dispose() = 0;
    // Whether nothing may leave the machine outside the tunnel while a connection
    // is wanted. Engines without such a block ignore it.
    virtual void setKillSwitch(bool on) { (void)on; }

signals:
    // Every state change of the engine, in order.
    void statusStream(const morva::EngineStatus &status);
};

} // namespace morva
