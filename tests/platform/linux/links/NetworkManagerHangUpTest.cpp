#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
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
    EXPECT_TRUE(hangUp.endLinks({"dfue0"}));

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
    EXPECT_FALSE(hangUp.endLinks({"dfue0", "ppp7"}));
    EXPECT_EQ(nm.activeConnectionOf(device), QStringLiteral("/"));

    nm.addActiveDialUp(QStringLiteral("dfue1"));
    nm.refuseDeactivation();
    EXPECT_FALSE(hangUp.endLinks({"dfue1"}));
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
            ended = hangUp.hangUp();
        } catch (const std::exception& e) {
            error = e.what();
        }
    }).join();
    if (!skipped.empty()) GTEST_SKIP() << skipped;
    ASSERT_TRUE(error.empty()) << error;
    EXPECT_TRUE(ended);
    EXPECT_EQ(nm.activeConnectionOf(device), QStringLiteral("/"));
}

}  // namespace minzaro::test
