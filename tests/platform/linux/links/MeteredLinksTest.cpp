#include <gtest/gtest.h>
#include <unistd.h>

#include <QTest>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "fakes/FakeSettings.h"
#include "fakes/ScopedEnv.h"
#include "fakes/SettingsFileValue.h"
#include "fakes/TempDir.h"
#include "fakes/WaitFor.h"
#include "log/ProgramHome.h"
#include "platform/MockNetworkManager.h"
#include "platform/NetnsTun.h"
#include "platform/RunningProgram.h"
#include "platform/linux/links/LinuxConnectionSource.h"
#include "platform/linux/links/LinuxHangUp.h"
#include "platform/linux/links/LinuxInterfaceTable.h"
#include "platform/linux/links/LinuxLinkCatalog.h"
#include "platform/linux/links/NetworkManagerMetered.h"
#include "usage/UsageLine.h"

namespace minzaro::test {
namespace {

// NetworkManager's numbers: NMMetered and NMDeviceState.
constexpr unsigned kUnknown = 0, kYes = 1, kNo = 2, kGuessYes = 3, kGuessNo = 4;
constexpr unsigned kDisconnected = 30, kActivated = 100;

std::string skipReason() {
    if (::geteuid() != 0) return "a private network namespace needs root";
    if (::access("/dev/net/tun", R_OK | W_OK) != 0) return "no /dev/net/tun";
    return {};
}

// The follower of NetworkManager on the test's bus, counting what it reported.
struct Follower {
    Follower() : metered(MockNetworkManager::connectionName(), [this] { ++changes; }) {}

    [[nodiscard]] bool waitUntilActive(std::vector<std::string> names) {
        const std::set<std::string, std::less<>> wanted(names.begin(), names.end());
        return QTest::qWaitFor([&] { return metered.links().active == wanted; }, 10000);
    }

    unsigned changes = 0;
    NetworkManagerMetered metered;
};

std::vector<std::string> dialLinks(LinuxHangUp& hangUp) {
    auto names = hangUp.dialLinks();
    std::sort(names.begin(), names.end());
    return names;
}

TEST(MeteredLinks, a_link_counts_while_network_manager_calls_it_metered_and_activated) {
    if (const auto reason = skipReason(); !reason.empty()) GTEST_SKIP() << reason;
    MockNetworkManager nm;
    if (!nm.missing().empty()) GTEST_SKIP() << nm.missing();
    ASSERT_TRUE(nm.failure().empty()) << nm.failure();
    ThreadNetns netns;
    ASSERT_TRUE(netns.entered());

    struct Case {
        const char* link;
        unsigned metered;
        unsigned state;
        bool counts;
    };
    const Case cases[] = {
        {"wwan0", kYes, kActivated, true},       {"usb0", kGuessYes, kActivated, true},
        {"wlan0", kNo, kActivated, false},       {"enx0a", kUnknown, kActivated, false},
        {"tether0", kYes, kDisconnected, false},
    };
    std::vector<std::unique_ptr<NetnsTun>> links;
    for (const Case& c : cases) {
        links.push_back(std::make_unique<NetnsTun>(c.link));
        links.back()->up();
    }
    // A modem: its own interface is the control port, the traffic passes its IP interface.
    links.push_back(std::make_unique<NetnsTun>("wwan1"));
    links.back()->up();

    Follower follower;
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        nm.addDevice(QString::fromLatin1(c.link), c.state, c.metered);
        if (c.counts) expected.emplace_back(c.link);
    }
    const QString modem = nm.addDevice(QStringLiteral("ttyUSB2"), kActivated, kGuessYes);
    nm.setDeviceProperty(modem, QStringLiteral("IpInterface"), QStringLiteral("wwan1"));
    expected.emplace_back("wwan1");
    std::sort(expected.begin(), expected.end());
    ASSERT_TRUE(follower.waitUntilActive(expected));
    EXPECT_TRUE(follower.metered.links().metered.contains("tether0"))
        << "metered, though not counted while its connection is down";

    FakeSettings settings;
    LinuxConnectionSource source(settings, &follower.metered.links());
    LinuxHangUp hangUp(settings, {}, &follower.metered.links());
    EXPECT_EQ(source.countDialConnections(), 3);
    EXPECT_EQ(dialLinks(hangUp), expected);
    LinuxInterfaceTable table(settings, &follower.metered.links());
    InterfaceRow row;
    ASSERT_TRUE(table.readByName("usb0", row));
    EXPECT_TRUE(row.dialLink) << "the meter measures the metered link";

    // The "Verbindungen" dialog's list: every link but the loopback, with NetworkManager's word.
    LinuxLinkCatalog catalog(&follower.metered.links());
    std::map<std::string, LinkDescription> listed;
    for (const LinkDescription& link : catalog.links())
        listed[link.name] = link;
    EXPECT_EQ(listed.size(), 6u);
    EXPECT_FALSE(listed.contains("lo"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        EXPECT_EQ(listed[c.link].metered, c.metered == kYes || c.metered == kGuessYes);
        EXPECT_TRUE(listed[c.link].up);
        EXPECT_EQ(listed[c.link].kind, "Punkt-zu-Punkt");
    }

    // A name the user chose counts whatever NetworkManager says of it.
    settings.values["dfue"] = "wlan0";
    EXPECT_EQ(source.countDialConnections(), 4);
    // Without its kernel link, a metered device counts nothing.
    links.front().reset();
    // On a busy machine the kernel may tell of the link's end a moment after its holder
    // let go.
    EXPECT_TRUE(waitFor([&] { return source.countDialConnections() == 3; }));
}

TEST(MeteredLinks, a_change_while_the_link_is_up_counts_at_once_and_wakes_the_follower) {
    if (const auto reason = skipReason(); !reason.empty()) GTEST_SKIP() << reason;
    MockNetworkManager nm;
    if (!nm.missing().empty()) GTEST_SKIP() << nm.missing();
    ASSERT_TRUE(nm.failure().empty()) << nm.failure();
    ThreadNetns netns;
    ASSERT_TRUE(netns.entered());
    NetnsTun link("wlan0");
    link.up();

    Follower follower;
    const QString device = nm.addDevice(QStringLiteral("wlan0"), kActivated, kNo);
    FakeSettings settings;
    LinuxConnectionSource source(settings, &follower.metered.links());
    ASSERT_TRUE(QTest::qWaitFor([&] { return follower.metered.links().active.empty(); }));
    EXPECT_EQ(source.countDialConnections(), 0);

    // The user marks the home network's connection, a phone's hotspot, as metered.
    const unsigned before = follower.changes;
    nm.setDeviceProperty(device, QStringLiteral("Metered"), kYes);
    ASSERT_TRUE(follower.waitUntilActive({"wlan0"}));
    EXPECT_EQ(follower.changes, before + 1) << "one change, one wake-up";
    EXPECT_EQ(source.countDialConnections(), 1);

    nm.setDeviceProperty(device, QStringLiteral("State"), kDisconnected);
    ASSERT_TRUE(follower.waitUntilActive({}));
    EXPECT_EQ(source.countDialConnections(), 0);
    nm.setDeviceProperty(device, QStringLiteral("State"), kActivated);
    ASSERT_TRUE(follower.waitUntilActive({"wlan0"}));
}

// A modem's guess that wavers between yes and no while the link stays up: one
// connection, not one per change. What ends it is the link going down, or
// NetworkManager taking its connection down.
TEST(MeteredLinks, a_link_counted_as_metered_stays_counted_until_it_goes_down) {
    if (const auto reason = skipReason(); !reason.empty()) GTEST_SKIP() << reason;
    MockNetworkManager nm;
    if (!nm.missing().empty()) GTEST_SKIP() << nm.missing();
    ASSERT_TRUE(nm.failure().empty()) << nm.failure();
    ThreadNetns netns;
    ASSERT_TRUE(netns.entered());
    NetnsTun link("wwan0");
    link.up();

    Follower follower;
    const QString device = nm.addDevice(QStringLiteral("wwan0"), kActivated, kYes);
    FakeSettings settings;
    LinuxConnectionSource source(settings, &follower.metered.links());
    LinuxInterfaceTable table(settings, &follower.metered.links());
    ASSERT_TRUE(follower.waitUntilActive({"wwan0"}));
    auto saysMetered = [&](bool metered) {
        return QTest::qWaitFor(
            [&] { return follower.metered.links().metered.contains("wwan0") == metered; }, 10000);
    };

    for (int flip = 1; flip <= 20; ++flip) {
        const bool metered = flip % 2 == 0;
        nm.setDeviceProperty(device, QStringLiteral("Metered"), metered ? kYes : kGuessNo);
        ASSERT_TRUE(saysMetered(metered)) << "flip " << flip;
        ASSERT_EQ(source.countDialConnections(), 1) << "flip " << flip;
        InterfaceRow row;
        ASSERT_TRUE(table.readByName("wwan0", row));
        ASSERT_TRUE(row.dialLink) << "the meter keeps measuring it, flip " << flip;
    }

    // Down while NetworkManager says no: forgotten, also once it is up again.
    nm.setDeviceProperty(device, QStringLiteral("Metered"), kGuessNo);
    ASSERT_TRUE(saysMetered(false));
    EXPECT_EQ(source.countDialConnections(), 1);
    link.down();
    ASSERT_TRUE(follower.waitUntilActive({})) << "the hold outlived the link";
    link.up();
    QTest::qWait(300);
    EXPECT_EQ(source.countDialConnections(), 0);
    EXPECT_TRUE(follower.metered.links().active.empty());

    // Metered again, then NetworkManager takes the connection down while it says no.
    nm.setDeviceProperty(device, QStringLiteral("Metered"), kYes);
    ASSERT_TRUE(follower.waitUntilActive({"wwan0"}));
    EXPECT_EQ(source.countDialConnections(), 1);
    nm.setDeviceProperty(device, QStringLiteral("Metered"), kNo);
    ASSERT_TRUE(saysMetered(false));
    EXPECT_EQ(source.countDialConnections(), 1);
    nm.setDeviceProperty(device, QStringLiteral("State"), kDisconnected);
    ASSERT_TRUE(follower.waitUntilActive({}));
    EXPECT_EQ(source.countDialConnections(), 0);
}

TEST(MeteredLinks, network_manager_starting_late_or_stopping_is_followed) {
    if (const auto reason = skipReason(); !reason.empty()) GTEST_SKIP() << reason;
    MockNetworkManager nm(MockNetworkManager::Start::Later);
    if (!nm.missing().empty()) GTEST_SKIP() << nm.missing();
    ASSERT_TRUE(nm.failure().empty()) << nm.failure();
    ThreadNetns netns;
    ASSERT_TRUE(netns.entered());
    NetnsTun wwan("wwan0");
    wwan.up();
    NetnsTun dial("dial0");
    dial.up();

    // Without NetworkManager, links count as they always did.
    Follower follower;
    FakeSettings settings;
    settings.values["dfue"] = "dial*";
    LinuxConnectionSource source(settings, &follower.metered.links());
    QTest::qWait(200);
    EXPECT_EQ(source.countDialConnections(), 1);
    EXPECT_EQ(follower.changes, 0u);

    nm.startService();
    ASSERT_TRUE(nm.failure().empty()) << nm.failure();
    nm.addDevice(QStringLiteral("wwan0"), kActivated, kYes);
    ASSERT_TRUE(follower.waitUntilActive({"wwan0"}));
    EXPECT_EQ(source.countDialConnections(), 2);

    nm.stopService();
    ASSERT_TRUE(nm.failure().empty()) << nm.failure();
    ASSERT_TRUE(follower.waitUntilActive({})) << "a stopped NetworkManager leaves nothing metered";
    EXPECT_EQ(source.countDialConnections(), 1);
}

// A new user's first start, with nothing prepared, on a machine whose NetworkManager
// calls the mobile-broadband link metered: the connection is tracked without a setting.
TEST(EndToEnd, a_new_users_first_metered_connection_is_tracked_without_a_setting) {
    MockNetworkManager nm;
    if (!nm.missing().empty()) GTEST_SKIP() << nm.missing();
    ASSERT_TRUE(nm.failure().empty()) << nm.failure();
    nm.addDevice(QStringLiteral("wwan0"), kActivated, kYes);
    const TempDir home;
    const std::filesystem::path conf = home.path() / "traskel" / "minzaro.conf";
    const ScopedEnv bus("DBUS_SYSTEM_BUS_ADDRESS", nm.address().toUtf8().constData());

    const NetnsOutcome outcome = runInPrivateNetns([&]() -> std::string {
        RunningProgram program(home.path());
        auto journal = [&] { return settingsFileValue(conf.string(), "tz"); };
        std::this_thread::sleep_for(std::chrono::seconds(1));
        {
            NetnsTun wwan("wwan0");
            wwan.up();
            if (!waitFor([&] { return journal().size() > 22; }))
                return "the connection was not tracked: tz=" + journal();
        }
        // The link gone, the connection is closed into the log's list.
        if (!waitFor([&] { return journal() == "-"; }))
            return "the connection was not closed: tz=" + journal();
        return {};
    });
    if (outcome.kind == NetnsOutcome::Kind::Skipped) GTEST_SKIP() << outcome.message;
    EXPECT_EQ(outcome.kind, NetnsOutcome::Kind::Passed) << outcome.message;
}

// The real program beside a modem whose metered guess wavers every 150 ms while data
// come in at about 26 KByte a second, counting exactly: one log line, whose traffic is
// what the link's counters say it received.
TEST(EndToEnd, a_wavering_metered_guess_is_one_connection_with_the_links_own_traffic) {
    if (const auto reason = skipReason(); !reason.empty()) GTEST_SKIP() << reason;
    MockNetworkManager nm;
    if (!nm.missing().empty()) GTEST_SKIP() << nm.missing();
    ASSERT_TRUE(nm.failure().empty()) << nm.failure();
    const QString device = nm.addDevice(QStringLiteral("wwan0"), kActivated, kYes);
    Home home;
    std::ofstream(home.log).close();
    home.settings();
    std::ofstream(home.conf, std::ios::app) << "genau=1\n";
    const ScopedEnv bus("DBUS_SYSTEM_BUS_ADDRESS", nm.address().toUtf8().constData());
    ThreadNetns netns;
    ASSERT_TRUE(netns.entered());

    RunningProgram program(home.dir);
    std::uint64_t received = 0;
    {
        NetnsTun wwan("wwan0");
        wwan.withoutIpv6();
        wwan.up();
        ASSERT_TRUE(waitFor([&] { return holdsConnection(home.journal()); }))
            << "not tracked: " << readBytes(home.conf);
        const std::string journal = home.journal();
        // The meter takes the new link's counters as its base at its next sample.
        std::this_thread::sleep_for(1100ms);
        for (int flip = 1; flip <= 20; ++flip) {
            nm.setDeviceProperty(device, QStringLiteral("Metered"),
                                 flip % 2 == 0 ? kYes : kGuessNo);
            for (int packet = 0; packet < 4; ++packet)
                wwan.receive(1000);
            std::this_thread::sleep_for(150ms);
        }
        // One more second, so that the meter's last sample has seen every byte.
        std::this_thread::sleep_for(1200ms);
        EXPECT_EQ(home.journal().substr(0, 21), journal.substr(0, 21))
            << "the connection began again";
        LinuxInterfaceTable table;
        InterfaceRow row;
        ASSERT_TRUE(table.readByName("wwan0", row));
        received = row.inOctets;
    }
    ASSERT_TRUE(waitFor([&] { return home.journal() == "-" && !home.logLines().empty(); }))
        << "not closed: " << readBytes(home.conf);
    const auto lines = home.logLines();
    ASSERT_EQ(lines.size(), 1u) << testing::PrintToString(lines);
    EXPECT_EQ(received, 80u * 1000u);
    const long double logged = usageLineOf(lines[0]).bytes;
    EXPECT_NEAR(static_cast<double>(logged), static_cast<double>(received), received * 0.01)
        << lines[0];
}

}  // namespace
}  // namespace minzaro::test
