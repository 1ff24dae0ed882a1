// Drives the installed helper daemon the way the client does, for machines
// without a desktop and for people who want to see what the helper says.
#include "commands/commands.h"

#include "cli_io.h"
#include "services/helper_client.h"
#include "services/vpn_engine_desktop.h"

#include <QCommandLineParser>
#include <QEventLoop>
#include <qcoro/qcorotask.h>

namespace morva::cli {

namespace {

constexpr auto kHelperSocketPath = "/var/run/morvavpn-helper.sock";

void addSocketOption(QCommandLineParser &parser)
{
    parser.addOption(QCommandLineOption(QStringLiteral("socket"), QString(), QStringLiteral("PATH"),
                                        QString::fromLatin1(kHelperSocketPath)));
}

// Waits for the engine's first record in one of `final` states.
EngineStatus awaitOutcome(VpnEngineDesktop &engine, std::initializer_list<EngineState> final,
                          const std::optional<EngineStatus> &already)
{
    if (already)
        return *already;
    EngineStatus outcome;
    QEventLoop loop;
    QObject::connect(&engine, &VpnEngineApi::statusStream, &loop, [&](const EngineStatus &record) {
        if (std::find(final.begin(), final.end(), record.state) == final.end())
            return;
        outcome = record;
        loop.quit();
    });
    loop.exec();
    return outcome;
}

int runStatus(const Command &command, const QStringList &arguments)
{
    QCommandLineParser parser;
    addSocketOption(parser);
    if (const auto status = parseArguments(parser, command, arguments))
        return *status;
    if (!parser.positionalArguments().isEmpty())
        return usageError(command, QStringLiteral("takes no arguments"));

    HelperClient helper(parser.value(QStringLiteral("socket")));
    const QString reply = QCoro::waitFor(helper.status());
    printOut(reply.toUtf8());
    return reply.startsWith(QLatin1String("ERR ")) ? kFailure : kSuccess;
}

int runConnect(const Command &command, const QStringList &arguments)
{
    QCommandLineParser parser;
    addSocketOption(parser);
    addProfileOptions(parser);
    if (const auto status = parseArguments(parser, command, arguments))
        return *status;
    const std::variant<VpnProfile, int> read = readProfile(parser, command);
    if (const int *status = std::get_if<int>(&read))
        return *status;

    HelperClient helper(parser.value(QStringLiteral("socket")));
    VpnEngineDesktop engine(helper);
    std::optional<EngineStatus> outcome;
    QObject::connect(&engine, &VpnEngineApi::statusStream, &engine, [&outcome](const EngineStatus &record) {
        if (record.state == EngineState::connected || record.state == EngineState::error)
            outcome = record;
    });

    if (!QCoro::waitFor(engine.requestPermission())) {
        printOut("error permission_denied");
        return kFailure;
    }
    if (const EngineFailure failure = QCoro::waitFor(engine.connect(std::get<VpnProfile>(read)))) {
        printOut("error " + failure->toUtf8());
        return kFailure;
    }
    if (awaitOutcome(engine, {EngineState::connected, EngineState::error}, outcome).state != EngineState::connected) {
        printOut("error tunnel_not_running");
        return kFailure;
    }
    printOut("connected");
    return kSuccess;
}

int runDisconnect(const Command &command, const QStringList &arguments)
{
    QCommandLineParser parser;
    addSocketOption(parser);
    if (const auto status = parseArguments(parser, command, arguments))
        return *status;
    if (!parser.positionalArguments().isEmpty())
        return usageError(command, QStringLiteral("takes no arguments"));

    HelperClient helper(parser.value(QStringLiteral("socket")));
    VpnEngineDesktop engine(helper);
    std::optional<EngineStatus> outcome;
    QObject::connect(&engine, &VpnEngineApi::statusStream, &engine, [&outcome](const EngineStatus &record) {
        if (record.state == EngineState::disconnected || record.state == EngineState::error)
            outcome = record;
    });
    QCoro::waitFor(engine.disconnect());
    if (awaitOutcome(engine, {EngineState::disconnected, EngineState::error}, outcome).state == EngineState::error) {
        printOut("error tunnel_still_running");
        return kFailure;
    }
    printOut("disconnected");
    return kSuccess;
}

Command makeCommand(QString name, QString usage, QString summary,
                    int (*run)(const Command &, const QStringList &))
{
    Command command{std::move(name), std::move(usage), std::move(summary), {}};
    command.run = [command, run](const QStringList &arguments) { return run(command, arguments); };
    return command;
}

} // namespace

Command statusCommand()
{
    return makeCommand(QStringLiteral("status"), QStringLiteral("[--socket PATH]"),
                       QStringLiteral("Print the helper's answer: RUNNING, STOPPED or its ERR text."), runStatus);
}

Command connectCommand()
{
    return makeCommand(QStringLiteral("connect"), QStringLiteral("(LINK | --json FILE) [--socket PATH]"),
                       QStringLiteral("Start the tunnel through the helper (installing it when it does not "
                                      "answer) and wait: prints connected, or error and the failure."),
                       runConnect);
}

Command disconnectCommand()
{
    return makeCommand(QStringLiteral("disconnect"), QStringLiteral("[--socket PATH]"),
                       QStringLiteral("Stop the tunnel and print disconnected."), runDisconnect);
}

} // namespace morva::cli
