/*
 * Turns the plugin text of a Shadowsocks link into a plugin name and a checked option string. The
 * name is cut off at the first semicolon and mapped to an accepted one; the rest is split into
 * items, and each item into a key and a value that the rules of the chosen plugin must accept.
 * Items are views into the caller's text, while the result owns its characters. One refused item
 * fails the whole text.
 */
#include "services/subscription/outbound/shadowsocks_plugin.h"

#include "services/subscription/outbound/conversion_helpers.h"
#include "utils/text.h"

#include <algorithm>
#include <initializer_list>
#include <vector>

namespace morva::outbound {

namespace {

struct Option {
    std::string_view key;
    std::string_view value; // "1" for an item without "=", as the plugins read it
};

bool isOneOf(std::string_view value, std::initializer_list<std::string_view> allowed)
{
    return std::find(allowed.begin(), allowed.end(), value) != allowed.end();
}

bool obfsAccepts(const Option &option)
{
    if (option.key == "obfs")
        return isOneOf(option.value, {"http", "tls"});
    // Only the key is checked here; the host may be any text, even an empty one.
    return option.key == "obfs-host";
}

bool v2rayAccepts(const Option &option)
{
    if (option.key == "mode")
        return isOneOf(option.value, {"websocket", "quic"});
    // A bare "mux" reads as "1" and so passes as a number.
    if (option.key == "mux")
        return morva::text::parseDecimal(option.value).has_value();
    return isOneOf(option.key, {"tls", "host", "path"});
}

// The non-empty ";"-separated items of the option text.
std::vector<std::string_view> itemsOf(std::string_view options)
{
    std::vector<std::string_view> items;
    while (true) {
        const std::size_t semicolon = options.find(';');
        const std::string_view item = options.substr(0, semicolon);
        if (!item.empty())
            items.push_back(item);
        if (semicolon == std::string_view::npos)
            return items;
        options.remove_prefix(semicolon + 1);
    }
}

Option optionOf(std::string_view item)
{
    const std::size_t equals = item.find('=');
    if (equals == std::string_view::npos)
        return {item, "1"};
    return {item.substr(0, equals), item.substr(equals + 1)};
}

std::string checkedOptions(std::string_view plugin, std::string_view options)
{
    // sing-box reads "\" as an escape, which would let an item carry a ";".
    if (options.find('\\') != std::string_view::npos)
        fail("invalid_plugin_opts");
    const bool obfs = plugin == "obfs-local";
    std::string kept;
    bool quic = false;
    bool tls = false;
    for (const std::string_view item : itemsOf(options)) {
        const Option option = optionOf(item);
        if (!(obfs ? obfsAccepts(option) : v2rayAccepts(option)))
            fail("invalid_plugin_opts");
        // Both flags are gathered over the whole list and judged after the loop, so
        // "mode=quic;tls" and "tls;mode=quic" are equally accepted.
        quic = quic || (option.key == "mode" && option.value == "quic");
        tls = tls || option.key == "tls";
        if (!kept.empty())
            kept += ';';
        // The item is kept as written, so a bare "tls" stays "tls" and does not become "tls=1".
        kept += item;
    }
    // v2ray-plugin's QUIC mode cannot run without TLS.
    if (quic && !tls)
        fail("invalid_plugin_opts");
    return kept;
}

} // namespace

std::optional<ShadowsocksPlugin> shadowsocksPlugin(std::string_view text)
{
    if (text.empty())
        return std::nullopt;
    const std::size_t semicolon = text.find(';');
    std::string name(text.substr(0, semicolon));
    // Renamed before checkedOptions runs, since that tells the two plugins apart by the name
    // "obfs-local" alone.
    if (name == "simple-obfs")
        name = "obfs-local";
    if (name != "obfs-local" && name != "v2ray-plugin")
        fail("unsupported_plugin");
    if (semicolon == std::string_view::npos)
        return ShadowsocksPlugin{std::move(name), std::nullopt};
    std::string options = checkedOptions(name, text.substr(semicolon + 1));
    return ShadowsocksPlugin{std::move(name), std::move(options)};
}

} // namespace morva::outbound
