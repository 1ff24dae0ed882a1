/*
 * Carries text in and out of the command line tool and turns raw arguments into values or exit
 * statuses. Results go to standard output and complaints to standard error, so a script can read
 * one apart from the other. The parser must hold a command's options before parseArguments runs,
 * and readProfile works on what that call parsed. A step that can end a command hands back the
 * exit status for it.
 */
#include "cli_io.h"

#include <QFile>

#include <cstdio>

namespace morva::cli {

void printOut(const QByteArray &utf8)
{
    std::fwrite(utf8.constData(), 1, static_cast<std::size_t>(utf8.size()), stdout);
    std::fputc('\n', stdout);
    // Standard output is block-buffered into a pipe, so without the flush a reader would get the
    // lines in bursts or only at exit.
    std::fflush(stdout);
}

void printError(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    std::fwrite(utf8.constData(), 1, static_cast<std::size_t>(utf8.size()), stderr);
    std::fputc('\n', stderr);
}

int usageError(const Command &command, const QString &reason)
{
    printError(QStringLiteral("usage: morvavpn-cli %1 %2").arg(command.name, command.usage));
    if (!reason.isEmpty())
        printError(QStringLiteral("morvavpn-cli %1: %2").arg(command.name, reason));
    return kBadUsage;
}

std::optional<QByteArray> readInput(const QString &path)
{
    QFile file;
    // The comma expression sets the name first and yields the result of open; standard input needs
    // no name.
    const bool opened = path == QLatin1String("-") ? file.open(stdin, QIODevice::ReadOnly)
                                                   : (file.setFileName(path), file.open(QIODevice::ReadOnly));
    if (!opened) {
        printError(QStringLiteral("morvavpn-cli: cannot read %1: %2").arg(path, file.errorString()));
        return std::nullopt;
    }
    QByteArray content = file.readAll();
    // readAll returns whatever it got before an error, so this check keeps a truncated input from
    // passing as a whole one.
    if (file.error() != QFileDevice::NoError) {
        printError(QStringLiteral("morvavpn-cli: cannot read %1: %2").arg(path, file.errorString()));
        return std::nullopt;
    }
    return content;
}

std::optional<int> parseArguments(QCommandLineParser &parser, const Command &command, const QStringList &arguments)
{
    // Makes -json mean --json instead of the separate short options j, s, o and n.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    parser.addOption(help);
    // QCommandLineParser expects the program name first.
    if (!parser.parse(QStringList{QStringLiteral("morvavpn-cli")} + arguments))
        return usageError(command, parser.errorText());
    if (parser.isSet(help)) {
        printOut(
            QStringLiteral("usage: morvavpn-cli %1 %2\n%3").arg(command.name, command.usage, command.summary).toUtf8());
        return kSuccess;
    }
    return std::nullopt;
}

void addProfileOptions(QCommandLineParser &parser)
{
    parser.addOption(QCommandLineOption(QStringLiteral("json"), QString(), QStringLiteral("FILE")));
}

std::variant<VpnProfile, int> readProfile(const QCommandLineParser &parser, const Command &command)
{
    const QStringList links = parser.positionalArguments();
    const bool fromJson = parser.isSet(QStringLiteral("json"));
    // One link without --json compares false with true and passes. Neither source gives false ==
    // false, both give true == true. The second test catches --json together with several links,
    // where true == false would slip through.
    if (fromJson == (links.size() == 1) || links.size() > 1)
        return usageError(command, QStringLiteral("give either one LINK or --json FILE"));

    VpnProfile profile{QStringLiteral("Server"), std::nullopt, std::nullopt, true};
    if (!fromJson) {
        profile.uri = links.first();
        return profile;
    }
    const auto content = readInput(parser.value(QStringLiteral("json")));
    if (!content)
        return kFailure;
    profile.rawJson = QString::fromUtf8(*content);
    return profile;
}

} // namespace morva::cli
