#include "platform/linux/links/ConnectionLinks.h"

#include <net/if.h>
// After net/if.h, for the flags that it lacks (IFF_LOWER_UP).
#include <linux/if.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/ConnectionSource.h"

namespace minzaro {

namespace {

bool upWithCarrier(unsigned flags) {
    constexpr unsigned upAndLower = unsigned{IFF_UP} | unsigned{IFF_LOWER_UP};
    return (flags & upAndLower) == upAndLower;
}

std::string_view linkName(const nlmsghdr* message) {
    const auto* info = static_cast<const ifinfomsg*>(NLMSG_DATA(message));
    int length =
        static_cast<int>(message->nlmsg_len) - static_cast<int>(NLMSG_LENGTH(sizeof *info));
    for (const rtattr* attribute = IFLA_RTA(info); RTA_OK(attribute, length);
         attribute = RTA_NEXT(attribute, length)) {
        if (attribute->rta_type != IFLA_IFNAME) continue;
        const auto* text = static_cast<const char*>(RTA_DATA(attribute));
        return std::string_view(text, strnlen(text, RTA_PAYLOAD(attribute)));
    }
    return {};
}

// Receives one datagram; its length, or -1 with errno set. Only the kernel's count.
ssize_t receiveFromKernel(int socket, std::vector<char>& buffer, int flags) {
    for (;;) {
        iovec part{buffer.data(), buffer.size()};
        sockaddr_nl sender{};
        msghdr datagram{};
        datagram.msg_name = &sender;
        datagram.msg_namelen = sizeof sender;
        datagram.msg_iov = &part;
        datagram.msg_iovlen = 1;
        const ssize_t received = ::recvmsg(socket, &datagram, flags);
        if (received < 0 && errno == EINTR) continue;
        if (received < 0) return received;
        if ((datagram.msg_flags & MSG_TRUNC) != 0) {
            errno = EMSGSIZE;
            return -1;
        }
        if (sender.nl_pid == 0) return received;
    }
}

int netlinkSocket(int type, unsigned groups) {
    const int fd = ::socket(AF_NETLINK, type | SOCK_CLOEXEC, NETLINK_ROUTE);
    if (fd < 0) return fd;
    sockaddr_nl local{};
    local.nl_family = AF_NETLINK;
    local.nl_groups = groups;
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
        const int error = errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

}  // namespace

ConnectionLinks::~ConnectionLinks() {
    closeSockets();
}

void ConnectionLinks::forEach(const std::function<void(const ConnectionLink&)>& visit) {
    if (events_ < 0) openSockets();
    if (!synced_ || !applyNotifications()) resync();
    for (const auto& [index, link] : links_)
        visit(ConnectionLink{link.name, link.type, link.flags, index, link.upTerm});
}

void ConnectionLinks::takeNotifications() noexcept {
    if (events_ < 0) return;
    try {
        if (synced_ && applyNotifications()) return;
        // Notifications were lost: the next reading reads the whole list anew.
        synced_ = false;
        discardNotifications();
    } catch (...) {
        // fail() has closed the sockets; the next reading opens new ones and reports.
    }
}

// Empties the socket without looking at what it held; closes the sockets when even
// that fails, so that nothing is left readable.
void ConnectionLinks::discardNotifications() {
    while (receiveFromKernel(events_, buffer_, MSG_DONTWAIT) >= 0 || errno == ENOBUFS) {
    }
    if (errno == EAGAIN || errno == EWOULDBLOCK) return;
    const int error = errno;
    closeSockets();
    errno = error;
}

void ConnectionLinks::openSockets() {
    // Subscribed before the first dump, so that no change falls between the two.
    events_ = netlinkSocket(SOCK_RAW | SOCK_NONBLOCK, RTMGRP_LINK);
    if (events_ < 0) fail("subscribe", errno);
    dumps_ = netlinkSocket(SOCK_RAW, 0);
    if (dumps_ < 0) fail("socket", errno);
    sockaddr_nl local{};
    socklen_t length = sizeof local;
    if (::getsockname(dumps_, reinterpret_cast<sockaddr*>(&local), &length) != 0)
        fail("socket", errno);
    dumpPort_ = local.nl_pid;
    // The kernel answers a dump at once; the timeout only guards against a lost answer.
    const timeval timeout{1, 0};
    ::setsockopt(dumps_, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
}

void ConnectionLinks::closeSockets() {
    if (events_ >= 0) ::close(events_);
    if (dumps_ >= 0) ::close(dumps_);
    events_ = dumps_ = -1;
    synced_ = false;
}

// Notifications queued before the dump are dropped: the dump is newer than all of them.
// Those that come after it are applied in their order, each carrying the link's state
// at its sending.
void ConnectionLinks::resync() {
    synced_ = false;
    discardNotifications();
    if (events_ < 0) fail("receive", errno);
    dump();
    synced_ = true;
}

// False when the kernel dropped notifications for want of room: the list must be read anew.
bool ConnectionLinks::applyNotifications() {
    for (;;) {
        const ssize_t received = receiveFromKernel(events_, buffer_, MSG_DONTWAIT);
        if (received < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK) return true;
            if (errno == ENOBUFS) return false;
            fail("receive", errno);
        }
        auto length = static_cast<unsigned>(received);
        for (const auto* message = reinterpret_cast<const nlmsghdr*>(buffer_.data());
             NLMSG_OK(message, length); message = NLMSG_NEXT(message, length))
            apply(message);
    }
}

void ConnectionLinks::dump() {
    struct {
        nlmsghdr header;
        ifinfomsg info;
        rtattr maskAttribute;
        unsigned mask;
    } request{};
    request.header.nlmsg_len = sizeof request;
    request.header.nlmsg_type = RTM_GETLINK;
    request.header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
    request.header.nlmsg_seq = ++sequence_;
    request.info.ifi_family = AF_UNSPEC;
    // Without the counters each interface's answer is a fraction of its size.
    request.maskAttribute.rta_type = IFLA_EXT_MASK;
    request.maskAttribute.rta_len = RTA_LENGTH(sizeof request.mask);
    request.mask = RTEXT_FILTER_SKIP_STATS;

    sockaddr_nl kernel{};
    kernel.nl_family = AF_NETLINK;
    ssize_t sent = 0;
    do {
        sent = ::sendto(dumps_, &request, sizeof request, 0,
                        reinterpret_cast<const sockaddr*>(&kernel), sizeof kernel);
    } while (sent < 0 && errno == EINTR);
    if (sent < 0) fail("send", errno);

    // A link that was up before the dump and still is keeps its term: the dump only
    // reads the list anew, it saw no link go down.
    std::map<int, Link> before;
    before.swap(links_);
    auto keepTerms = [&] {
        for (auto& [index, link] : links_) {
            const auto old = before.find(index);
            if (old != before.end() && old->second.upTerm != 0 && link.upTerm != 0 &&
                old->second.name == link.name)
                link.upTerm = old->second.upTerm;
        }
    };
    for (;;) {
        const ssize_t received = receiveFromKernel(dumps_, buffer_, 0);
        if (received < 0) fail("dump", errno);
        auto length = static_cast<unsigned>(received);
        for (const auto* message = reinterpret_cast<const nlmsghdr*>(buffer_.data());
             NLMSG_OK(message, length); message = NLMSG_NEXT(message, length)) {
            // Left-overs of an earlier, abandoned dump are not ours.
            if (message->nlmsg_seq != sequence_ || message->nlmsg_pid != dumpPort_) continue;
            if (message->nlmsg_type == NLMSG_DONE) {
                keepTerms();
                return;
            }
            if (message->nlmsg_type == NLMSG_ERROR)
                fail("dump", -static_cast<const nlmsgerr*>(NLMSG_DATA(message))->error);
            apply(message);
        }
    }
}

void ConnectionLinks::apply(const nlmsghdr* message) {
    if (message->nlmsg_type != RTM_NEWLINK && message->nlmsg_type != RTM_DELLINK) return;
    if (message->nlmsg_len < NLMSG_LENGTH(sizeof(ifinfomsg))) return;
    const auto* info = static_cast<const ifinfomsg*>(NLMSG_DATA(message));
    // Bridge ports report joining and leaving their bridge in another family.
    if (info->ifi_family != AF_UNSPEC) return;
    if (message->nlmsg_type == RTM_DELLINK) {
        links_.erase(info->ifi_index);
        return;
    }
    Link& link = links_[info->ifi_index];
    const std::string_view name = linkName(message);
    // A link renamed is another link to whoever remembers it by name.
    if (link.name != name) link.upTerm = 0;
    link.name.assign(name);
    link.type = info->ifi_type;
    link.flags = info->ifi_flags;
    if (!upWithCarrier(link.flags))
        link.upTerm = 0;
    else if (link.upTerm == 0)
        link.upTerm = ++upTerms_;
}

void ConnectionLinks::fail(const char* what, int error) {
    // Fresh sockets and a fresh list at the next reading get past a broken state.
    closeSockets();
    throw ERasError(std::string("Cannot read the list of network interfaces (") + what +
                    "): " + std::strerror(error));
}

}  // namespace minzaro
