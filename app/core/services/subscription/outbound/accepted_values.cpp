/*
 * Checks single profile values against fixed tables, lengths and ranges before they go into an
 * outbound. The functions keep no state and do not call one another, so a caller has to run each
 * check that applies: checkShadowsocksKey, for instance, does not reject an unknown method, which
 * is the task of checkShadowsocksMethod. A refused value is reported through the shared fail
 * helpers, mostly with a code of its own.
 */
#include "services/subscription/outbound/accepted_values.h"

#include "services/subscription/outbound/conversion_helpers.h"
#include "utils/base64.h"
#include "utils/text.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace morva::outbound {

namespace {

// The cast matters: isalnum is undefined for negative values, which a plain char can hold for
// non-ASCII bytes.
bool isUrlSafeBase64Character(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_';
}

// Standard alphabet with padding: the URL-safe characters that the shared
// decoder also takes are refused here.
bool isStandardBase64Of(std::string_view text, std::size_t byteCount)
{
    if (text.find_first_of("-_") != std::string_view::npos)
        return false;
    const auto decoded = base64::decodeStrict(text);
    return decoded && decoded->size() == byteCount;
}

// keyBytes is the decoded length of one key, not of its Base64 text. keyChain tells whether
// several keys may be joined with colons.
struct ShadowsocksKeyRule {
    std::string_view method;
    std::size_t keyBytes;
    bool keyChain;
};

constexpr std::array<ShadowsocksKeyRule, 3> kKeyRules = {{
    {"2022-blake3-aes-128-gcm", 16, true},
    {"2022-blake3-aes-256-gcm", 32, true},
    {"2022-blake3-chacha20-poly1305", 32, false},
}};

constexpr auto kUtlsFingerprints = std::to_array<std::string_view>(
    {"chrome", "chrome_psk", "chrome_psk_shuffle", "chrome_padding_psk_shuffle", "chrome_pq", "chrome_pq_psk",
     "firefox", "edge", "safari", "360", "qq", "ios", "android", "random", "randomized"});

constexpr auto kShadowsocksMethods = std::to_array<std::string_view>(
    {"none", "aes-128-gcm", "aes-192-gcm", "aes-256-gcm", "chacha20-ietf-poly1305", "xchacha20-ietf-poly1305",
     "2022-blake3-aes-128-gcm", "2022-blake3-aes-256-gcm", "2022-blake3-chacha20-poly1305", "aes-128-ctr",
     "aes-192-ctr", "aes-256-ctr", "aes-128-cfb", "aes-192-cfb", "aes-256-cfb", "rc4-md5", "chacha20-ietf",
     "xchacha20"});

constexpr auto kVmessSecurities
    = std::to_array<std::string_view>({"auto", "none", "zero", "aes-128-cfb", "aes-128-gcm", "chacha20-poly1305"});

// The comparison is exact, including case: "Chrome" is not listed although "chrome" is.
template <std::size_t N> bool isListed(const std::array<std::string_view, N> &list, std::string_view value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

} // namespace

// An empty fingerprint is refused too, as the list has no empty entry; a caller without one must
// not call this.
void checkUtlsFingerprint(std::string_view fingerprint)
{
    if (!isListed(kUtlsFingerprints, fingerprint))
        fail("unsupported_fingerprint");
}

void checkVlessFlow(std::string_view flow)
{
    if (!flow.empty() && flow != "xtls-rprx-vision")
        fail("unsupported_flow");
}

void checkShadowsocksMethod(std::string_view method)
{
    if (!isListed(kShadowsocksMethods, method))
        fail("unsupported_ss_method");
}

std::string vmessSecurity(std::string_view text)
{
    if (text.empty())
        return "auto";
    if (!isListed(kVmessSecurities, text))
        fail("unsupported_vmess_security");
    return std::string(text);
}

void checkTlsServerName(std::string_view serverName)
{
    if (serverName.empty())
        fail("missing_server_name");
}

void checkRealityPublicKey(std::string_view publicKey)
{
    // 43 characters carry 258 bits: the 32 key bytes and two spare bits.
    constexpr std::size_t kEncodedLength = 43;
    // Only length and alphabet are tested, nothing is decoded. A padded key of 44 characters
    // fails, since "=" is outside the alphabet as well.
    if (publicKey.size() != kEncodedLength
        || !std::all_of(publicKey.begin(), publicKey.end(), isUrlSafeBase64Character))
        fail("invalid_reality_key");
}

void checkRealityShortId(std::string_view shortId)
{
    const bool hex = std::all_of(shortId.begin(), shortId.end(),
                                 [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; });
    // An empty id passes, as all_of holds for an empty range and 0 is even. "a1b" fails for its
    // odd length, and 16 digits are the longest accepted.
    if (!hex || shortId.size() % 2 != 0 || shortId.size() > 16)
        fail("invalid_reality_short_id");
}

void checkShadowsocksKey(std::string_view method, std::string_view password)
{
    const auto rule = std::find_if(kKeyRules.begin(), kKeyRules.end(),
                                   [&](const ShadowsocksKeyRule &r) { return r.method == method; });
    if (rule == kKeyRules.end())
        return;
    // Takes one key per round. A 16-byte key is 24 Base64 characters, so in a chain of two the
    // first colon is at 24: characters 0 to 23 are checked, 25 are removed, and the second round
    // finds no colon and checks the rest. An empty part, as after a trailing colon, fails because
    // it cannot give keyBytes bytes.
    while (true) {
        const std::size_t colon = password.find(':');
        if (colon != std::string_view::npos && !rule->keyChain)
            fail("invalid_ss_key");
        if (!isStandardBase64Of(password.substr(0, colon), rule->keyBytes))
            fail("invalid_ss_key");
        if (colon == std::string_view::npos)
            return;
        password.remove_prefix(colon + 1);
    }
}

int alterIdFromText(const std::optional<std::string> &text)
{
    const auto number = morva::text::parseDecimal(text.value_or(""));
    if (!number)
        return 0;
    // Text that is no number has already become 0, but a number out of range is an error: "70000"
    // fails. The test also keeps the cast below from losing bits.
    if (*number < 0 || *number > 65535)
        failInvalid();
    return static_cast<int>(*number);
}

std::optional<std::int64_t> earlyDataFromText(std::string_view text)
{
    const auto number = morva::text::parseDecimal(text);
    // A value that is not a number passes through as nothing, which differs from a given 0.
    if (number && (*number < 0 || *number > 0x7FFFFFFF))
        failInvalid();
    return number;
}

} // namespace morva::outbound
