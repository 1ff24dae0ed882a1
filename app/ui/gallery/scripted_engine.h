#pragma once

#include "services/engine/vpn_engine.h"

#include <QList>
#include <qcoro/qcorotimer.h>

#include <chrono>

namespace morva {

// An engine whose answers and delays a test sets beforehand, and which records
// every call. Status records are sent by the test through report().
class ScriptedEngine : public VpnEngineApi {
    Q_OBJECT

public:
    bool permission = true;
    EngineFailure connectFailure;
    std::chrono::milliseconds permissionDelay{0};
    std::chrono::milliseconds connectDelay{0};
    std::chrono::milliseconds disconnectDelay{0};
    // Reported on the feed when a disconnect completes (the desktop engine's habit).
    QList<EngineState> reportsOnDisconnect{EngineState::disconnecting, EngineState::disconnected};

    int permissionRequests = 0;
    QList<VpnProfile> connectRequests;
    int disconnectRequests = 0;
    bool disposed = false;

    QCoro::Task<bool> requestPermission() override
    {
        ++permissionRequests;
        co_await QCoro::sleepFor(permissionDelay);
        co_return permission;
    }

    QCoro::Task<EngineFailure> connect(VpnProfile profile) override
    {
        connectRequests.append(profile);
        co_await QCoro::sleepFor(connectDelay);
        EngineFailure failure = connectFailure; // a copy: co_return would move from the member
        co_return failure;
    }

    QCoro::Task<> disconnect() override
    {
        ++disconnectRequests;
        co_await QCoro::sleepFor(disconnectDelay);
        for (EngineState state : reportsOnDisconnect)
            report(state);
    }

    void dispose() override { disposed = true; }

    void report(EngineState state) { report(EngineStatus{state, 0, 0, QStringLiteral("00:00:00"), {}}); }
    void report(const EngineStatus &record)
    {
        if (!disposed)
            emit statusStream(record);
    }
};

} // namespace morva
