// Running a task to its end outside a coroutine, whether it returns or throws.
#include "utils/task_outcome.h"

#include <QTest>
#include <qcoro/qcorotimer.h>

#include <stdexcept>

using namespace morva;
using namespace std::chrono_literals;

namespace {

// Throws before its first suspension, or after it when `afterAWait`.
QCoro::Task<int> failing(bool afterAWait)
{
    // A QCoro task starts running when it is called. Without the wait, the exception is already
    // stored in the task before waitForOutcome sees it.
    if (afterAWait)
        co_await QCoro::sleepFor(0ms);
    throw std::runtime_error("the helper went away");
}

QCoro::Task<void> failingWithoutValue()
{
    co_await QCoro::sleepFor(0ms);
    // An int is not a std::exception, so there is no what() to take a text from.
    throw 42;
}

QCoro::Task<int> answering()
{
    co_await QCoro::sleepFor(0ms);
    co_return 7;
}

// The flag belongs to the caller and has to outlive the task, which writes to it after its wait.
QCoro::Task<void> finishing(bool *finished)
{
    co_await QCoro::sleepFor(0ms);
    *finished = true;
}

} // namespace

class TaskOutcomeTest : public QObject {
    Q_OBJECT

private slots:
    void aValueComesBack()
    {
        const TaskOutcome<int> outcome = waitForOutcome(answering());
        QCOMPARE(outcome.value, std::optional<int>(7));
        QVERIFY(!outcome.failure);

        bool finished = false;
        // A task without a result has no value to hand back, so `value` only tells whether it ran
        // to its end.
        QVERIFY(waitForOutcome(finishing(&finished)).value);
        QVERIFY(finished);
    }

    void aThrowingTaskEndsTheWait_data()
    {
        QTest::addColumn<bool>("afterAWait");
        QTest::newRow("before the first suspension") << false;
        QTest::newRow("after a wait") << true;
    }

    void aThrowingTaskEndsTheWait()
    {
        QFETCH(bool, afterAWait);
        const TaskOutcome<int> outcome = waitForOutcome(failing(afterAWait));
        QVERIFY(!outcome.value);
        QVERIFY(outcome.failure);
        // The text is the what() of the exception, unchanged.
        QCOMPARE(outcome.failureText(), QStringLiteral("the helper went away"));
    }

    void somethingOtherThanAnExceptionIsStillAFailure()
    {
        const TaskOutcome<void> outcome = waitForOutcome(failingWithoutValue());
        QVERIFY(!outcome.value);
        QCOMPARE(outcome.failureText(), QStringLiteral("unknown failure"));
    }
};

// The waits need an event loop for their timers, which the QCoreApplication made here provides.
QTEST_GUILESS_MAIN(TaskOutcomeTest)
#include "tst_task_outcome.moc"
