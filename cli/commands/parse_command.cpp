// Reads a subscription as the service sent it and prints every profile and
// the usage data, so a user can see what the client makes of it.
#include "commands/commands.h"

#include "cli_io.h"
#include "services/subscription/subscription_parser.h"

#include <nlohmann/json.hpp>

namespace morva::cli {

namespace {

using Json = nlohmann::ordered_json;

// An absent text becomes JSON null and not "", so a reader can tell a missing value from an empty
// one.
Json optionalText(const std::optional<QString> &text)
{
    return text ? Json(text->toStdString()) : Json();
}

Json profileJson(const VpnProfile &profile)
{
    // The ordered JSON type keeps insertion order, so the fields are printed in the order written
    // here.
    return Json{{"name", profile.name.toStdString()},
                {"rawJson", optionalText(profile.rawJson)},
                {"uri", optionalText(profile.uri)},
                {"usable", profile.usable}};
}

Json infoJson(const SubscriptionInfo &info)
{
    // A default-constructed value is null and stays so when the subscription has no expiry.
    Json expires;
    if (info.expiresAt)
        expires = info.expiresAt->toString(Qt::ISODate).toStdString();
    return Json{{"profileTitle", optionalText(info.profileTitle)},
                {"announce", optionalText(info.announce)},
                {"usedBytes", info.usedBytes},
                {"totalBytes", info.totalBytes},
                {"expiresAt", expires}};
}

// A JSON object of header name to text value.
std::optional<QMap<QString, QString>> readHeaders(const QByteArray &content, QString &problem)
{
    // The null argument is the unused parser callback, and false turns exceptions off: malformed
    // or empty content comes back as a discarded value, which the next check handles together with
    // arrays and plain values.
    const Json parsed = Json::parse(content.constData(), content.constData() + content.size(), nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) {
        problem = QStringLiteral("the headers file must hold a JSON object of header names to texts");
        return std::nullopt;
    }
    QMap<QString, QString> headers;
    for (const auto &[name, value] : parsed.items()) {
        // One value of another type rejects the whole file: {"a": "x", "b": 5} fails on b, and a
        // is not kept. Without the check, get<std::string>() would throw for it.
        if (!value.is_string()) {
            problem = QStringLiteral("header \"%1\" is not a text").arg(QString::fromStdString(name));
            return std::nullopt;
        }
        // Names are kept as spelled. The map compares them case-sensitively, so spellings that
        // differ in case are separate entries.
        headers.insert(QString::fromStdString(name), QString::fromStdString(value.get<std::string>()));
    }
    return headers;
}

// Checks the arguments first, then reads the files, then parses. A bad call therefore ends with
// the usage status before any input is consumed, while unreadable or malformed input ends with the
// failure status.
int runParse(const Command &command, const QStringList &arguments)
{
    QCommandLineParser parser;
    const QCommandLineOption bodyOption(QStringLiteral("body"), QString(), QStringLiteral("FILE"));
    const QCommandLineOption headersOption(QStringLiteral("headers"), QString(), QStringLiteral("FILE"));
    parser.addOptions({bodyOption, headersOption});
    if (const auto status = parseArguments(parser, command, arguments))
        return *status;
    if (!parser.positionalArguments().isEmpty())
        return usageError(command,
                          QStringLiteral("unexpected argument \"%1\"").arg(parser.positionalArguments().first()));
    if (!parser.isSet(bodyOption))
        return usageError(command, QStringLiteral("--body is required"));
    const QString bodyPath = parser.value(bodyOption);
    const QString headersPath = parser.value(headersOption);
    // Standard input can be read to its end only once, so the second reader would find nothing.
    // Without --headers its path is empty and the test lets the body have it.
    if (bodyPath == QLatin1String("-") && headersPath == QLatin1String("-"))
        return usageError(command, QStringLiteral("only one of --body and --headers can read standard input"));

    const auto body = readInput(bodyPath);
    if (!body)
        return kFailure;
    // Stays empty without --headers and is still passed to parseHeaders, so the output has an
    // "info" object either way.
    QMap<QString, QString> headers;
    if (parser.isSet(headersOption)) {
        const auto content = readInput(headersPath);
        if (!content)
            return kFailure;
        QString problem;
        const auto parsedHeaders = readHeaders(*content, problem);
        if (!parsedHeaders) {
            printError(QStringLiteral("morvavpn-cli parse: ") + problem);
            return kFailure;
        }
        headers = *parsedHeaders;
    }

    Json profiles = Json::array();
    SubscriptionInfo info;
    // Both parsers run before anything is printed. If either throws, the profiles gathered so far
    // are dropped and no partial JSON reaches standard output.
    try {
        for (const VpnProfile &profile : SubscriptionParser::parseBody(QString::fromUtf8(*body)))
            profiles.push_back(profileJson(profile));
        info = SubscriptionParser::parseHeaders(headers);
    } catch (const SubscriptionParseError &error) {
        printError(QStringLiteral("parse_error: ") + QString::fromUtf8(error.what()));
        return kFailure;
    }
    const Json result{{"profiles", std::move(profiles)}, {"info", infoJson(info)}};
    // The -1 puts the JSON on one line. The replace handler writes the Unicode replacement
    // character for invalid UTF-8, where the default handler would throw.
    printOut(QByteArray::fromStdString(result.dump(-1, ' ', false, Json::error_handler_t::replace)));
    return kSuccess;
}

} // namespace

Command parseCommand()
{
    return makeCommand(QStringLiteral("parse"), QStringLiteral("--body FILE [--headers FILE]"),
                       QStringLiteral("Parse a subscription body (FILE or - for standard input) and optional "
                                      "response headers (a JSON object of names to texts); print every profile and "
                                      "the usage data as JSON."),
                       runParse);
}

} // namespace morva::cli
