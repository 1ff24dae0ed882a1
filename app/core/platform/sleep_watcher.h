#pragma once

#include <QObject>

namespace morva {

// Tells when the machine wakes from sleep: logind's PrepareForSleep(false) on
// Linux, the workspace's did-wake notification on macOS.
class SleepWatcher : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    ~SleepWatcher() override = default;

signals:
    void resumed();
};

} // namespace morva
