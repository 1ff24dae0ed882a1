#pragma once

#include <QObject>

#include <chrono>
#include <functional>
#include <memory>

namespace morva {

// A call planned for later; destroying it cancels the call.
class ScheduledCall {
public:
    virtual ~ScheduledCall() = default;
};

// One-shot timers behind an interface, so that tests move time by hand.
class Scheduler {
public:
    virtual ~Scheduler() = default;
    [[nodiscard]] virtual std::unique_ptr<ScheduledCall> callAfter(std::chrono::milliseconds delay,
                                                                   std::function<void()> call)
        = 0;
};

// The event loop's timers.
class QtScheduler final : public Scheduler {
public:
    std::unique_ptr<ScheduledCall> callAfter(std::chrono::milliseconds delay, std::function<void()> call) override;
};

} // namespace morva
