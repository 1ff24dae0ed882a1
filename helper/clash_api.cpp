/*
 * Creates, recovers and uses the access to sing-box's clash API on the loopback interface. A fresh
 * port and secret come from newClashApiAccess; clashApiAccessOf reads the same pair back out of a
 * tunnel document. Both requests, for traffic totals and for the proxy delay, go through
 * clashApiGet, which opens a new connection each time and holds connecting, writing and reading to
 * one deadline. Replies are checked for size, status and JSON shape before a number is taken from
 * them.
 */
#include "clash_api.h"

#include "unique_fd.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/random.h>
#include <sys/socket.h>

#include <algorithm>
#include <array>
#include <cctype>

namespace morva::helper {

namespace {

constexpr std::size_t kSecretBytes = 24;
// The snapshot lists every open connection; a busy tunnel makes it long.
constexpr std::size_t kMaxReplyBytes = 8 * 1024 * 1024;

bool isAsciiDigit(char c)
{
    return c >= '0' && c <= '9';
}

sockaddr_in loopback(int port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

std::optional<int> freeLoopbackPort()
{
    UniqueFd fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!fd.valid())
        return std::nullopt;
    // Binding to port 0 lets the kernel pick a free port, and getsockname then reads back which
    // one it was.
    sockaddr_in address = loopback(0);
    socklen_t length = sizeof address;
    if (::bind(fd.get(), reinterpret_cast<sockaddr *>(&address), sizeof address) != 0
        || ::getsockname(fd.get(), reinterpret_cast<sockaddr *>(&address), &length) != 0)
        return std::nullopt;
    return ntohs(address.sin_port);
}

std::optional<std::string> randomHex(std::size_t bytes)
{
    std::array<unsigned char, kSecretBytes> random{};
    // A request larger than the buffer is refused, and a short read from getrandom counts as
    // failure, so the text never contains bytes that were not filled.
    if (bytes > random.size() || ::getrandom(random.data(), bytes, 0) != static_cast<ssize_t>(bytes))
        return std::nullopt;
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    for (std::size_t i = 0; i < bytes; ++i) {
        // The high half comes first: the byte 0x3F becomes "3f", so 24 bytes give 48 characters.
        text += kDigits[random[i] >> 4];
        text += kDigits[random[i] & 0xF];
    }
    return text;
}

UniqueFd connectBefore(int port, const Deadline &deadline)
{
    UniqueFd fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!fd.valid())
        return {};
    const sockaddr_in address = loopback(port);
    if (::connect(fd.get(), reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0)
        return fd;
    if (errno != EINPROGRESS)
        return {};
    pollfd entry{fd.get(), POLLOUT, 0};
    // The wait is capped at a minute before the cast, so a distant deadline cannot overflow the
    // int that poll takes.
    const long long left = deadline.left().count();
    if (left <= 0 || ::poll(&entry, 1, static_cast<int>(std::min<long long>(left, 60'000))) != 1)
        return {};
    // A refused connection also ends the poll, so only SO_ERROR tells whether the connect
    // succeeded.
    int error = 0;
    socklen_t length = sizeof error;
    if (::getsockopt(fd.get(), SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0)
        return {};
    return fd;
}

std::optional<std::int64_t> counter(const nlohmann::json &snapshot, const char *name)
{
    const auto it = snapshot.find(name);
    // A missing name, a fraction, a text and a negative number all give nothing. Zero is a valid
    // count.
    if (it == snapshot.end() || !it->is_number_integer() || it->get<std::int64_t>() < 0)
        return std::nullopt;
    return it->get<std::int64_t>();
}

} // namespace

std::optional<ClashApiAccess> newClashApiAccess()
{
    const std::optional<int> port = freeLoopbackPort();
    std::optional<std::string> secret = randomHex(kSecretBytes);
    if (!port || !secret)
        return std::nullopt;
    return ClashApiAccess{*port, std::move(*secret)};
}

std::optional<ClashApiAccess> clashApiAccessOf(const nlohmann::json &document)
{
    const nlohmann::json *api = nullptr;
    // at() throws both for a missing key and for a value that is not an object, so this one
    // handler covers either level.
    try {
        api = &document.at("experimental").at("clash_api");
    } catch (const nlohmann::json::exception &) {
        return std::nullopt;
    }
    const auto controller = api->find("external_controller");
    const auto secret = api->find("secret");
    if (controller == api->end() || !controller->is_string() || secret == api->end() || !secret->is_string())
        return std::nullopt;
    const std::string &address = controller->get_ref<const std::string &>();
    constexpr std::string_view kHost = "127.0.0.1:";
    if (address.rfind(kHost, 0) != 0)
        return std::nullopt;
    const std::string digits = address.substr(kHost.size());
    // Five digits at most keep std::stoi within range. "65536" still passes here and is turned
    // away by the port check below.
    if (digits.empty() || digits.size() > 5 || !std::all_of(digits.begin(), digits.end(), isAsciiDigit))
        return std::nullopt;
    const int port = std::stoi(digits);
    if (port < 1 || port > 65535)
        return std::nullopt;
    return ClashApiAccess{port, secret->get<std::string>()};
}

std::optional<ClashApiReply> clashApiGet(const ClashApiAccess &access, std::string_view target,
                                         const Deadline &deadline)
{
    const UniqueFd fd = connectBefore(access.port, deadline);
    if (!fd.valid())
        return std::nullopt;
    // HTTP/1.0 without keep-alive makes the server close the connection after its reply, so the
    // end of the stream marks the end of the body and no chunked encoding has to be undone.
    const std::string request = "GET " + std::string(target) + " HTTP/1.0\r\nHost: 127.0.0.1\r\nAuthorization: Bearer "
        + access.secret + "\r\n\r\n";
    if (!writeAllBefore(fd.get(), request, deadline))
        return std::nullopt;

    std::string reply;
    std::array<char, 16 * 1024> chunk{};
    // The loop may go past the limit by up to one chunk. That excess is how the check below tells
    // an oversized reply from one of exactly the permitted length.
    while (reply.size() <= kMaxReplyBytes) {
        const ssize_t count = readBefore(fd.get(), chunk.data(), chunk.size(), deadline);
        if (count < 0)
            return std::nullopt;
        if (count == 0)
            break;
        reply.append(chunk.data(), static_cast<std::size_t>(count));
    }
    // "HTTP/1.x NNN ..." and the body after the blank line.
    constexpr std::size_t kStatusAt = 9;
    // The blank line must start at offset 12 or later, because "HTTP/1.1 200" puts the status code
    // at offsets 9 to 11.
    const std::size_t body = reply.find("\r\n\r\n");
    if (reply.size() > kMaxReplyBytes || reply.rfind("HTTP/1.", 0) != 0 || body == std::string::npos
        || body < kStatusAt + 3)
        return std::nullopt;
    const std::string_view code = std::string_view(reply).substr(kStatusAt, 3);
    if (!std::all_of(code.begin(), code.end(), isAsciiDigit))
        return std::nullopt;
    return ClashApiReply{(code[0] - '0') * 100 + (code[1] - '0') * 10 + (code[2] - '0'), reply.substr(body + 4)};
}

std::optional<TrafficTotals> readTrafficTotals(const ClashApiAccess &access, const Deadline &deadline)
{
    const std::optional<ClashApiReply> reply = clashApiGet(access, "/connections", deadline);
    if (!reply || reply->status != 200)
        return std::nullopt;
    // With exceptions switched off, malformed JSON yields a discarded value, which is not an
    // object and so fails the next check.
    const nlohmann::json snapshot = nlohmann::json::parse(reply->body, nullptr, false);
    if (!snapshot.is_object())
        return std::nullopt;
    const std::optional<std::int64_t> upload = counter(snapshot, "uploadTotal");
    const std::optional<std::int64_t> download = counter(snapshot, "downloadTotal");
    if (!upload || !download)
        return std::nullopt;
    return TrafficTotals{*upload, *download};
}

ProxyProbe probeProxy(const ClashApiAccess &access, std::string_view url, std::chrono::milliseconds limit,
                      const Deadline &deadline)
{
    // sing-box applies limit to the test itself, while deadline covers the whole exchange. If
    // deadline runs out first, no 504 arrives and the result is Unavailable instead of
    // Unreachable.
    std::string target = "/proxies/proxy/delay?timeout=" + std::to_string(limit.count()) + "&url=";
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (const char c : url) {
        // std::isalnum is undefined for negative values, and the shift below needs an unsigned
        // byte for characters from 0x80 up.
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) || c == '-' || c == '.' || c == '_' || c == '~') {
            target += c;
            continue;
        }
        target += '%';
        target += kHex[byte >> 4];
        target += kHex[byte & 0xF];
    }
    const std::optional<ClashApiReply> reply = clashApiGet(access, target, deadline);
    if (!reply)
        return {ProxyProbe::Result::Unavailable, 0};
    // sing-box answers 503 when the request through the proxy failed, 504 when it
    // did not end in time.
    if (reply->status == 503 || reply->status == 504)
        return {ProxyProbe::Result::Unreachable, 0};
    if (reply->status != 200)
        return {ProxyProbe::Result::Unavailable, 0};
    const nlohmann::json answer = nlohmann::json::parse(reply->body, nullptr, false);
    const std::optional<std::int64_t> delay = answer.is_object() ? counter(answer, "delay") : std::nullopt;
    if (!delay)
        return {ProxyProbe::Result::Unavailable, 0};
    return {ProxyProbe::Result::Reached, *delay};
}

} // namespace morva::helper
