// Who counts as the console user on Linux, decided from what sd-login says about
// seat0's active session; sd-login itself is answered by the test.
#include "console_user_linux.h"

#include <QTest>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

using namespace morva::helper;

namespace {

// What the stand-in sd-login answers about seat0; nothing for a call that fails.
struct Seat {
    // Left empty, the session makes the first lookup in kStandIn answer -ENXIO, so a default Seat
    // is a seat with nobody on it.
    std::optional<std::string> session;
    uid_t uid = 1000;
    std::optional<std::string> sessionClass;
    std::optional<std::string> type;
    std::optional<std::string> state;
    // Handed on unchanged, so a negative number plays a failing call; the texts need an optional
    // for that.
    int isActive = 0;
};
// Shared by all lookups in kStandIn, which read it at the moment they are called. It must be
// filled before consoleUserFrom() runs.
Seat seat;

// Answers the way sd-login does: zero or a negative errno, and on success a malloc'ed copy that
// the caller has to free. On failure the out pointer is left untouched.
int answer(const std::optional<std::string>& value, char** out)
{
    if (!value)
        return -ENODATA;
    *out = ::strdup(value->c_str());
    return 0;
}

// The lookups are given by position, and those for class, type and state look alike, so swapping
// two would still compile but mix up their answers. They ignore the session name they are asked
// about.
const SeatLookup kStandIn{
    [](const char* name, char** session, uid_t* uid) {
        if (std::strcmp(name, "seat0") != 0 || !seat.session)
            return -ENXIO;
        *uid = seat.uid;
        return answer(seat.session, session);
    },
    [](const char*, char** value) { return answer(seat.sessionClass, value); },
    [](const char*, char** value) { return answer(seat.type, value); },
    [](const char*, char** value) { return answer(seat.state, value); },
    [](const char*) { return seat.isActive; },
};

// A null text stands for a lookup that fails.
std::optional<std::string> text(const QByteArray& value)
{
    // Null and empty differ here: QByteArray() becomes a failing lookup, while QByteArray("")
    // would become a lookup that succeeds with an empty text.
    return value.isNull() ? std::nullopt : std::optional<std::string>(value.toStdString());
}

} // namespace

class TestHelperConsoleUser : public QObject {
    Q_OBJECT

private slots:
    // Each refused row differs from one of the two accepted rows in a single answer, so its
    // refusal can be put down to that answer. A new row should keep to this.
    void decision_data()
    {
        QTest::addColumn<QByteArray>("session");
        QTest::addColumn<QByteArray>("sessionClass");
        QTest::addColumn<QByteArray>("type");
        QTest::addColumn<QByteArray>("state");
        QTest::addColumn<int>("isActive");
        QTest::addColumn<bool>("accepted");
        const QByteArray none;
        QTest::newRow("active wayland user session") << QByteArray("c1") << QByteArray("user") << QByteArray("wayland") << QByteArray("active") << 1 << true;
        QTest::newRow("active x11 user session") << QByteArray("c1") << QByteArray("user") << QByteArray("x11") << QByteArray("active") << 1 << true;
        QTest::newRow("login greeter") << QByteArray("c1") << QByteArray("greeter") << QByteArray("x11") << QByteArray("active") << 1 << false;
        QTest::newRow("lock screen") << QByteArray("c1") << QByteArray("lock-screen") << QByteArray("wayland") << QByteArray("active") << 1 << false;
        QTest::newRow("background session") << QByteArray("c1") << QByteArray("background") << QByteArray("x11") << QByteArray("active") << 1 << false;
        QTest::newRow("class lookup fails") << QByteArray("c1") << none << QByteArray("x11") << QByteArray("active") << 1 << false;
        // The activity lookup still says 1 here, so the state text has to be judged on its own;
        // the row "not active" is the reverse case.
        QTest::newRow("session online, not active") << QByteArray("c1") << QByteArray("user") << QByteArray("x11") << QByteArray("online") << 1 << false;
        QTest::newRow("session closing") << QByteArray("c1") << QByteArray("user") << QByteArray("x11") << QByteArray("closing") << 1 << false;
        QTest::newRow("state lookup fails") << QByteArray("c1") << QByteArray("user") << QByteArray("x11") << none << 1 << false;
        QTest::newRow("not active") << QByteArray("c1") << QByteArray("user") << QByteArray("x11") << QByteArray("active") << 0 << false;
        // A negative errno is non-zero, so a plain truth test would take -5 for an active session.
        QTest::newRow("activity lookup fails") << QByteArray("c1") << QByteArray("user") << QByteArray("x11") << QByteArray("active") << -5 << false;
        QTest::newRow("text console") << QByteArray("c1") << QByteArray("user") << QByteArray("tty") << QByteArray("active") << 1 << false;
        QTest::newRow("type lookup fails") << QByteArray("c1") << QByteArray("user") << none << QByteArray("active") << 1 << false;
        QTest::newRow("nobody on the seat") << none << QByteArray("user") << QByteArray("x11") << QByteArray("active") << 1 << false;
    }
    void decision()
    {
        QFETCH(QByteArray, session);
        QFETCH(QByteArray, sessionClass);
        QFETCH(QByteArray, type);
        QFETCH(QByteArray, state);
        QFETCH(int, isActive);
        QFETCH(bool, accepted);
        // Replaces the whole seat, so nothing is left over from the previous row. The values
        // follow the member order of Seat, and the uid is the one compared below.
        seat = Seat{text(session), 1000, text(sessionClass), text(type), text(state), isActive};

        const std::optional<uid_t> user = consoleUserFrom(kStandIn);
        QCOMPARE(user.has_value(), accepted);
        // QCOMPARE leaves the function on a mismatch, so an accepted row that gets here does hold
        // a value to dereference.
        if (accepted)
            QCOMPARE(*user, uid_t(1000));
    }

    // The real sd-login is asked too; on a machine without a graphical login it
    // finds nobody, and it must neither fail nor crash.
    void systemLookupAnswers() { consoleUserFrom(SeatLookup::system()); }
};

QTEST_GUILESS_MAIN(TestHelperConsoleUser)
#include "tst_helper_console_user.moc"
