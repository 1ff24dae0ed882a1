/*
 * Splits a command line into verb and argument and checks the length START announces. Bad input is
 * reported through the result: Verb::Unknown, or no length.
 */
#include "request.h"

#include "constants.h"
#include "text.h"

namespace morva::helper {

RequestLine parseRequestLine(std::string_view line)
{
    // A blank line ends here with Verb::Unknown.
    const std::size_t firstNonSpace = line.find_first_not_of(' ');
    if (firstNonSpace == std::string_view::npos)
        return {};
    line.remove_prefix(firstNonSpace);

    RequestLine request;
    std::string_view verbPiece = line;
    const std::size_t space = line.find(' ');
    if (space != std::string_view::npos) {
        verbPiece = line.substr(0, space);
        // "START 12" yields "12", while "START " yields no argument at all.
        if (space + 1 < line.size())
            request.argument = line.substr(space + 1);
    }

    // Trimming line breaks too makes "PING\r" count as PING. The comparison is case-sensitive, so
    // "ping" stays unknown.
    const std::string_view verb = trimWhitespaceAndLineBreaks(verbPiece);
    if (verb == "PING")
        request.verb = Verb::Ping;
    else if (verb == "STATUS")
        request.verb = Verb::Status;
    else if (verb == "STOP")
        request.verb = Verb::Stop;
    else if (verb == "START")
        request.verb = Verb::Start;
    else if (verb == "TRAFFIC")
        request.verb = Verb::Traffic;
    else if (verb == "KILLSWITCH")
        request.verb = Verb::KillSwitch;
    else if (verb == "PROBE")
        request.verb = Verb::Probe;
    return request;
}

std::optional<std::int64_t> parseStartLength(std::optional<std::string_view> argument)
{
    if (!argument)
        return std::nullopt;
    // A carriage return stays: "START 12\r" is refused on purpose.
    const std::string_view digits = trimWhitespace(*argument);
    if (digits.empty())
        return std::nullopt;
    // A leading sign is understood, so "+12" gives 12 while "-12" fails the range test.
    const std::optional<std::int64_t> length = parseSignedDecimal(digits);
    if (!length || *length < 1 || *length > kMaxPayloadBytes)
        return std::nullopt;
    return length;
}

} // namespace morva::helper
