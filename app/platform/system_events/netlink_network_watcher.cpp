#include "platform/system_events/netlink_network_watcher.h"

#include <arpa/inet.h>
#include <cerrno>
#include <linux/if_addr.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <net/if.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <map>
#include <optional>
#include <set>

namespace morva {

namespace {

constexpr std::size_t kReceiveBuffer = 32 * 1024;

using Seen = std::map<std::string, NetlinkNetworkWatcher::Known>;

struct Entry {
    bool added = false; // a NEW message; DEL otherwise
    bool route = false;
    int interfaceIndex = 0;
    std::string key;
};

std::string addressText(int family, const void *bytes)
{
    std::array<char, INET6_ADDRSTRLEN> text{};
    if (!::inet_ntop(family, bytes, text.data(), text.size()))
        return {};
    return text.data();
}

// The attributes of a route or address message, by type.
template <typename Header>
std::array<const rtattr *, 32> attributesOf(const nlmsghdr *message, const Header *header, int headerSize)
{
    std::array<const rtattr *, 32> found{};
    int length = static_cast<int>(message->nlmsg_len) - NLMSG_LENGTH(headerSize);
    for (auto *attribute
         = reinterpret_cast<const rtattr *>(reinterpret_cast<const char *>(header) + NLMSG_ALIGN(headerSize));
         RTA_OK(attribute, length); attribute = RTA_NEXT(attribute, length)) {
        if (attribute->rta_type < found.size())
            found[attribute->rta_type] = attribute;
    }
    return found;
}

std::optional<Entry> routeEntry(const nlmsghdr *message)
{
    if (message->nlmsg_len < NLMSG_LENGTH(sizeof(rtmsg)))
        return std::nullopt;
    const auto *route = static_cast<const rtmsg *>(NLMSG_DATA(message));
    const auto attributes = attributesOf(message, route, sizeof(rtmsg));
    std::uint32_t table = route->rtm_table;
    if (attributes[RTA_TABLE] && RTA_PAYLOAD(attributes[RTA_TABLE]) >= sizeof(std::uint32_t))
        std::memcpy(&table, RTA_DATA(attributes[RTA_TABLE]), sizeof table);
    // Only the default routes of the main table: the tunnel's own routes live in
    // a table of their own, and the rest does not decide the way out.
    if (route->rtm_dst_len != 0 || table != RT_TABLE_MAIN || route->rtm_type != RTN_UNICAST)
        return std::nullopt;
    Entry entry;
    entry.added = message->nlmsg_type == RTM_NEWROUTE;
    entry.route = true;
    if (attributes[RTA_OIF] && RTA_PAYLOAD(attributes[RTA_OIF]) >= sizeof(int))
        std::memcpy(&entry.interfaceIndex, RTA_DATA(attributes[RTA_OIF]), sizeof(int));
    std::uint32_t priority = 0;
    if (attributes[RTA_PRIORITY] && RTA_PAYLOAD(attributes[RTA_PRIORITY]) >= sizeof priority)
        std::memcpy(&priority, RTA_DATA(attributes[RTA_PRIORITY]), sizeof priority);
    const std::string gateway
        = attributes[RTA_GATEWAY] ? addressText(route->rtm_family, RTA_DATA(attributes[RTA_GATEWAY])) : std::string();
    entry.key = "route " + std::to_string(route->rtm_family) + " via " + gateway + " dev "
        + std::to_string(entry.interfaceIndex) + " metric " + std::to_string(priority);
    return entry;
}

std::optional<Entry> addressEntry(const nlmsghdr *message)
{
    if (message->nlmsg_len < NLMSG_LENGTH(sizeof(ifaddrmsg)))
        return std::nullopt;
    const auto *address = static_cast<const ifaddrmsg *>(NLMSG_DATA(message));
    const auto attributes = attributesOf(message, address, sizeof(ifaddrmsg));
    std::uint32_t flags = address->ifa_flags;
    if (attributes[IFA_FLAGS] && RTA_PAYLOAD(attributes[IFA_FLAGS]) >= sizeof flags)
        std::memcpy(&flags, RTA_DATA(attributes[IFA_FLAGS]), sizeof flags);
    // Loopback's addresses are of host scope; link-local ones never lead out.
    if (address->ifa_scope >= RT_SCOPE_LINK || (flags & IFA_F_TEMPORARY) != 0)
        return std::nullopt;
    const rtattr *local = attributes[IFA_LOCAL] ? attributes[IFA_LOCAL] : attributes[IFA_ADDRESS];
    if (!local)
        return std::nullopt;
    Entry entry;
    entry.added = message->nlmsg_type == RTM_NEWADDR;
    entry.interfaceIndex = static_cast<int>(address->ifa_index);
    entry.key = "address " + addressText(address->ifa_family, RTA_DATA(local)) + "/"
        + std::to_string(address->ifa_prefixlen) + " dev " + std::to_string(entry.interfaceIndex);
    return entry;
}

// Whether an interface that is there now is the tunnel's. An interface that is
// gone has nothing to add.
enum class Interface { present, tunnel, gone };

Interface interfaceKind(int index)
{
    if (index == 0)
        return Interface::present; // a route without a device (unreachable, blackhole)
    std::array<char, IF_NAMESIZE> name{};
    if (!::if_indextoname(static_cast<unsigned>(index), name.data()))
        return Interface::gone;
    return std::strcmp(name.data(), kTunInterface) == 0 ? Interface::tunnel : Interface::present;
}

// A link's state: up and with a carrier, or not. Its routes go with it when it
// is taken down or removed, and the kernel says nothing of those (IPv4), so they
// are dropped here.
void applyLink(const nlmsghdr *message, Seen &seen)
{
    if (message->nlmsg_len < NLMSG_LENGTH(sizeof(ifinfomsg)))
        return;
    const auto *link = static_cast<const ifinfomsg *>(NLMSG_DATA(message));
    const int index = link->ifi_index;
    const std::string prefix = "link " + std::to_string(index) + " ";
    const bool present = message->nlmsg_type == RTM_NEWLINK;
    const bool up = present && (link->ifi_flags & IFF_UP) != 0;
    const bool carrier = up && (link->ifi_flags & IFF_RUNNING) != 0;
    std::erase_if(seen, [&](const auto &item) {
        return item.first.starts_with(prefix) || (!up && item.second.route && item.second.interfaceIndex == index);
    });
    if (present && interfaceKind(index) == Interface::present)
        seen[prefix + (carrier ? "running" : "down")] = NetlinkNetworkWatcher::Known{false, index};
}

// Applies one message to `seen`.
void apply(const nlmsghdr *message, Seen &seen)
{
    std::optional<Entry> entry;
    switch (message->nlmsg_type) {
    case RTM_NEWLINK:
    case RTM_DELLINK: applyLink(message, seen); return;
    case RTM_NEWROUTE:
    case RTM_DELROUTE: entry = routeEntry(message); break;
    case RTM_NEWADDR:
    case RTM_DELADDR: entry = addressEntry(message); break;
    default: return;
    }
    if (!entry)
        return;
    if (!entry->added) {
        seen.erase(entry->key);
        return;
    }
    // The tunnel's entries never count; one for an interface already gone is
    // followed by its removal, which then finds nothing.
    if (interfaceKind(entry->interfaceIndex) == Interface::present)
        seen[entry->key] = NetlinkNetworkWatcher::Known{entry->route, entry->interfaceIndex};
}

// Applies every message of a datagram.
void applyAll(const char *bytes, ssize_t length, Seen &seen, bool *done = nullptr)
{
    int remaining = static_cast<int>(length);
    for (auto *message = reinterpret_cast<const nlmsghdr *>(bytes); NLMSG_OK(message, remaining);
         message = NLMSG_NEXT(message, remaining)) {
        if (message->nlmsg_type == NLMSG_DONE || message->nlmsg_type == NLMSG_ERROR) {
            if (done)
                *done = true;
            break;
        }
        apply(message, seen);
    }
}

// The way out: the default routes, and the addresses of the interfaces they use.
std::set<std::string> wayOut(const Seen &seen)
{
    std::set<int> interfaces;
    for (const auto &[key, known] : seen) {
        if (known.route)
            interfaces.insert(known.interfaceIndex);
    }
    std::set<std::string> view;
    for (const auto &[key, known] : seen) {
        if (known.route || interfaces.count(known.interfaceIndex) > 0)
            view.insert(key);
    }
    return view;
}

int openRouteSocket(unsigned groups, int extraFlags)
{
    const int fd = ::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC | extraFlags, NETLINK_ROUTE);
    if (fd < 0)
        return -1;
    sockaddr_nl local{};
    local.nl_family = AF_NETLINK;
    local.nl_groups = groups;
    if (::bind(fd, reinterpret_cast<const sockaddr *>(&local), sizeof local) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// What is there now: one dump each of the links, addresses and routes, read on a
// socket of their own with a time limit, so that the kernel's answer and its
// announcements never mix.
void readCurrent(Seen &seen)
{
    const int fd = openRouteSocket(0, 0);
    if (fd < 0)
        return;
    const timeval limit{1, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    std::array<char, kReceiveBuffer> buffer{};
    for (const std::uint16_t type :
         {std::uint16_t(RTM_GETLINK), std::uint16_t(RTM_GETADDR), std::uint16_t(RTM_GETROUTE)}) {
        struct {
            nlmsghdr header;
            rtgenmsg body;
        } request{};
        request.header.nlmsg_len = NLMSG_LENGTH(sizeof(rtgenmsg));
        request.header.nlmsg_type = type;
        request.header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
        request.header.nlmsg_seq = type;
        request.body.rtgen_family = AF_UNSPEC;
        if (::send(fd, &request, request.header.nlmsg_len, 0) < 0)
            break;
        bool done = false;
        while (!done) {
            const ssize_t got = ::recv(fd, buffer.data(), buffer.size(), 0);
            if (got <= 0)
                break;
            applyAll(buffer.data(), got, seen, &done);
        }
    }
    ::close(fd);
}

} // namespace

NetlinkNetworkWatcher::NetlinkNetworkWatcher(QObject *parent) : NetworkWatcher(parent)
{
    // Subscribed before the dump, so that nothing between the two is missed; a
    // change already in the dump is then only an insert that finds its entry.
    m_fd = openRouteSocket(
        RTMGRP_LINK | RTMGRP_IPV4_ROUTE | RTMGRP_IPV6_ROUTE | RTMGRP_IPV4_IFADDR | RTMGRP_IPV6_IFADDR, SOCK_NONBLOCK);
    if (m_fd < 0) {
        qWarning("MorvaVPN: no routing netlink socket (%s); changes of network go unnoticed", std::strerror(errno));
        return;
    }
    readCurrent(m_seen);
    m_notifier = std::make_unique<QSocketNotifier>(m_fd, QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &NetlinkNetworkWatcher::_onReadable);
}

NetlinkNetworkWatcher::~NetlinkNetworkWatcher()
{
    m_notifier.reset();
    if (m_fd >= 0)
        ::close(m_fd);
}

void NetlinkNetworkWatcher::_onReadable()
{
    std::array<char, kReceiveBuffer> buffer{};
    const std::set<std::string> before = wayOut(m_seen);
    for (;;) {
        const ssize_t got = ::recv(m_fd, buffer.data(), buffer.size(), 0);
        if (got > 0) {
            applyAll(buffer.data(), got, m_seen);
            continue;
        }
        if (got < 0 && errno == EINTR)
            continue;
        // The kernel dropped messages it could not queue: the picture is read again.
        if (got < 0 && errno == ENOBUFS) {
            m_seen.clear();
            readCurrent(m_seen);
            continue;
        }
        break; // EAGAIN: all read
    }
    if (wayOut(m_seen) != before)
        emit changed();
}

} // namespace morva
