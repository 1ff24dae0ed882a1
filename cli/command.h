#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace morva::cli {

// Exit statuses shared by every command.
enum ExitStatus { kSuccess = 0, kFailure = 1, kBadUsage = 2 };

// One subcommand of morvavpn-cli.
struct Command {
    QString name;
    QString usage;   // the arguments after the name, e.g. "--body FILE [--headers FILE]"
    QString summary; // one line for the overall help
    // Runs with the arguments after the subcommand's name; returns the exit status.
    std::function<int(const QStringList &arguments)> run;
};

// A command whose run function is also handed the command (for its usage line).
inline Command makeCommand(QString name, QString usage, QString summary,
                           int (*run)(const Command &, const QStringList &))
{
    Command command{std::move(name), std::move(usage), std::move(summary), {}};
    command.run = [command, run](const QStringList &arguments) { return run(command, arguments); };
    return command;
}

} // namespace morva::cli
