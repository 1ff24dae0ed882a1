// morvavpn-cli: looks at subscriptions and links the way the client does.
#include "cli_io.h"
#include "command.h"
#include "commands/commands.h"
#include "config/build_settings.h"

#include <QCoreApplication>

#include <vector>

using namespace morva::cli;

namespace {

// The order here is both the order of the help text and the search order in main. The first
// matching name wins, so a second command with the same name would be listed but never run.
std::vector<Command> allCommands()
{
    return {parseCommand(),   outboundCommand(),   delayCommand(),   statusCommand(),
            trafficCommand(), killSwitchCommand(), connectCommand(), disconnectCommand()};
}

QString overallUsage(const std::vector<Command> &commands)
{
    QString text = QStringLiteral("usage: morvavpn-cli <command> [arguments]\n\ncommands:\n");
    // The three values are filled in by a single arg() call, so a "%1" or "%2" inside a name or
    // usage text is printed as it stands and not replaced again.
    for (const Command &command : commands)
        text += QStringLiteral("  %1 %2\n      %3\n").arg(command.name, command.usage, command.summary);
    text += QStringLiteral("\nRun \"morvavpn-cli <command> --help\" for one command. Exit status: 0 success, "
                           "1 failure, 2 bad usage. \"morvavpn-cli --version\" prints the version.");
    return text;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments().mid(1);
    const std::vector<Command> commands = allCommands();

    if (arguments.isEmpty()) {
        printError(QStringLiteral("usage: morvavpn-cli <command> [arguments]  (see --help)"));
        return kBadUsage;
    }
    const QString &name = arguments.first();
    // These words are compared before any command name, so a command called "help" could not be
    // reached.
    if (name == QLatin1String("--help") || name == QLatin1String("-h") || name == QLatin1String("help")) {
        printOut(overallUsage(commands).toUtf8());
        return kSuccess;
    }
    if (name == QLatin1String("--version")) {
        printOut(QStringLiteral("morvavpn-cli %1").arg(QLatin1String(morva::build_settings::kVersion)).toUtf8());
        return kSuccess;
    }
    for (const Command &command : commands) {
        // The command gets only what follows its name: "status --help" arrives as just "--help",
        // so help for one command is the command's own work. Its return value becomes the exit
        // status.
        if (command.name == name)
            return command.run(arguments.mid(1));
    }
    printError(QStringLiteral("morvavpn-cli: unknown command \"%1\"").arg(name));
    printError(QStringLiteral("usage: morvavpn-cli <command> [arguments]  (see --help)"));
    return kBadUsage;
}
