#pragma once

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <cstddef>
#include <functional>
#include <string>

namespace minzaro::test {

// How a body run in a private network namespace ended.
struct NetnsOutcome {
    enum class Kind { Passed, Failed, Skipped } kind = Kind::Failed;
    std::string message;  // why it failed or was skipped
};

// Runs body in a forked child process that has a network namespace of its own, so
// the test process's namespace stays untouched. body returns an empty text when all
// held, else what went wrong; it may throw. The outcome is Skipped (with the reason)
// where the child cannot get a namespace or a tun device (no root, no /dev/net/tun).
// The child must not touch Qt.
[[nodiscard]] NetnsOutcome runInPrivateNetns(const std::function<std::string()>& body);

// A tun device in the current network namespace: a point-to-point link that is
// running while this object holds it open, like a dial-up link while its daemon runs.
// Bytes written into it count as received on the link. Failures throw.
class NetnsTun {
public:
    explicit NetnsTun(std::string name);
    ~NetnsTun();
    NetnsTun(const NetnsTun&) = delete;
    NetnsTun& operator=(const NetnsTun&) = delete;

    void up();
    void down();
    // Sends one IPv4 packet of the given size (at least 20 bytes) in from the link.
    void receive(std::size_t bytes);
    // Sends one UDP packet of the given size (at least 28 bytes, the headers) out
    // over the link, as a program on this machine would: it counts as sent. The
    // first call gives the link an address of its own (10.12.0.1, its peer
    // 10.12.0.2), away from the one the received packets are for, so that they
    // are not answered.
    void send(std::size_t bytes);
    // Switches IPv6 off on the link before it goes up, so that the kernel sends
    // nothing of its own over it (no router solicitations, no group reports).
    void withoutIpv6();
    // Lets go of the device but keeps it: it stays up, without a carrier.
    void detach();

    [[nodiscard]] const std::string& name() const { return name_; }

private:
    void setUp(bool on);

    std::string name_;
    int fd_ = -1;
    int sender_ = -1;
};

// A network namespace of this thread alone, for as long as the object lives: the links
// the test makes are the only ones. Unlike runInPrivateNetns, Qt may run meanwhile.
class ThreadNetns {
public:
    ThreadNetns() : home_(::open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC)) {
        entered_ = home_ >= 0 && ::unshare(CLONE_NEWNET) == 0;
    }
    ~ThreadNetns() {
        if (entered_) static_cast<void>(::setns(home_, CLONE_NEWNET));
        if (home_ >= 0) ::close(home_);
    }
    ThreadNetns(const ThreadNetns&) = delete;
    ThreadNetns& operator=(const ThreadNetns&) = delete;

    [[nodiscard]] bool entered() const { return entered_; }

private:
    int home_;
    bool entered_ = false;
};

}  // namespace minzaro::test
