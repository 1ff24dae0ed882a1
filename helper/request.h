#pragma once

// The daemon's wire protocol, one command per connection over a Unix-domain stream
// socket. All text is UTF-8; a line ends with one line feed (LF).
//
//   client -> daemon                          daemon -> client
//   "PING" LF                                 "PONG" LF
//   "STATUS" LF                               "RUNNING" LF | "STOPPED" LF
//   "STOP" LF                                 "OK" LF
//   "START <n>" LF, then n bytes of JSON      "OK" LF | "ERR <code>" LF
//   "TRAFFIC" LF                              "OK <upload> <download>" LF | "ERR <code>" LF
//   "KILLSWITCH ON" | "KILLSWITCH OFF" LF     "OK" LF | "ERR <code>" LF
//   "PROBE" LF                                "OK <milliseconds>" LF | "ERR <code>" LF
//
// STOP is a deliberate disconnect: it also takes the kill switch away. START while a
// tunnel runs stops its sing-box and starts one on the new document (the client
// restores a lost tunnel so); the kill switch is left as it is.
//
// Error codes: unauthorized (sent before anything is read), no_command,
// unknown_verb, bad_length, short_read, bad_outbound, outbound_type, write_config,
// singbox_missing, unsafe_install (the support folder or sing-box could be replaced
// by someone other than root), spawn, not_running and traffic_unavailable (TRAFFIC
// without a tunnel, or sing-box did not tell its byte counters), unreachable and
// probe_unavailable (PROBE's request through the proxy failed, or sing-box did not
// tell), bad_argument and
// killswitch (the firewall refused). The daemon closes the connection after its
// reply.
//
// The request line is read one byte at a time so the START payload stays in the
// socket; it is at most 1,025 bytes. The payload is 1 to 4,000,000 bytes.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace morva::helper {

enum class Verb { Ping, Status, Stop, Start, Traffic, KillSwitch, Probe, Unknown };

struct RequestLine {
    Verb verb = Verb::Unknown;
    // Everything after the first space that follows the verb, when anything does.
    std::optional<std::string_view> argument;
};

// Splits a decoded request line into its verb and argument. The view points into line.
RequestLine parseRequestLine(std::string_view line);

// The payload length announced by START, or nothing when it is missing, malformed or
// outside 1 to 4,000,000.
std::optional<std::int64_t> parseStartLength(std::optional<std::string_view> argument);

} // namespace morva::helper
