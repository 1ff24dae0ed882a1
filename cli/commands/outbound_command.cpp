// Converts one share link or Xray configuration into the sing-box outbound
// object that would be sent to the helper daemon.
#include "commands/commands.h"

#include "cli_io.h"
#include "services/subscription/singbox_config_builder.h"

namespace morva::cli {

namespace {

// A parsing or profile step that already has an exit status ends the command here, so the
// conversion runs only with a complete profile.
int runOutbound(const Command &command, const QStringList &arguments)
{
    QCommandLineParser parser;
    addProfileOptions(parser);
    if (const auto status = parseArguments(parser, command, arguments))
        return *status;
    const std::variant<VpnProfile, int> read = readProfile(parser, command);
    // get_if gives null when the variant holds a profile, which is why the std::get below cannot
    // throw.
    if (const int *status = std::get_if<int>(&read))
        return *status;
    const VpnProfile &profile = std::get<VpnProfile>(read);

    // The JSON is built in full before printOut is entered, so a failed conversion leaves standard
    // output empty.
    try {
        printOut(SingboxConfigBuilder::toCompactJson(SingboxConfigBuilder::outboundFor(profile)));
    } catch (const SingboxConfigException &error) {
        // The bare code, without the program's name in front, can be compared as it is by a
        // script.
        printError(error.code);
        return kFailure;
    }
    return kSuccess;
}

} // namespace

Command outboundCommand()
{
    return makeCommand(QStringLiteral("outbound"), QStringLiteral("LINK | --json FILE"),
                       QStringLiteral("Convert a share link, or an Xray JSON configuration (FILE or - for standard "
                                      "input), into the sing-box outbound object; on failure print its code."),
                       runOutbound);
}

} // namespace morva::cli
