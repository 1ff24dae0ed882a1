// Drives the installed helper daemon the way the client does, for machines
// without a desktop and for people who want to see what the helper says.
#include "commands/commands.h"

#include "cli_io.h"
#include "platform/system_events/system_watchers.h"
#include "services/engine/helper_client.h"
#include "services/engine/vpn_engine_desktop.h"
#include "stop_signals.h"
#include "utils/task_outcome.h"

#include <QCommandLineParser>
#include <QEventLoop>
#include <qcoro/qcorotask.h>

namespace morva::cli {

namespace {

// The value of `task`, or, when it threw, nothing and the failure printed as
// "error <text>".
template <typename T> std::optional<typename TaskOutcome<T>::Value> runPrintingFailure(QCoro::Task<T> task)
{
    // Turns an asynchronous call into a blocking one. The task is moved in because it is the sole
    // owner of its coroutine.
    TaskOutcome<T> outcome = waitForOutcome(std::move(task));
    // The failure goes to standard output, since for these commands it is the answer the caller
    // reads. Callers need only test for a missing value and return, as the message is already
    // printed.
    if (outcome.failure)
        printOut("error " + outcome.failureText().toUtf8());
    return std::move(outcome.value);
}

void addSocketOption(QCommandLineParser &parser)
{
    // The last argument is the default, so value("socket") yields the installed helper's path when
    // the option is not given.
    parser.addOption(QCommandLineOption(QStringLiteral("socket"), QString(), QStringLiteral("PATH"),
                                        QString::fromLatin1(kHelperSocketPath)));
}

// For commands that take nothing but --socket: the socket path, or the exit
// status to end with.
std::variant<QString, int> socketOnlyArguments(const Command &command, const QStringList &arguments)
{
    QCommandLineParser parser;
    addSocketOption(parser);
    if (const auto status = parseArguments(parser, command, arguments))
        return *status;
    if (!parser.positionalArguments().isEmpty())
        return usageError(command, QStringLiteral("takes no arguments"));
    return parser.value(QStringLiteral("socket"));
}

// Remembers the engine's first record in one of the final states, whether it
// comes while an operation is awaited or later, and can wait for it.
class OutcomeWatcher {
public:
    // Listening starts with construction, so the watcher must be made before the operation whose
    // end it is to see. A record sent while that operation is awaited would otherwise be lost.
    OutcomeWatcher(VpnEngineApi &engine, QList<EngineState> finalStates) : m_finalStates(std::move(finalStates))
    {
        // The loop is the connection's context object, so the connection ends with it and the
        // lambda cannot run on a destroyed watcher.
        QObject::connect(&engine, &VpnEngineApi::statusStream, &m_loop, [this](const EngineStatus &record) {
            // The first final state is kept: after connected, a later error no longer changes the
            // outcome.
            if (m_outcome || !m_finalStates.contains(record.state))
                return;
            m_outcome = record.state;
            // Has no effect when the loop is not running yet; wait() then finds the outcome
            // already stored.
            m_loop.quit();
        });
    }

    EngineState wait()
    {
        // Running the loop after the outcome has arrived would block, because the handler ignores
        // further records and would not quit it again.
        if (!m_outcome)
            m_loop.exec();
        return *m_outcome;
    }

private:
    QList<EngineState> m_finalStates;
    std::optional<EngineState> m_outcome;
    // Declared last and so destroyed first, which cuts the connection while the members its
    // handler uses still exist.
    QEventLoop m_loop;
};

// The reply is printed whatever it says. Only one that starts with "ERR " fails, so STOPPED still
// ends with success.
int runStatus(const Command &command, const QStringList &arguments)
{
    const std::variant<QString, int> socket = socketOnlyArguments(command, arguments);
    if (const int *status = std::get_if<int>(&socket))
        return *status;
    HelperClient helper(std::get<QString>(socket));
    const std::optional<QString> reply = runPrintingFailure(helper.status());
    if (!reply)
        return kFailure;
    printOut(reply->toUtf8());
    return reply->startsWith(QLatin1String("ERR ")) ? kFailure : kSuccess;
}

int runTraffic(const Command &command, const QStringList &arguments)
{
    const std::variant<QString, int> socket = socketOnlyArguments(command, arguments);
    if (const int *status = std::get_if<int>(&socket))
        return *status;
    HelperClient helper(std::get<QString>(socket));
    // A missing outcome means the call threw and its message is printed. A present one holds
    // either the totals or the helper's own text, which is printed below and also counts as
    // failure.
    const auto outcome = runPrintingFailure(helper.traffic());
    if (!outcome)
        return kFailure;
    const std::variant<TrafficTotals, QString> &reply = *outcome;
    if (const QString *failure = std::get_if<QString>(&reply)) {
        printOut(failure->toUtf8());
        return kFailure;
    }
    const TrafficTotals &totals = std::get<TrafficTotals>(reply);
    printOut("upload " + QByteArray::number(totals.upload) + " download " + QByteArray::number(totals.download));
    return kSuccess;
}

int runKillSwitch(const Command &command, const QStringList &arguments)
{
    QCommandLineParser parser;
    addSocketOption(parser);
    if (const auto status = parseArguments(parser, command, arguments))
        return *status;
    const QStringList words = parser.positionalArguments();
    // The size is tested first, so words[0] is not read from an empty list. The match is exact:
    // "ON" is a usage error.
    if (words.size() != 1 || (words[0] != QLatin1String("on") && words[0] != QLatin1String("off")))
        return usageError(command, QStringLiteral("takes on or off"));
    HelperClient helper(parser.value(QStringLiteral("socket")));
    const std::optional<QString> reply = runPrintingFailure(helper.killSwitch(words[0] == QLatin1String("on")));
    if (!reply)
        return kFailure;
    printOut(reply->toUtf8());
    // Only the exact reply "OK" counts as success; any other answer has been printed above for the
    // user to read.
    return *reply == QLatin1String("OK") ? kSuccess : kFailure;
}

// Stops the tunnel and prints "disconnected", or the error; the exit status.
int disconnectPrinting(VpnEngineApi &engine)
{
    // Made before disconnect() is called, so a final record that comes during the call is not
    // missed.
    OutcomeWatcher outcome(engine, {EngineState::disconnected, EngineState::error});
    // This asks only whether the call threw. Whether the tunnel really stopped is decided by the
    // state the watcher has seen.
    if (!runPrintingFailure(engine.disconnect()))
        return kFailure;
    if (outcome.wait() == EngineState::error) {
        printOut("error tunnel_still_running");
        return kFailure;
    }
    printOut("disconnected");
    return kSuccess;
}

// The word a state is printed as while staying connected; an error adds the
// engine's reason when it gave one.
QByteArray stateLine(const EngineStatus &record)
{
    // The line starts as the state's name. Only an error with a reason gets more, as in the
    // state's word, a space and the reason.
    QByteArray line = stateName(record.state);
    if (record.state == EngineState::error && !record.failure.isEmpty())
        line += ' ' + record.failure.toUtf8();
    return line;
}

// After "connected": keeps the tunnel up, restoring it after a wake-up, a change
// of network or a failed probe, prints every change of state as one line, and on
// SIGINT or SIGTERM disconnects and ends.
int stayConnected(VpnEngineDesktop &engine)
{
    // The engine gets plain pointers while ownership stays here, so both watchers live on through
    // the final disconnect below.
    const std::unique_ptr<SleepWatcher> sleep = makeSleepWatcher();
    const std::unique_ptr<NetworkWatcher> network = makeNetworkWatcher();
    engine.watchSystem(sleep.get(), network.get());

    QEventLoop loop;
    // Starts as connected because the caller has already printed that word. Repeats of a state are
    // dropped: connected, error, error, connected prints one error line and then connected.
    EngineState last = EngineState::connected;
    const QMetaObject::Connection printing
        = QObject::connect(&engine, &VpnEngineApi::statusStream, &loop, [&last](const EngineStatus &record) {
              if (record.state == last)
                  return;
              last = record.state;
              printOut(stateLine(record));
          });
    // A stop request only leaves the loop. The disconnect itself runs afterwards in normal code,
    // where it can wait for the engine.
    StopSignals stop;
    QObject::connect(&stop, &StopSignals::requested, &loop, &QEventLoop::quit);
    loop.exec();
    // Printing has to end before the disconnect, otherwise this handler and disconnectPrinting
    // would both print "disconnected".
    QObject::disconnect(printing);
    return disconnectPrinting(engine);
}

// Goes through permission, start and final state in that order, and prints a single result line:
// "connected", or "error" and the reason. The first step that fails ends the command, so later
// ones can rely on the earlier ones.
int runConnect(const Command &command, const QStringList &arguments)
{
    QCommandLineParser parser;
    addSocketOption(parser);
    addProfileOptions(parser);
    parser.addOption(QCommandLineOption(QStringLiteral("stay")));
    parser.addOption(QCommandLineOption(QStringLiteral("killswitch")));
    if (const auto status = parseArguments(parser, command, arguments))
        return *status;
    const std::variant<VpnProfile, int> read = readProfile(parser, command);
    if (const int *status = std::get_if<int>(&read))
        return *status;

    HelperClient helper(parser.value(QStringLiteral("socket")));
    VpnEngineDesktop engine(helper);
    // Set before connect(), since the blocking is meant to cover the start of the tunnel as well.
    engine.setKillSwitch(parser.isSet(QStringLiteral("killswitch")));
    // Watches from before the permission request, so a state reported during any of the awaited
    // calls below is kept for wait().
    OutcomeWatcher outcome(engine, {EngineState::connected, EngineState::error});

    // No value means the request threw and its message is printed; a value of false means
    // permission was refused, which is reported here.
    const std::optional<bool> permitted = runPrintingFailure(engine.requestPermission());
    if (!permitted)
        return kFailure;
    if (!*permitted) {
        printOut("error permission_denied");
        return kFailure;
    }
    // The outer layer is empty when connect() threw. The inner one is the engine's own failure,
    // which is empty on success and otherwise holds the text to print.
    const std::optional<EngineFailure> failure = runPrintingFailure(engine.connect(std::get<VpnProfile>(read)));
    if (!failure)
        return kFailure;
    if (*failure) {
        printOut("error " + (*failure)->toUtf8());
        return kFailure;
    }
    // A connect() without a failure is not yet a running tunnel; the engine's first final state
    // decides.
    if (outcome.wait() != EngineState::connected) {
        printOut("error tunnel_not_running");
        return kFailure;
    }
    printOut("connected");
    // With --stay the exit status is that of the later disconnect. Without it the command returns
    // at once and asks for no disconnect.
    if (parser.isSet(QStringLiteral("stay")))
        return stayConnected(engine);
    return kSuccess;
}

// This engine has started nothing itself; it reaches the tunnel through the helper at the given
// socket. The ending is shared with --stay, so both print the same words and statuses.
int runDisconnect(const Command &command, const QStringList &arguments)
{
    const std::variant<QString, int> socket = socketOnlyArguments(command, arguments);
    if (const int *status = std::get_if<int>(&socket))
        return *status;
    HelperClient helper(std::get<QString>(socket));
    VpnEngineDesktop engine(helper);
    return disconnectPrinting(engine);
}

} // namespace

// The usage text of these commands leaves out the command's name, because usageError and --help
// put it in front themselves.
Command statusCommand()
{
    return makeCommand(QStringLiteral("status"), QStringLiteral("[--socket PATH]"),
                       QStringLiteral("Print the helper's answer: RUNNING, STOPPED or its ERR text."), runStatus);
}

Command trafficCommand()
{
    return makeCommand(QStringLiteral("traffic"), QStringLiteral("[--socket PATH]"),
                       QStringLiteral("Print the bytes the running tunnel has sent and received."), runTraffic);
}

Command killSwitchCommand()
{
    return makeCommand(QStringLiteral("killswitch"), QStringLiteral("(on | off) [--socket PATH]"),
                       QStringLiteral("Block everything outside the tunnel (on) until a disconnect, or stop "
                                      "blocking (off)."),
                       runKillSwitch);
}

Command connectCommand()
{
    // This text is what a usage error shows, so an option added to runConnect has to be added here
    // by hand.
    return makeCommand(QStringLiteral("connect"),
                       QStringLiteral("(LINK | --json FILE) [--stay] [--killswitch] [--socket PATH]"),
                       QStringLiteral("Start the tunnel through the helper (installing it when it does not "
                                      "answer) and wait: prints connected, or error and the failure. With "
                                      "--stay, keep it up (restored after sleep and changes of network), print "
                                      "each change of state, and disconnect on SIGINT or SIGTERM. With --killswitch, "
                                      "block everything outside the tunnel from before the start until the "
                                      "disconnect."),
                       runConnect);
}

Command disconnectCommand()
{
    return makeCommand(QStringLiteral("disconnect"), QStringLiteral("[--socket PATH]"),
                       QStringLiteral("Stop the tunnel and print disconnected."), runDisconnect);
}

} // namespace morva::cli
