#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>
#include <cerrno>
#include <cstring>
#include <optional>
#include <thread>

#include "fakes/FakeSettings.h"
#include "fakes/TempDir.h"
#include "platform/MockNetworkManager.h"
#include "platform/NetnsTun.h"
#include "platform/linux/links/LinuxHangUp.h"

namespace minzaro::test {

namespace {

// Only NetworkManager can end the link here: no pppd pid file exists.
LinuxHangUp hangUpThrough(FakeSettings& settings, const TempDir& noPidFiles) {
    HangUpWays ways{true, HangUpPppd({noPidFiles.file("{}.pid")}),
                    HangUpNetworkManager(MockNetworkManager::connectionName())};
    return LinuxHangUp(settings, ways);
}

// What became of the links, once every answer has come (or its time has run out).
std::optional<bool> endedAll(const LinuxHangUp& hangUp, const std::vector<std::string>& names) {
    std::optional<bool> ended;
    static_cast<void>(hangUp.endLinks(names, [&](bool all) { ended = all; }));
    const QDeadlineTimer deadline(3 * HangUpNetworkManager::kCallTimeoutMs);
    while (!ended && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return ended;
}

}  // namespace

TEST(NetworkManagerHangUp, deactivates_the_connection_active_on_the_dial_up_link) {
    qDBusRegisterMetaType<Settings>();
    MockNetworkManager nm;
    if (!nm.missing().empty()) GTEST_SKIP() << nm.missing();
    ASSERT_TRUE(nm.failure().empty()) << nm.failure();
    const QString device = nm.addActiveDialUp(QStringLiteral("dfue0"));
    nm.addActiveDialUp(QStringLiteral("eth0"));
    ASSERT_NE(nm.activeConnectionOf(device), QStringLiteral("/"));
    ASSERT_EQ(nm.activeConnectionCount(), 2);

    FakeSettings settings;
    const TempDir noPidFiles;
    const auto hangUp = hangUpThrough(settings, noPidFiles);
    EXPECT_EQ(endedAll(hangUp, {"dfue0"}), std::optional<bool>(true));

    EXPECT_EQ(nm.activeConnectionOf(device), QStringLiteral("/"));
    EXPECT_EQ(nm.activeConnectionCount(), 1) << "the other connection stays up";
}

TEST(NetworkManagerHangUp, reports_failure_when_nothing_ended_the_link) {
    qDBusRegisterMetaType<Settings>();
    MockNetworkManager nm;
    if (!nm.missing().empty()) GTEST_SKIP() << nm.missing();
    ASSERT_TRUE(nm.failure().empty()) << nm.failure();
    const QString device = nm.addActiveDialUp(QStringLiteral("dfue0"));
    FakeSettings settings;
    const TempDir noPidFiles;
    const auto hangUp = hangUpThrough(settings, noPidFiles);

    // A link NetworkManager does not know, beside one it knows.
    EXPECT_EQ(endedAll(hangUp, {"dfue0", "ppp7"}), std::optional<bool>(false));
    EXPECT_EQ(nm.activeConnectionOf(device), QStringLiteral("/"));

    nm.addActiveDialUp(QStringLiteral("dfue1"));
    nm.refuseDeactivation();
    EXPECT_EQ(endedAll(hangUp, {"dfue1"}), std::optional<bool>(false));
    EXPECT_EQ(nm.activeConnectionCount(), 1);
}

TEST(NetworkManagerHangUp, ends_a_dial_up_link_of_the_kernel_as_the_limit_watch_does) {
    qDBusRegisterMetaType<Settings>();
    MockNetworkManager nm;
    if (!nm.missing().empty()) GTEST_SKIP() << nm.missing();
    ASSERT_TRUE(nm.failure().empty()) << nm.failure();
    const QString device = nm.addActiveDialUp(QStringLiteral("dfue0"));
    FakeSettings settings;
    settings.values["dfue"] = "dfue*";
    const TempDir noPidFiles;
    auto hangUp = hangUpThrough(settings, noPidFiles);

    // The link lives in a network namespace of one thread's own; the bus connection
    // is a socket in the file system, reached from there alike.
    std::string skipped;
    std::string error;
    bool ended = false;
    std::thread([&] {
        if (::unshare(CLONE_NEWNET) != 0) {
            skipped =
                std::string("no private network namespace (needs root): ") + std::strerror(errno);
            return;
        }
        if (const int tun = ::open("/dev/net/tun", O_RDWR | O_CLOEXEC); tun < 0) {
            skipped = std::string("no tun devices (/dev/net/tun): ") + std::strerror(errno);
            return;
        } else {
            ::close(tun);
        }
        try {
            NetnsTun link("dfue0");
            link.up();
            // The answers come on this thread's event loop.
            QEventLoop loop;
            std::optional<bool> answer;
            hangUp.hangUp([&](bool all) {
                answer = all;
                loop.quit();
            });
            if (!answer) {
                QTimer::singleShot(3 * HangUpNetworkManager::kCallTimeoutMs, &loop,
                                   &QEventLoop::quit);
                loop.exec();
            }
            ended = answer.value_or(false);
        } catch (const std::exception& e) {
            error = e.what();
        }
    }).join();
    if (!skipped.empty()) GTEST_SKIP() << skipped;
    ASSERT_TRUE(error.empty()) << error;
    EXPECT_TRUE(ended);
    EXPECT_EQ(nm.activeConnectionOf(device), QStringLiteral("/"));
}

// A NetworkManager that keeps its name on the bus but never answers (hung): the
// hang-up returns before any answer, the event loop keeps running meanwhile, and once
// the calls' time has run out the link is left to pppd (which has none here).
TEST(NetworkManagerHangUp, a_service_that_never_answers_does_not_stop_the_event_loop) {
    qDBusRegisterMetaType<Settings>();
    MockNetworkManager nm;
    if (!nm.missing().empty()) GTEST_SKIP() << nm.missing();
    ASSERT_TRUE(nm.failure().empty()) << nm.failure();
    nm.addActiveDialUp(QStringLiteral("dfue0"));
    nm.freezeService();
    FakeSettings settings;
    const TempDir noPidFiles;
    const auto hangUp = hangUpThrough(settings, noPidFiles);

    QEventLoop loop;
    std::optional<bool> ended;
    EXPECT_TRUE(hangUp.endLinks({"dfue0"}, [&](bool all) {
        ended = all;
        loop.quit();
    })) << "NetworkManager was asked";
    EXPECT_FALSE(ended) << "the hang-up waited for an answer";

    int ticks = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] { ++ticks; });
    tick.start(100);
    QTimer::singleShot(3 * HangUpNetworkManager::kCallTimeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_EQ(ended, std::optional<bool>(false));
    EXPECT_GT(ticks, 3) << "the event loop stood still while NetworkManager was asked";
}

}  // namespace minzaro::test
