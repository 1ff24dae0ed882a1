/*
 * Keeps planned calls in a list and runs them on the test's thread when the clock is advanced past
 * their due times. Each entry is shared between the list and the handle given to the caller, and
 * dropping the handle cancels the call.
 */
#pragma once

#include "utils/scheduler.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace morva {

// Time that moves only when a test says so.
class ManualScheduler final : public Scheduler {
public:
    std::unique_ptr<ScheduledCall> callAfter(std::chrono::milliseconds delay, std::function<void()> call) override
    {
        auto pending = std::make_shared<Pending>(Pending{m_now + delay, std::move(call), false});
        m_pending.push_back(pending);
        return std::make_unique<Handle>(pending);
    }

    std::chrono::milliseconds now() const { return m_now; }

    // Calls planned and neither run nor cancelled.
    int pendingCalls() const
    {
        // Cancelled entries stay listed until the next advanceTo(), so they are filtered out here.
        return static_cast<int>(std::count_if(m_pending.begin(), m_pending.end(),
                                               [](const auto &p) { return !p->cancelled; }));
    }

    // Moves the clock to `when`, running every call that falls due on the way, in order.
    void advanceTo(std::chrono::milliseconds when)
    {
        for (;;) {
            // Repeated every round, since a call that just ran may have cancelled others.
            std::erase_if(m_pending, [](const auto &p) { return p->cancelled; });
            // Among equal due times the first planned wins.
            auto next = std::min_element(m_pending.begin(), m_pending.end(),
                                         [](const auto &a, const auto &b) { return a->due < b->due; });
            if (next == m_pending.end() || (*next)->due > when)
                break;
            // Holds the entry and takes it off the list before calling, because the call may plan
            // new ones and so invalidate the iterator.
            auto due = *next;
            m_pending.erase(next);
            // A call due at 50 that plans another after 20 gets 70, which still runs within
            // advanceTo(80).
            m_now = due->due;
            due->cancelled = true;
            due->call();
        }
        m_now = when;
    }

private:
    struct Pending {
        std::chrono::milliseconds due;
        std::function<void()> call;
        bool cancelled;
    };
    struct Handle final : ScheduledCall {
        explicit Handle(std::shared_ptr<Pending> p) : pending(std::move(p)) {}
        ~Handle() override { pending->cancelled = true; }
        std::shared_ptr<Pending> pending;
    };

    std::chrono::milliseconds m_now{0};
    std::vector<std::shared_ptr<Pending>> m_pending;
};

} // namespace morva
