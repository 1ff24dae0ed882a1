/*
 * Turns untrusted JSON text into a fresh outbound object that holds just the members a table for
 * its type names. checkOutbound first runs a SAX pass over the bytes, because duplicates can no
 * longer be seen once a document is parsed, then parses the same bytes, picks a table with
 * membersFor and lets copyMembers fill the result. Nested objects go through rebuild functions
 * that call copyMembers again with a table of their own, so unknown names are refused at each
 * level. One refusal anywhere fails the whole payload; no member is dropped silently.
 */
#include "outbound_filter.h"

#include "constants.h"

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace morva::helper {

namespace {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

// Objects and arrays count alike and the outermost container is level 1, so eight nested arrays
// pass and a ninth is refused.
constexpr std::size_t kMaxDepth = 8;

// Parses nothing into memory; it only refuses duplicate member names and deep nesting
// before the real parse, which would silently keep the last duplicate.
class StrictShapeChecker final : public nlohmann::json_sax<Json> {
public:
    // A callback that returns false stops the parse, so scalar values, which can neither nest nor
    // repeat a name, just let it go on.
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t &) override { return true; }
    bool string(string_t &) override { return true; }
    bool binary(binary_t &) override { return false; }
    bool start_object(std::size_t) override
    {
        // Each object starts with an empty set, so a name may appear both in an object and in one
        // nested inside it.
        m_objectKeys.emplace_back();
        m_kinds.push_back(true);
        // The size is tested after the push and so includes the container being opened.
        return m_kinds.size() <= kMaxDepth;
    }
    // insert reports false for a name the innermost open object already holds, so {"a":1,"a":2}
    // stops at the second key. Names are compared exactly: "Type" beside "type" passes here and is
    // refused later, since no table has a row for it.
    bool key(string_t &name) override { return m_objectKeys.back().insert(name).second; }
    bool end_object() override
    {
        m_objectKeys.pop_back();
        m_kinds.pop_back();
        return true;
    }
    bool start_array(std::size_t) override
    {
        m_kinds.push_back(false);
        return m_kinds.size() <= kMaxDepth;
    }
    bool end_array() override
    {
        m_kinds.pop_back();
        return true;
    }
    bool parse_error(std::size_t, const std::string &, const nlohmann::detail::exception &) override { return false; }

private:
    // One set per open object. Arrays add none, so the last set belongs to the nearest enclosing
    // object, which is the one a key event is about.
    std::vector<std::set<std::string>> m_objectKeys;
    // One entry per open container, true for an object and false for an array; its size is the
    // current depth.
    std::vector<bool> m_kinds;
};

bool isText(const Json &value)
{
    return value.is_string();
}
bool isBool(const Json &value)
{
    return value.is_boolean();
}

// The parser stores non-negative integers as unsigned, so port 443 takes the first branch.
// Comparing there as unsigned keeps a value above the signed range from turning negative. Negative
// numbers reach the signed comparison, and 443.0 is refused because it is stored as a float. high
// must not be negative, as it is cast to unsigned.
bool isIntegerIn(const Json &value, long long low, long long high)
{
    if (value.is_number_unsigned())
        return value.get<unsigned long long>() <= static_cast<unsigned long long>(high) && low <= 0;
    if (!value.is_number_integer())
        return false;
    const long long number = value.get<long long>();
    return number >= low && number <= high;
}

// An empty array passes, since all_of holds when there are no elements.
bool isTextArray(const Json &value)
{
    return value.is_array() && std::all_of(value.begin(), value.end(), isText);
}

bool isOneOf(const Json &value, std::initializer_list<std::string_view> allowed)
{
    // The type test has to come first: get_ref throws when the value is not a string.
    if (!value.is_string())
        return false;
    const auto &text = value.get_ref<const std::string &>();
    return std::find(allowed.begin(), allowed.end(), text) != allowed.end();
}

// One allowed member: its exact name and a test of its value; a member may also be
// rebuilt (nested objects) rather than copied.
struct Member {
    std::string_view name;
    // Not called when rebuild is set, which is why those rows can leave it null; calling an empty
    // std::function would throw.
    std::function<bool(const Json &)> accepts;
    std::function<bool(const Json &, OrderedJson &)> rebuild = nullptr;
};

// Copies the members of source that the table allows into target; false when source
// holds any member the table does not name or a value the table refuses.
bool copyMembers(const Json &source, OrderedJson &target, const std::vector<Member> &table)
{
    // Members are looked up by key below, and key() throws on an iterator over an array. On any
    // false return target may already hold some members, so callers must discard it.
    if (!source.is_object())
        return false;
    for (auto it = source.begin(); it != source.end(); ++it) {
        const auto rule = std::find_if(table.begin(), table.end(), [&](const Member &m) { return m.name == it.key(); });
        if (rule == table.end())
            return false;
        if (rule->rebuild) {
            // The nested object is built on the side and attached after its own table has accepted
            // all of it.
            OrderedJson rebuilt = OrderedJson::object();
            if (!rule->rebuild(it.value(), rebuilt))
                return false;
            target[it.key()] = std::move(rebuilt);
            continue;
        }
        if (!rule->accepts(it.value()))
            return false;
        target[it.key()] = OrderedJson(it.value());
    }
    // Absent members are no error: an empty object passes, so a table limits what may appear but
    // does not demand anything.
    return true;
}

bool rebuildUtls(const Json &source, OrderedJson &target)
{
    return copyMembers(source, target, {{"enabled", isBool}, {"fingerprint", isText}});
}

bool rebuildReality(const Json &source, OrderedJson &target)
{
    return copyMembers(source, target, {{"enabled", isBool}, {"public_key", isText}, {"short_id", isText}});
}

// A member that names a file, such as certificate_path, has no row here and therefore refuses the
// payload.
bool rebuildTls(const Json &source, OrderedJson &target)
{
    return copyMembers(source, target,
                       {{"enabled", isBool},
                        {"server_name", isText},
                        {"alpn", isTextArray},
                        {"utls", nullptr, rebuildUtls},
                        {"reality", nullptr, rebuildReality}});
}

// The name is matched with its capital letter; "host" would be refused.
bool rebuildWsHeaders(const Json &source, OrderedJson &target)
{
    return copyMembers(source, target, {{"Host", isText}});
}

bool rebuildTransport(const Json &source, OrderedJson &target)
{
    // The presence of "type" must be settled first, because operator[] on a const object has no
    // defined result for a missing key.
    if (!source.is_object() || !source.contains("type"))
        return false;
    const Json &type = source["type"];
    const auto isType = [](const Json &v) { return v.is_string(); };
    // A "type" that is not a string equals none of these names and falls through to the final
    // refusal.
    if (type == "ws") {
        return copyMembers(source, target,
                           {{"type", isType},
                            {"path", isText},
                            {"headers", nullptr, rebuildWsHeaders},
                            {"max_early_data", [](const Json &v) { return isIntegerIn(v, 0, 0x7FFFFFFF); }},
                            {"early_data_header_name", isText}});
    }
    if (type == "grpc")
        return copyMembers(source, target, {{"type", isType}, {"service_name", isText}});
    if (type == "http")
        return copyMembers(source, target, {{"type", isType}, {"path", isText}, {"host", isTextArray}});
    // "host" is a single text here but an array of texts for "http", so the two tables cannot be
    // merged.
    if (type == "httpupgrade")
        return copyMembers(source, target, {{"type", isType}, {"path", isText}, {"host", isText}});
    return false;
}

// Shadowsocks plugin options: ";"-separated "key" or "key=value" items whose keys the
// plugin is known to take. A backslash would let an item escape its separator.
bool acceptsPluginOptions(std::string_view plugin, const Json &value)
{
    if (!value.is_string())
        return false;
    const std::string_view options = value.get_ref<const std::string &>();
    if (options.find('\\') != std::string_view::npos)
        return false;
    // Any name but "obfs-local" gets the second list; membersFor calls this after checking that
    // the plugin is one of the two it knows.
    const std::vector<std::string_view> allowedKeys = plugin == "obfs-local"
        ? std::vector<std::string_view>{"obfs", "obfs-host"}
        : std::vector<std::string_view>{"tls", "host", "path", "mode", "mux"};
    std::size_t start = 0;
    // For "obfs=http;obfs-host=a.b" (23 characters) the first item ends at 9 and the second starts
    // at 10 and ends at 23; start then becomes 24 and the loop stops. A trailing ";" leaves start
    // equal to the size, where substr still validly gives an empty item.
    while (start <= options.size()) {
        std::size_t end = options.find(';', start);
        if (end == std::string_view::npos)
            end = options.size();
        const std::string_view item = options.substr(start, end - start);
        // Empty items, as in "tls;;mux=0", are skipped, so an empty option text passes as well.
        if (!item.empty()) {
            // Without "=" find returns npos and the whole item is the key, which lets a bare "tls"
            // through. Keys are not trimmed, so " tls" is refused.
            const std::string_view key = item.substr(0, item.find('='));
            if (std::find(allowedKeys.begin(), allowedKeys.end(), key) == allowedKeys.end())
                return false;
        }
        start = end + 1;
    }
    return true;
}

// Builds the table for the top level of one outbound. It needs source as well as the type because
// the rule for "plugin_opts" depends on which plugin the same document names.
std::vector<Member> membersFor(const std::string &type, const Json &source)
{
    const auto isAnything = [](const Json &) { return true; }; // "tag" is replaced anyway
    const auto isPort = [](const Json &v) { return isIntegerIn(v, 0, 65535); };
    std::vector<Member> table = {{"type", isText}, {"tag", isAnything}, {"server", isText}, {"server_port", isPort}};
    const Member tls{"tls", nullptr, rebuildTls};
    const Member transport{"transport", nullptr, rebuildTransport};

    if (type == "vless") {
        table.insert(table.end(), {{"uuid", isText}, {"flow", isText}, tls, transport});
    } else if (type == "vmess") {
        const auto isAlterId = [](const Json &v) { return isIntegerIn(v, 0, 65535); };
        table.insert(table.end(), {{"uuid", isText}, {"alter_id", isAlterId}, {"security", isText}, tls, transport});
    } else if (type == "trojan") {
        table.insert(table.end(), {{"password", isText}, tls, transport});
    } else if (type == "shadowsocks") {
        const auto isPlugin = [](const Json &v) { return isOneOf(v, {"obfs-local", "v2ray-plugin"}); };
        table.insert(table.end(), {{"method", isText}, {"password", isText}, {"plugin", isPlugin}});
        // The "plugin_opts" row exists only beside an accepted plugin; options without one meet no
        // row and refuse the payload.
        if (source.contains("plugin") && isPlugin(source["plugin"])) {
            // The lambda captures its own copy of the name, so the table does not depend on this
            // local string.
            const std::string plugin = source["plugin"].get<std::string>();
            table.push_back({"plugin_opts", [plugin](const Json &v) { return acceptsPluginOptions(plugin, v); }});
        }
    }
    return table;
}

} // namespace

OutboundCheck checkOutbound(std::string_view payload)
{
    StrictShapeChecker shape;
    // Malformed text and text after the document fail here too. An empty result carries the
    // BadOutbound verdict by default.
    if (!Json::sax_parse(payload, &shape))
        return {};
    // With exceptions turned off, a failed parse gives a discarded value instead of throwing.
    const Json parsed = Json::parse(payload, nullptr, false);
    // Arrays and bare scalars are valid JSON and do get this far.
    if (parsed.is_discarded() || !parsed.is_object())
        return {};

    const auto type = parsed.find("type");
    if (parsed.empty() || type == parsed.end() || !type->is_string())
        return {OutboundVerdict::OutboundType, {}};
    const std::string &typeName = type->get_ref<const std::string &>();
    if (std::find(kAllowedOutbounds.begin(), kAllowedOutbounds.end(), typeName) == kAllowedOutbounds.end())
        return {OutboundVerdict::OutboundType, {}};

    OrderedJson rebuilt = OrderedJson::object();
    if (!copyMembers(parsed, rebuilt, membersFor(typeName, parsed)))
        return {};
    // Set after the copy, which would otherwise put the client's own tag back.
    rebuilt["tag"] = "proxy";
    return {OutboundVerdict::Accepted, std::move(rebuilt)};
}

} // namespace morva::helper
