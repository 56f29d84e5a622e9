#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

struct nlmsghdr;

namespace minzaro {

// One network interface of the kernel, as far as the connection state asks about it.
struct ConnectionLink {
    std::string_view name;
    unsigned short type = 0;  // ARPHRD_*
    unsigned flags = 0;       // IFF_*
    int index = 0;
    // Which time up with a carrier this is, as this list saw it: a link that went down
    // and came up again between two readings has another number.
    unsigned long upTerm = 0;
};

// The kernel's network interfaces, kept up to date from its link notifications: a
// reading costs one non-blocking receive while nothing changes. The list is read whole
// (an rtnetlink dump) at the first reading and whenever notifications were lost.
class ConnectionLinks {
public:
    ConnectionLinks() = default;
    ~ConnectionLinks();
    ConnectionLinks(const ConnectionLinks&) = delete;
    ConnectionLinks& operator=(const ConnectionLinks&) = delete;

    // Calls visit for every interface; throws ERasError when the list cannot be read.
    void forEach(const std::function<void(const ConnectionLink&)>& visit);

    // The socket that turns readable when a link changes: -1 until the first reading,
    // and another one after a failed reading has opened fresh sockets.
    [[nodiscard]] int notificationSocket() const { return events_; }
    // Takes the changes queued on that socket into the list, so that it is quiet again
    // until the next change. A failure is left for the next reading to report.
    void takeNotifications() noexcept;

private:
    struct Link {
        std::string name;
        unsigned short type = 0;
        unsigned flags = 0;
        unsigned long upTerm = 0;  // 0 while down
    };

    void openSockets();
    void closeSockets();
    void resync();
    [[nodiscard]] bool applyNotifications();
    void discardNotifications();
    void dump();
    void apply(const nlmsghdr* message);
    [[noreturn]] void fail(const char* what, int error);

    int events_ = -1;  // subscribed to link changes, non-blocking
    int dumps_ = -1;   // asks for the whole list
    unsigned dumpPort_ = 0;
    unsigned sequence_ = 0;
    bool synced_ = false;
    std::map<int, Link> links_;  // by interface index
    unsigned long upTerms_ = 0;
    std::vector<char> buffer_ = std::vector<char>(64 * 1024);
};

}  // namespace minzaro
