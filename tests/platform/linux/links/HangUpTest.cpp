#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/if_tun.h>
#include <net/if.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "fakes/FakeSettings.h"
#include "fakes/TempDir.h"
#include "platform/NetnsTun.h"
#include "platform/linux/links/HangUpNetworkManager.h"
#include "platform/linux/links/LinuxHangUp.h"

namespace minzaro::test {

namespace fs = std::filesystem;

namespace {

void writeFile(const TempDir& dir, const std::string& name, const std::string& text) {
    std::ofstream(dir.path() / name) << text;
}

// A sleeping process whose command name is the given one: a copy of sleep(1) under
// that file name, so /proc/<pid>/comm reads as a running daemon of that name would.
class StandIn {
public:
    StandIn(const TempDir& dir, const std::string& commandName) {
        const auto program = dir.path() / commandName;
        fs::copy_file("/bin/sleep", program, fs::copy_options::overwrite_existing);
        fs::permissions(program, fs::perms::owner_all);
        // The pipe closes on exec: reading its end waits until the process carries
        // its new name.
        int started[2];
        if (::pipe2(started, O_CLOEXEC) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::execl(program.c_str(), "sleep", "60", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(started[1]);
        char ignored = 0;
        while (::read(started[0], &ignored, 1) < 0 && errno == EINTR) {
        }
        ::close(started[0]);
    }
    ~StandIn() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    StandIn(const StandIn&) = delete;
    StandIn& operator=(const StandIn&) = delete;

    [[nodiscard]] pid_t pid() const { return pid_; }

    // The signal that ended the process, given a few seconds to end; a process that
    // still runs then is killed and reports SIGKILL.
    [[nodiscard]] int endSignal() {
        if (pid_ <= 0) return endedBy_;
        int status = 0;
        pid_t ended = 0;
        for (int i = 0; i < 50 && (ended = ::waitpid(pid_, &status, WNOHANG)) == 0; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        if (ended == 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, &status, 0);
        }
        endedBy_ = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
        pid_ = -1;
        return endedBy_;
    }

    // Still running; an ended process is left to endSignal to collect.
    [[nodiscard]] bool running() const {
        siginfo_t info{};
        return pid_ > 0 &&
               ::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
               info.si_pid == 0;
    }

private:
    pid_t pid_ = -1;
    int endedBy_ = 0;
};

// A pppd as far as the hang-up can tell: a process named pppd that holds its link
// (a tun device, up and running) open, so that the link goes when the process goes.
// It ends on SIGTERM, or ignores it as a pppd still talking to its peer would.
class PppdWithLink {
public:
    PppdWithLink(const std::string& link, bool ignoresSigterm) {
        int ready[2];
        if (::pipe2(ready, O_CLOEXEC) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            // Only system calls here: the parent runs threads.
            ::prctl(PR_SET_NAME, "pppd");
            if (ignoresSigterm) ::signal(SIGTERM, SIG_IGN);
            const int tun = ::open("/dev/net/tun", O_RDWR);
            ifreq request{};
            std::strncpy(request.ifr_name, link.c_str(), IFNAMSIZ - 1);
            request.ifr_flags = IFF_TUN | IFF_NO_PI;
            const int control = ::socket(AF_INET, SOCK_DGRAM, 0);
            char ok = tun >= 0 && ::ioctl(tun, TUNSETIFF, &request) == 0 &&
                      ::ioctl(control, SIOCGIFFLAGS, &request) == 0;
            request.ifr_flags = static_cast<short>(request.ifr_flags | IFF_UP);
            ok = ok && ::ioctl(control, SIOCSIFFLAGS, &request) == 0;
            static_cast<void>(::write(ready[1], &ok, 1));
            for (;;)
                ::pause();
        }
        ::close(ready[1]);
        char ok = 0;
        while (::read(ready[0], &ok, 1) < 0 && errno == EINTR) {
        }
        ::close(ready[0]);
        ready_ = ok != 0;
    }
    ~PppdWithLink() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    PppdWithLink(const PppdWithLink&) = delete;
    PppdWithLink& operator=(const PppdWithLink&) = delete;

    [[nodiscard]] bool ready() const { return ready_; }
    [[nodiscard]] pid_t pid() const { return pid_; }
    [[nodiscard]] bool running() const {
        siginfo_t info{};
        return pid_ > 0 &&
               ::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
               info.si_pid == 0;
    }

private:
    pid_t pid_ = -1;
    bool ready_ = false;
};

HangUpPppd pppdIn(const TempDir& dir) {
    return HangUpPppd({(dir.path() / "{}.pid").string()});
}

}  // namespace

TEST(HangUp, pppd_is_asked_only_through_a_pid_file_naming_a_running_pppd) {
    TempDir dir;
    StandIn other(dir, "sleep");
    const struct {
        const char* pidFile;  // nullptr: no pid file
        std::string text;
    } cases[] = {
        {nullptr, ""},
        {"ppp0.pid", ""},
        {"ppp0.pid", "garbage\n"},
        {"ppp0.pid", "0\n"},
        {"ppp0.pid", "-1\n"},
        {"ppp0.pid", "1\n"},
        {"ppp0.pid", std::to_string(other.pid()) + "\n"},  // a stale file: the pid is reused
    };
    for (const auto& c : cases) {
        fs::remove(dir.path() / "ppp0.pid");
        if (c.pidFile != nullptr) writeFile(dir, c.pidFile, c.text);
        EXPECT_FALSE(pppdIn(dir).end("ppp0")) << "pid file holding \"" << c.text << "\"";
    }
    EXPECT_TRUE(other.running());
}

TEST(HangUp, pppd_of_the_link_gets_sigterm) {
    TempDir dir;
    StandIn pppd(dir, "pppd");
    writeFile(dir, "ppp0.pid", std::to_string(pppd.pid()) + "\n");
    EXPECT_FALSE(pppdIn(dir).end("ppp1"));
    EXPECT_TRUE(pppdIn(dir).end("ppp0"));
    EXPECT_EQ(pppd.endSignal(), SIGTERM);
}

TEST(HangUp, a_missing_bus_or_network_manager_is_no_error) {
    const HangUpNetworkManager manager;
    std::optional<bool> deactivated;
    EXPECT_NO_THROW(manager.deactivate("mz-absent0", [&](bool done) { deactivated = done; }));
    const QDeadlineTimer deadline(3 * HangUpNetworkManager::kCallTimeoutMs);
    while (!deactivated && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(deactivated, std::optional<bool>(false));
}

TEST(HangUp, without_dial_up_links_nothing_is_hung_up) {
    TempDir dir;
    const auto outcome = runInPrivateNetns([&] {
        FakeSettings settings;
        settings.values["dfue"] = "dfue*";
        NetnsTun other("mzother0");
        other.up();
        LinuxHangUp hangUp(settings, {false, pppdIn(dir), {}});
        if (!hangUp.dialLinks().empty()) return std::string("a link counts as dial-up");
        if (hangUp.endLinks(hangUp.dialLinks()))
            return std::string("hanging up nothing reports success");
        return std::string();
    });
    if (outcome.kind == NetnsOutcome::Kind::Skipped) GTEST_SKIP() << outcome.message;
    EXPECT_EQ(outcome.kind, NetnsOutcome::Kind::Passed) << outcome.message;
}

TEST(HangUp, ends_each_dial_up_link_that_is_up_through_its_pppd) {
    TempDir dir;
    StandIn pppd(dir, "pppd");
    writeFile(dir, "dfue0.pid", std::to_string(pppd.pid()) + "\n");
    const auto outcome = runInPrivateNetns([&] {
        std::string failures;
        FakeSettings settings;
        settings.values["dfue"] = "wwan0 dfue*";
        NetnsTun served("dfue0");
        NetnsTun unserved("dfue1");
        NetnsTun down("dfue2");
        served.up();
        unserved.up();
        LinuxHangUp hangUp(settings, {false, pppdIn(dir), {}});
        if (hangUp.dialLinks() != std::vector<std::string>{"dfue0", "dfue1"}) {
            failures += "the links counted are not dfue0 and dfue1\n";
        }
        // dfue1 has no pppd to ask: not all links were ended.
        if (hangUp.endLinks(hangUp.dialLinks()))
            failures += "a link without pppd reported as ended\n";
        return failures;
    });
    // Without a namespace nothing was hung up: the stand-in would only be killed.
    if (outcome.kind == NetnsOutcome::Kind::Skipped) GTEST_SKIP() << outcome.message;
    EXPECT_EQ(outcome.kind, NetnsOutcome::Kind::Passed) << outcome.message;
    EXPECT_EQ(pppd.endSignal(), SIGTERM);
}

TEST(HangUp, reports_success_when_every_link_was_asked_to_end) {
    TempDir dir;
    StandIn pppd(dir, "pppd");
    writeFile(dir, "dfue0.pid", std::to_string(pppd.pid()) + "\n");
    const auto outcome = runInPrivateNetns([&] {
        FakeSettings settings;
        settings.values["dfue"] = "dfue*";
        NetnsTun tun("dfue0");
        tun.up();
        LinuxHangUp hangUp(settings, {false, pppdIn(dir), {}});
        return hangUp.endLinks(hangUp.dialLinks()) ? std::string()
                                                   : std::string("the hang-up reported failure");
    });
    if (outcome.kind == NetnsOutcome::Kind::Skipped) GTEST_SKIP() << outcome.message;
    EXPECT_EQ(outcome.kind, NetnsOutcome::Kind::Passed) << outcome.message;
    EXPECT_EQ(pppd.endSignal(), SIGTERM);
}

// The hang-up says a link ended only once it went down: a pppd that ends takes its
// link along, one that ignores SIGTERM leaves it up, and the answer then says so.
TEST(HangUp, a_link_ended_through_pppd_counts_as_ended_once_it_is_down) {
    const struct {
        const char* name;
        bool ignoresSigterm;
        bool ended;
    } cases[] = {{"pppd ends", false, true}, {"pppd stays", true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        std::string skipped;
        std::string failure;
        std::optional<bool> answer;
        bool answeredAtOnce = true;
        bool stillRunning = false;
        // The link lives in this thread's namespace; the answer comes on its event loop.
        std::thread([&] {
            const ThreadNetns netns;
            if (!netns.entered()) {
                skipped = "no private network namespace (needs root)";
                return;
            }
            PppdWithLink pppd("ppp0", c.ignoresSigterm);
            if (!pppd.ready()) {
                skipped = "no tun devices (/dev/net/tun)";
                return;
            }
            writeFile(dir, "ppp0.pid", std::to_string(pppd.pid()) + "\n");
            try {
                FakeSettings settings;
                settings.values["dfue"] = "ppp*";
                LinuxHangUp hangUp(settings, {false, pppdIn(dir), {}});
                if (hangUp.dialLinks() != std::vector<std::string>{"ppp0"})
                    failure = "ppp0 does not count";
                QEventLoop loop;
                hangUp.hangUp([&](bool ended) {
                    answer = ended;
                    loop.quit();
                });
                answeredAtOnce = answer.has_value();
                QTimer::singleShot(8000, &loop, &QEventLoop::quit);
                if (!answer) loop.exec();
                stillRunning = pppd.running();
            } catch (const std::exception& e) {
                failure = e.what();
            }
        }).join();
        if (!skipped.empty()) GTEST_SKIP() << skipped;
        EXPECT_EQ(failure, "");
        EXPECT_FALSE(answeredAtOnce) << "the signal alone was taken for the link's end";
        EXPECT_EQ(answer, std::optional<bool>(c.ended));
        EXPECT_EQ(stillRunning, c.ignoresSigterm);
    }
}

}  // namespace minzaro::test
