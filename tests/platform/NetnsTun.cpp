/*
 * Gives tests a network of their own: a forked child with a private network namespace to run a
 * test body in, and a tun device that serves as a link there. The child sends its text back
 * through a pipe and its verdict as an exit code, and the parent joins both into a NetnsOutcome.
 * NetnsTun holds the link through the open descriptor fd_: writing to it makes packets arrive,
 * while packets sent out go through an ordinary UDP socket that the first send() sets up.
 */
#include "platform/NetnsTun.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <linux/if_tun.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <vector>

namespace minzaro::test {

namespace {

// Exit codes by which the child tells the parent how it ended; the parent takes a code it does not
// know for a failure.
constexpr int kPassed = 0;
constexpr int kFailed = 1;
constexpr int kSkipped = 77;

// Reads errno, so it must be called before any other call, such as close, can change it.
std::runtime_error systemError(const std::string& what) {
    return std::runtime_error(what + ": " + std::strerror(errno));
}

// A pipe may take only part of the text at once, so the rest is sent in further rounds. An error
// other than an interruption drops the remainder; the exit code still carries the verdict.
void sendAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        done += static_cast<std::size_t>(n);
    }
}

// Runs in the child: only system calls and plain C++ from here to _exit.
[[noreturn]] void childRun(int reportFd, const std::function<std::string()>& body) {
    // Stays at failed unless a branch below says otherwise, so an exception needs to set only the
    // message.
    int code = kFailed;
    std::string message;
    if (::unshare(CLONE_NEWNET) != 0) {
        code = kSkipped;
        message = std::string("no private network namespace (needs root): ") + std::strerror(errno);
    } else if (const int tun = ::open("/dev/net/tun", O_RDWR | O_CLOEXEC); tun < 0) {
        code = kSkipped;
        message = std::string("no tun devices (/dev/net/tun): ") + std::strerror(errno);
    } else {
        ::close(tun);
        try {
            message = body();
            code = message.empty() ? kPassed : kFailed;
        } catch (const std::exception& e) {
            message = std::string("exception: ") + e.what();
        } catch (...) {
            message = "unknown exception";
        }
    }
    // The text must be out before _exit, which ends the child without running exit handlers or
    // flushing stdio buffers copied from the test process.
    sendAll(reportFd, message);
    ::_exit(code);
}

}  // namespace

NetnsOutcome runInPrivateNetns(const std::function<std::string()>& body) {
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) return {NetnsOutcome::Kind::Failed, "pipe failed"};
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(report[0]);
        ::close(report[1]);
        return {NetnsOutcome::Kind::Failed, "fork failed"};
    }
    if (child == 0) {
        ::close(report[0]);
        // Does not return, so everything below runs in the parent alone.
        childRun(report[1], body);
    }
    ::close(report[1]);
    // The parent's own write end had to be closed first: while it is open, read would never report
    // the end of the text.
    std::string message;
    char chunk[512];
    for (;;) {
        const ssize_t n = ::read(report[0], chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        message.append(chunk, static_cast<std::size_t>(n));
    }
    ::close(report[0]);
    int status = 0;
    // Waiting comes after reading, as a child whose text overfills the pipe blocks until someone
    // reads it.
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // A child killed by a signal has no exit code, so it counts as failed with whatever text it
    // had sent.
    if (!WIFEXITED(status)) return {NetnsOutcome::Kind::Failed, "child died: " + message};
    switch (WEXITSTATUS(status)) {
        case kPassed:
            return {NetnsOutcome::Kind::Passed, message};
        case kSkipped:
            return {NetnsOutcome::Kind::Skipped, message};
        default:
            return {NetnsOutcome::Kind::Failed, message};
    }
}

NetnsTun::NetnsTun(std::string name) : name_(std::move(name)) {
    fd_ = ::open("/dev/net/tun", O_RDWR | O_CLOEXEC);
    if (fd_ < 0) throw systemError("open /dev/net/tun");
    ifreq request{};
    std::strncpy(request.ifr_name, name_.c_str(), IFNAMSIZ - 1);
    // Without the packet information header, reads and writes carry bare IP packets, as receive()
    // builds them.
    request.ifr_flags = IFF_TUN | IFF_NO_PI;
    if (::ioctl(fd_, TUNSETIFF, &request) != 0) {
        // The destructor does not run when a constructor throws, so the descriptor is closed here,
        // after errno has been read.
        const auto error = systemError("TUNSETIFF " + name_);
        ::close(fd_);
        throw error;
    }
}

NetnsTun::~NetnsTun() {
    if (sender_ >= 0) ::close(sender_);
    if (fd_ >= 0) ::close(fd_);
}

void NetnsTun::send(std::size_t bytes) {
    constexpr std::size_t kHeaders = 28;  // IPv4 and UDP
    if (bytes < kHeaders || bytes > 65535)
        throw std::invalid_argument("a UDP packet has 28 to 65535 bytes");
    // sender_ is set only once the address is in place, so a failed setup is tried again by the
    // next call.
    if (sender_ < 0) {
        const int control = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        if (control < 0) throw systemError("socket");
        auto address = [&](unsigned long request, const char* text) {
            ifreq ifr{};
            std::strncpy(ifr.ifr_name, name_.c_str(), IFNAMSIZ - 1);
            sockaddr_in in{};
            in.sin_family = AF_INET;
            ::inet_pton(AF_INET, text, &in.sin_addr);
            std::memcpy(&ifr.ifr_addr, &in, sizeof in);
            return ::ioctl(control, request, &ifr) == 0;
        };
        const bool done = address(SIOCSIFADDR, "10.12.0.1") && address(SIOCSIFDSTADDR, "10.12.0.2");
        const auto error = systemError("address of " + name_);
        ::close(control);
        if (!done) throw error;
        setUp(true);  // a changed address may take the link down
        sender_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        if (sender_ < 0) throw systemError("socket");
    }
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_port = htons(9);  // discard
    ::inet_pton(AF_INET, "10.12.0.2", &peer.sin_addr);
    // For 100 bytes on the link the payload is 72, as the headers take 28; at 28 it is empty.
    const std::vector<char> payload(bytes - kHeaders, 'x');
    if (::sendto(sender_, payload.data(), payload.size(), 0, reinterpret_cast<sockaddr*>(&peer),
                 sizeof peer) != static_cast<ssize_t>(payload.size()))
        throw systemError("send over " + name_);
    // What went out waits in the device for its reader; take it, as a daemon would.
    pollfd ready{fd_, POLLIN, 0};
    std::vector<unsigned char> packet(65536);
    // Waits at most a second; left unread, packets would pile up in the device's queue.
    if (::poll(&ready, 1, 1000) == 1) (void)::read(fd_, packet.data(), packet.size());
}

void NetnsTun::withoutIpv6() {
    std::ofstream("/proc/sys/net/ipv6/conf/" + name_ + "/disable_ipv6") << "1\n";
}

void NetnsTun::up() {
    setUp(true);
}

void NetnsTun::down() {
    setUp(false);
}

void NetnsTun::setUp(bool on) {
    const int control = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (control < 0) throw systemError("socket");
    ifreq request{};
    std::strncpy(request.ifr_name, name_.c_str(), IFNAMSIZ - 1);
    // The present flags are read first so that only IFF_UP changes and the others are written back
    // as they were.
    bool done = ::ioctl(control, SIOCGIFFLAGS, &request) == 0;
    if (done) {
        if (on)
            request.ifr_flags = static_cast<short>(request.ifr_flags | IFF_UP);
        else
            request.ifr_flags = static_cast<short>(request.ifr_flags & ~IFF_UP);
        done = ::ioctl(control, SIOCSIFFLAGS, &request) == 0;
    }
    const auto error = systemError("set flags of " + name_);
    ::close(control);
    if (!done) throw error;
}

void NetnsTun::receive(std::size_t bytes) {
    if (bytes < 20 || bytes > 65535)
        throw std::invalid_argument("an IPv4 packet has 20 to 65535 bytes");
    std::vector<unsigned char> packet(bytes, 0);
    packet[0] = 0x45;  // version 4, header of five words
    // The total length goes in with the high byte first: 300 bytes give 1 and 44.
    packet[2] = static_cast<unsigned char>(bytes >> 8);
    packet[3] = static_cast<unsigned char>(bytes & 0xff);
    packet[8] = 64;   // time to live
    packet[9] = 253;  // a protocol number set aside for experiments
    const unsigned char from[4] = {10, 11, 0, 2}, to[4] = {10, 11, 0, 1};
    std::memcpy(&packet[12], from, 4);
    std::memcpy(&packet[16], to, 4);
    // Each write into a tun device is one whole packet, so a short count is an error and not a
    // reason to write the rest.
    if (::write(fd_, packet.data(), packet.size()) != static_cast<ssize_t>(packet.size()))
        throw systemError("write into " + name_);
}

void NetnsTun::detach() {
    // Must come before the close, which would otherwise remove the device; fd_ becomes -1 so that
    // the destructor does not close it again.
    if (::ioctl(fd_, TUNSETPERSIST, 1) != 0) throw systemError("TUNSETPERSIST " + name_);
    ::close(fd_);
    fd_ = -1;
}

}  // namespace minzaro::test
