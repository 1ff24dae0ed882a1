#pragma once

#include "command.h"
#include "models/vpn_profile.h"

#include <QByteArray>
#include <QCommandLineParser>
#include <QString>

#include <optional>
#include <variant>

namespace morva::cli {

void printOut(const QByteArray &utf8);
void printError(const QString &text);

// Prints "usage: morvavpn-cli <name> <usage>" and the reason to standard error;
// returns kBadUsage.
int usageError(const Command &command, const QString &reason);

// Reads FILE, or standard input for "-". Nothing (and a message on standard
// error) when it cannot be read.
std::optional<QByteArray> readInput(const QString &path);

// Parses `arguments` (those after the command's name) with `parser`. On
// --help prints the command's usage and returns kSuccess; on an unknown
// option returns usageError. Nothing when the command should go on.
std::optional<int> parseArguments(QCommandLineParser &parser, const Command &command, const QStringList &arguments);

// Adds the --json FILE option a profile-taking command accepts.
void addProfileOptions(QCommandLineParser &parser);

// The profile named by the parsed arguments: one LINK, or an Xray
// configuration in --json FILE. On failure, the exit status to end with.
std::variant<VpnProfile, int> readProfile(const QCommandLineParser &parser, const Command &command);

} // namespace morva::cli
