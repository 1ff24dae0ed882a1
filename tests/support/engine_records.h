#pragma once

#include "models/vpn_state.h"

#include <QList>
#include <QSignalSpy>
#include <QVariant>

namespace morva {

// The states of the records that a spy on an engine's statusStream caught, in order.
inline QList<EngineState> recordedStates(const QSignalSpy &spy)
{
    QList<EngineState> result;
    for (const QList<QVariant> &record : spy)
        result << record.first().value<EngineStatus>().state;
    return result;
}

} // namespace morva
