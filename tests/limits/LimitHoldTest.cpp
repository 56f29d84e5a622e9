#include <gtest/gtest.h>

#include <QDBusMetaType>
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "fakes/FakeConnection.h"
#include "fakes/FakeDevices.h"
#include "fakes/FakeSettings.h"
#include "fakes/TempDir.h"
#include "platform/MockNetworkManager.h"
#include "platform/NetnsTun.h"
#include "platform/linux/desktop/LinuxClock.h"
#include "platform/linux/links/LinuxHangUp.h"
#include "tracking/HandlerGuard.h"
#include "tracking/Program.h"
#include "ui/LiveProgram.h"
#include "ui/RecordingUserInterface.h"
#include "ui/ticks/MainTimers.h"

namespace minzaro::test {

namespace {

using namespace std::chrono_literals;

// The whole program on the real event loop and its real boxes, hanging up through a
// NetworkManager of the test's own bus; its links are tun devices of the test's network
// namespace, and the test tells the program when one came or went, as the kernel would.
struct HangingUpProgram : FakeDevices<RecordingUserInterface> {
    HangingUpProgram() {
        settings.values = {{"stunden2", "1"},
                           {"schalter1a", "1"},
                           {"traffic-aktiv", "1"},
                           {"schalter2", "1"},
                           {"dfue", "dfue*"}};
        program.tracker.form.logLines.assign(
            {"17.12.2026   09:00:00   10:00:00   00:10 2.00 MByte"});
    }
    void start() {
        program.start();
        timers.start();
    }
    void setDialConnections(int count) {
        connection.dialConnections = count;
        timers.requestTick();
    }

    TempDir noPidFiles;
    LinuxClock clock;
    FakeSettings settings;
    FakeConnection connection;
    LinuxHangUp lineHangUp{settings,
                           {true, HangUpPppd({noPidFiles.file("{}.pid")}),
                            HangUpNetworkManager(MockNetworkManager::connectionName())}};
    Services services{clock, settings, connection, interfaces, lineHangUp, sound, ui};
    Program program{services};
    HandlerGuard guard{ui};
    ui::MainTimers timers{program, guard};
};

// Why the platform cannot run these tests, or empty.
std::string platformMissing(const MockNetworkManager& nm, const ThreadNetns& netns) {
    if (!nm.missing().empty()) return nm.missing();
    if (!netns.entered()) return "no private network namespace (needs root)";
    return {};
}

}  // namespace

// The traffic limit is over at start with a connection up. The box waits for
// NetworkManager's answer and says what it was.
TEST(LimitHoldsOnTheBus, the_limits_message_says_what_network_manager_answered) {
    const struct {
        const char* name;
        std::function<void(MockNetworkManager&)> manager;
        const char* text;
    } cases[] = {
        {"ends it", [](MockNetworkManager&) {},
         "Deine Traffic ist erreicht und die Verbindung wurde getrennt."},
        {"refuses", [](MockNetworkManager& nm) { nm.refuseDeactivation(); },
         "Deine Traffic ist erreicht. Die Verbindung konnte nicht getrennt werden."},
        {"never answers", [](MockNetworkManager& nm) { nm.freezeService(); },
         "Deine Traffic ist erreicht. Die Verbindung konnte nicht getrennt werden."},
    };
    qDBusRegisterMetaType<Settings>();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MockNetworkManager nm;
        const ThreadNetns netns;
        if (const std::string missing = platformMissing(nm, netns); !missing.empty())
            GTEST_SKIP() << missing;
        ASSERT_TRUE(nm.failure().empty()) << nm.failure();
        NetnsTun link("dfue0");
        link.up();
        const QString device = nm.addActiveDialUp(QStringLiteral("dfue0"));
        c.manager(nm);

        HangingUpProgram p;
        p.connection.dialConnections = 1;
        p.start();
        std::vector<std::string> texts;
        // A box runs its own event loop: the user's steps run inside it.
        UserScript user;
        user.then([] { return openBoxes().size() == 1; },
                  [&] {
                      texts = p.ui.texts;
                      answerTopBox();
                  })
            .then([] { return openBoxes().empty(); });
        ASSERT_TRUE(user.run(10s));
        EXPECT_EQ(texts, std::vector<std::string>{c.text});
    }
}

// Left open, the limit's box stops nothing: the user's next connection, while the total
// is still over the limit, is ended again at once, and no second box comes.
TEST(LimitHoldsOnTheBus, a_second_connection_is_ended_while_the_box_stays_open) {
    qDBusRegisterMetaType<Settings>();
    MockNetworkManager nm;
    const ThreadNetns netns;
    if (const std::string missing = platformMissing(nm, netns); !missing.empty())
        GTEST_SKIP() << missing;
    ASSERT_TRUE(nm.failure().empty()) << nm.failure();
    auto first = std::make_unique<NetnsTun>("dfue0");
    first->up();
    const QString firstDevice = nm.addActiveDialUp(QStringLiteral("dfue0"));

    HangingUpProgram p;
    p.connection.dialConnections = 1;
    p.start();
    bool firstEnded = false;
    std::unique_ptr<NetnsTun> second;
    QString secondDevice;
    std::chrono::steady_clock::time_point connected;
    std::chrono::steady_clock::duration took{};
    std::size_t boxesWhenEnded = 0;
    std::vector<std::string> textsWhenEnded;
    std::string panel;
    const auto& state = p.program.tracker.state;
    // Every step runs inside the limit's box, which stays open until the last.
    UserScript user;
    user.then([] { return openBoxes().size() == 1; },
              [&] {
                  firstEnded = nm.activeConnectionOf(firstDevice) == QStringLiteral("/");
                  // NetworkManager took the link down; the program sees it go.
                  first.reset();
                  p.setDialConnections(0);
              })
        .then([&] { return !state.entryOpen; },
              [&] {
                  // The user connects again over another modem.
                  second = std::make_unique<NetnsTun>("dfue1");
                  second->up();
                  secondDevice = nm.addActiveDialUp(QStringLiteral("dfue1"));
                  p.setDialConnections(1);
                  connected = std::chrono::steady_clock::now();
              })
        .then([&] { return nm.activeConnectionOf(secondDevice) == QStringLiteral("/"); },
              [&] {
                  took = std::chrono::steady_clock::now() - connected;
                  boxesWhenEnded = openBoxes().size();
                  textsWhenEnded = p.ui.texts;
              })
        // Its answer shows in the status bar, not in a box.
        .then([&] { return !p.program.tracker.watch.holdText().empty(); },
              [&] {
                  panel = p.program.tracker.form.statusBar.panel(1);
                  answerTopBox();
              })
        .then([] { return openBoxes().empty(); });
    ASSERT_TRUE(user.run(20s));

    EXPECT_TRUE(firstEnded);
    EXPECT_LT(took, 3s) << "the second connection was not ended at once";
    EXPECT_EQ(boxesWhenEnded, 1u) << "the limit's box stays, and no second one came";
    EXPECT_EQ(textsWhenEnded, std::vector<std::string>{
                                  "Deine Traffic ist erreicht und die Verbindung wurde getrennt."});
    EXPECT_EQ(panel.rfind("Trafficlimit erreicht: Verbindung um ", 0), 0u) << panel;
}

}  // namespace minzaro::test
