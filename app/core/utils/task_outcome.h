#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <exception>
#include <optional>
#include <type_traits>
#include <variant>

namespace morva {

// How a task ended: with its value (std::monostate for a task of void), or
// with what it threw.
template <typename T> struct TaskOutcome {
    using Value = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

    std::optional<Value> value;
    std::exception_ptr failure;

    // The thrown exception's what(), for a message to the user.
    QString failureText() const
    {
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception &exception) {
            return QString::fromUtf8(exception.what());
        } catch (...) {
            return QStringLiteral("unknown failure");
        }
    }
};

namespace detail {

template <typename T> QCoro::Task<TaskOutcome<T>> catchingOutcome(QCoro::Task<T> task)
{
    TaskOutcome<T> outcome;
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(task);
            outcome.value.emplace();
        } else {
            T value = co_await std::move(task);
            outcome.value.emplace(std::move(value));
        }
    } catch (...) {
        outcome.failure = std::current_exception();
    }
    co_return outcome;
}

} // namespace detail

// Runs `task` to its end in a nested event loop, for code outside any
// coroutine (a command-line tool, a test). QCoro::waitFor alone never
// returns when the task throws: its loop is quit only after a normal end.
template <typename T> TaskOutcome<T> waitForOutcome(QCoro::Task<T> task)
{
    return QCoro::waitFor(detail::catchingOutcome(std::move(task)));
}

} // namespace morva
