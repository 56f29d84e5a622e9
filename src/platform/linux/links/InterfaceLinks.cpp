/*
 * Reads network interfaces and their byte counters from the kernel over a netlink socket.
 * forEach() asks for a dump of all links and byName() for a single one; both send through
 * request(), then receive() fills the shared buffer and handle() walks the messages in it, passing
 * each link to the visitor. The sequence number ties answers to the latest request. A visitor runs
 * inside the read, while buffer_ holds the name it is given, so it must not start another read on
 * the same object.
 */
#include "platform/linux/links/InterfaceLinks.h"

#include <linux/if_link.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace minzaro {

namespace {

// A dump is sent in chunks of at most 32 KiB; twice that leaves room.
constexpr std::size_t bufferSize = 64 * 1024;
// A kernel that does not answer within this time counts as a failed read.
constexpr int replyTimeoutMs = 1000;

// Rounds up to a multiple of 4: 9 becomes 12, while 8 stays 8. Netlink lengths leave out the
// padding, so steps between items need this.
constexpr std::uint32_t align4(std::uint32_t n) {
    return (n + 3U) & ~3U;
}

// Netlink payloads are only 4-byte aligned, while the 64-bit counters need 8:
// every structure is copied out rather than read in place.
template <typename T>
T copyOut(const char* at) {
    T value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

void readAttributes(const char* at, std::uint32_t length, LinkInfo& link) {
    bool have64 = false;
    while (length >= sizeof(rtattr)) {
        const auto attribute = copyOut<rtattr>(at);
        // A length below the header's could stop the walk from advancing, and one beyond the rest
        // would read past the message.
        if (attribute.rta_len < sizeof(rtattr) || attribute.rta_len > length) break;
        const char* payload = at + align4(sizeof(rtattr));
        const std::uint32_t payloadLength = attribute.rta_len - align4(sizeof(rtattr));
        switch (attribute.rta_type) {
            case IFLA_IFNAME:
                // The view points into the receive buffer, which the next recvmsg() overwrites.
                // For "ppp0" rta_len is 9 and the payload 5 bytes; strnlen() drops the terminator
                // and leaves 4.
                link.name = std::string_view(payload, strnlen(payload, payloadLength));
                break;
            case IFLA_ADDRESS:
                link.addrLen = payloadLength;
                break;
            case IFLA_STATS64:
                if (payloadLength >= sizeof(rtnl_link_stats64)) {
                    const auto stats = copyOut<rtnl_link_stats64>(payload);
                    link.rxBytes = stats.rx_bytes;
                    link.txBytes = stats.tx_bytes;
                    have64 = true;
                }
                break;
            case IFLA_STATS:
                // The 32-bit counters wrap at 4 GiB, so they serve only without the 64-bit ones.
                // Whichever attribute comes first, the 64-bit values win.
                if (!have64 && payloadLength >= sizeof(rtnl_link_stats)) {
                    const auto stats = copyOut<rtnl_link_stats>(payload);
                    link.rxBytes = stats.rx_bytes;
                    link.txBytes = stats.tx_bytes;
                }
                break;
            default:
                break;
        }
        const std::uint32_t step = align4(attribute.rta_len);
        // Checked before subtracting: the last item's padding may be absent, and the unsigned
        // length would wrap around.
        if (step >= length) break;
        at += step;
        length -= step;
    }
}

}  // namespace

InterfaceLinks::InterfaceLinks() : buffer_(bufferSize) {}

InterfaceLinks::~InterfaceLinks() {
    close();
}

bool InterfaceLinks::ensureOpen() {
    if (fd_ >= 0) return true;
    fd_ = ::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE);
    if (fd_ < 0) return false;
    timeval timeout{};
    timeout.tv_sec = replyTimeoutMs / 1000;
    timeout.tv_usec = (replyTimeoutMs % 1000) * 1000;
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    return true;
}

void InterfaceLinks::close() {
    if (fd_ >= 0) ::close(fd_);
    // Marks the socket as gone, so a second close() does nothing and ensureOpen() makes a new one.
    fd_ = -1;
}

bool InterfaceLinks::forEach(const Visit& visit) {
    if (!ensureOpen()) return false;
    if (request(NLM_F_REQUEST | NLM_F_DUMP, {}) && receive(visit, true)) return true;
    // Closing also discards the unread rest of a dump that broke off midway.
    close();
    return false;
}

bool InterfaceLinks::byName(std::string_view name, const Visit& visit) {
    if (name.empty() || name.size() >= 16) return false;  // IFNAMSIZ includes the terminator
    if (!ensureOpen()) return false;
    if (!request(NLM_F_REQUEST, name)) {
        close();
        return false;
    }
    // No close() here: an error answer, as for an unknown name, leaves the socket usable, and
    // receive() and handle() close it themselves on read failures and malformed messages.
    return receive(visit, false);
}

bool InterfaceLinks::request(std::uint16_t flags, std::string_view name) {
    struct {
        nlmsghdr header;
        ifinfomsg info;
        rtattr nameAttribute;
        char name[16];
    } message{};
    // The attribute counts its header, the name and a terminating zero, which the zeroed struct
    // supplies. "ppp0" gives 4 + 4 + 1 = 9, padded to 12, so the message is 32 + 12 = 44 bytes;
    // without a name only the first 32 are sent.
    const std::uint32_t attributeLength =
        name.empty() ? 0 : static_cast<std::uint32_t>(sizeof(rtattr) + name.size() + 1);
    message.header.nlmsg_len =
        static_cast<std::uint32_t>(NLMSG_LENGTH(sizeof(ifinfomsg))) + align4(attributeLength);
    message.header.nlmsg_type = RTM_GETLINK;
    message.header.nlmsg_flags = flags;
    message.header.nlmsg_seq = ++sequence_;
    message.info.ifi_family = AF_UNSPEC;
    if (!name.empty()) {
        message.nameAttribute.rta_type = IFLA_IFNAME;
        message.nameAttribute.rta_len = static_cast<unsigned short>(attributeLength);
        std::memcpy(message.name, name.data(), name.size());
    }
    sockaddr_nl kernel{};
    kernel.nl_family = AF_NETLINK;
    const auto sent = ::sendto(fd_, &message, message.header.nlmsg_len, 0,
                               reinterpret_cast<const sockaddr*>(&kernel), sizeof kernel);
    return sent == static_cast<ssize_t>(message.header.nlmsg_len);
}

bool InterfaceLinks::receive(const Visit& visit, bool dump) {
    bool done = false;
    bool found = false;
    while (!done) {
        iovec vector{buffer_.data(), buffer_.size()};
        msghdr header{};
        header.msg_iov = &vector;
        header.msg_iovlen = 1;
        const auto received = ::recvmsg(fd_, &header, 0);
        if (received < 0 && errno == EINTR) continue;
        // A timeout arrives here as an error. A truncated datagram is refused too, since its
        // missing links would go unnoticed.
        if (received <= 0 || (header.msg_flags & MSG_TRUNC) != 0) {
            close();
            return false;
        }
        if (!handle(buffer_.data(), static_cast<std::uint32_t>(received), visit, done, found)) {
            return false;
        }
        // A single request is answered by one message (or an error), not by a DONE.
        if (!dump && found) done = true;
    }
    // A dump that reached its end succeeds even with no links; a single request needs its link.
    return found || dump;
}

bool InterfaceLinks::handle(const char* message, std::uint32_t length, const Visit& visit,
                            bool& done, bool& found) {
    while (length >= sizeof(nlmsghdr)) {
        const auto header = copyOut<nlmsghdr>(message);
        if (header.nlmsg_len < sizeof(nlmsghdr) || header.nlmsg_len > length) {
            close();
            return false;
        }
        // Answers to an earlier request that timed out are passed over.
        if (header.nlmsg_seq == sequence_) {
            if (header.nlmsg_type == NLMSG_DONE) {
                done = true;
            } else if (header.nlmsg_type == NLMSG_ERROR) {
                done = true;
                const auto error = copyOut<nlmsgerr>(message + NLMSG_HDRLEN);
                // Error 0 is a plain acknowledgement; any other value is the kernel's refusal and
                // fails the read.
                if (error.error != 0) return false;
            } else if (header.nlmsg_type == RTM_NEWLINK &&
                       header.nlmsg_len >= NLMSG_LENGTH(sizeof(ifinfomsg))) {
                const auto info = copyOut<ifinfomsg>(message + NLMSG_HDRLEN);
                LinkInfo link;
                link.index = info.ifi_index;
                link.type = info.ifi_type;
                link.flags = info.ifi_flags;
                const std::uint32_t offset = NLMSG_LENGTH(sizeof(ifinfomsg));
                // The attributes begin after 16 bytes of header and 16 of ifinfomsg, at offset 32;
                // the length check above keeps the subtraction from wrapping.
                readAttributes(message + align4(offset), header.nlmsg_len - align4(offset), link);
                visit(link);
                found = true;
            }
        }
        const std::uint32_t step = align4(header.nlmsg_len);
        if (step >= length) break;
        message += step;
        length -= step;
    }
    return true;
}

}  // namespace minzaro
