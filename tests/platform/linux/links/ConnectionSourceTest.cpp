/*
 * Checks which network links count as dial-up connections and when the desktop's proxy setting
 * counts as a proxy in use. The link rule is tried first on made-up names, types and flags, then
 * on real tun devices in a private network namespace, where the machine's own links cannot disturb
 * the count. The proxy tests write settings with the desktop's tool into a temporary configuration
 * folder and read them back through ProxySettings. Tests skip where the namespace, the tool or its
 * schema is not to be had.
 */
#include <gtest/gtest.h>
#include <net/if.h>
// After net/if.h, for the flags that it lacks (IFF_LOWER_UP).
#include <linux/if.h>
#include <net/if_arp.h>

#include <QCoreApplication>
#include <QProcess>
#include <QStringList>
#include <chrono>
#include <string>
#include <thread>

#include "fakes/FakeSettings.h"
#include "fakes/ScopedEnv.h"
#include "fakes/TempDir.h"
#include "fakes/WaitFor.h"
#include "platform/NetnsTun.h"
#include "platform/linux/links/ConnectionPatterns.h"
#include "platform/linux/links/LinuxConnectionSource.h"
#include "platform/linux/links/ProxySettings.h"

namespace minzaro::test {
namespace {

TEST(ConnectionSource, a_running_ppp_link_or_a_link_named_in_dfue_counts) {
    constexpr unsigned up = IFF_UP, running = IFF_RUNNING, carrier = IFF_LOWER_UP;
    constexpr unsigned linkUp = up | running | carrier | unsigned{IFF_POINTOPOINT};
    struct Case {
        const char* name;
        unsigned short type;
        unsigned flags;
        const char* dfue;
        bool counts;
    };
    // A PPP link counts without being named, other types only when a pattern matches, and both
    // need up, running and carrier together: naming ppp* does not rescue a link taken down.
    // Patterns are separated by any run of spaces, and the ? in wwan? stands for one character, so
    // wwan10 does not match. Even the loopback counts once * names it.
    const Case cases[] = {
        {"ppp0", ARPHRD_PPP, linkUp, "", true},
        {"ppp0", ARPHRD_PPP, up, "", false},                     // up, no carrier yet
        {"ppp0", ARPHRD_PPP, running | carrier, "ppp*", false},  // taken down
        {"ppp0", ARPHRD_PPP, up | running, "", false},           // carrier just lost
        {"wwan0", ARPHRD_NONE, linkUp, "", false},
        {"wwan0", ARPHRD_NONE, linkUp, "wwan0 usb*", true},
        {"usb1", ARPHRD_ETHER, linkUp, "  wwan0   usb*  ", true},
        {"usb1", ARPHRD_ETHER, up | running, "wwan0 usb*", false},
        {"eth0", ARPHRD_ETHER, linkUp, "wwan0 usb*", false},
        {"wwan10", ARPHRD_NONE, linkUp, "wwan?", false},
        {"lo", ARPHRD_LOOPBACK, linkUp | unsigned{IFF_LOOPBACK}, "*", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isDialLink({c.name, c.type, c.flags}, ConnectionPatterns(c.dfue)), c.counts)
            << c.name << " with \"" << c.dfue << "\"";
}

// A tun device in a private network namespace stands in for a dial-up link.
TEST(ConnectionSource, a_kernel_link_counts_while_it_is_up_and_running) {
    // The body reports by its returned text, where an empty string means that all counts were
    // right; each wrong count adds a line, so one run shows every failing step.
    const NetnsOutcome outcome = runInPrivateNetns([]() -> std::string {
        FakeSettings settings;
        settings.values["dfue"] = "wwan0 dial*";
        LinuxConnectionSource source(settings);
        std::string failures;
        auto expectCount = [&](int expected, const char* when) {
            const int count = source.countDialConnections();
            if (count != expected)
                failures += std::string(when) + ": " + std::to_string(count) + " links, expected " +
                            std::to_string(expected) + "\n";
        };

        expectCount(0, "no links");
        NetnsTun dial("dial0");
        // Up but matched by no pattern, so it must stay out of every count below.
        NetnsTun other("other0");
        other.up();
        expectCount(0, "created, still down");
        dial.up();
        expectCount(1, "up and held open");
        {
            // The device lives only as long as this object holds it, so leaving the block takes
            // the link away without a call to down.
            NetnsTun second("dial1");
            second.up();
            expectCount(2, "a second link up");
        }
        expectCount(1, "the second link's holder gone");
        // The source was built before this change, so the count follows only if the patterns are
        // read from the settings at each asking.
        settings.values["dfue"] = "";
        expectCount(0, "no patterns set");
        settings.values["dfue"] = "wwan0 dial*";
        dial.down();
        expectCount(0, "taken down");
        dial.up();
        dial.receive(100);
        expectCount(1, "up again, traffic flowing");
        dial.detach();
        // The kernel reports a lost carrier from a work queue, a moment later.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        // The loop only waits, for two seconds at most; the expectCount after it gives the
        // verdict, so running out of time is reported as a wrong count.
        while (source.countDialConnections() != 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        expectCount(0, "up, but nobody holds it open");
        return failures;
    });
    if (outcome.kind == NetnsOutcome::Kind::Skipped) GTEST_SKIP() << outcome.message;
    EXPECT_EQ(outcome.kind, NetnsOutcome::Kind::Passed) << outcome.message;
}

// The desktop's proxy setting, changed by the desktop's own tool in a key file of the
// test's own, as a desktop without dconf keeps it.
class DesktopProxy : public ::testing::Test {
protected:
    [[nodiscard]] bool toolHasProxySchema() const {
        // Listing the keys leaves the settings' folders unmade.
        return !tool.isEmpty() && runTool({QStringLiteral("list-keys"), kSchema});
    }

    // The mode and the host are stored by two runs of the tool, so a reader can meet the new mode
    // with the old host in between. If the first run fails, the host is left as it was.
    [[nodiscard]] bool set(const char* mode, const char* host) const {
        return runTool(
                   {QStringLiteral("set"), kSchema, QStringLiteral("mode"), variantText(mode)}) &&
               runTool({QStringLiteral("set"), kSchema + QStringLiteral(".http"),
                        QStringLiteral("host"), variantText(host)});
    }

    const QString tool = ProxySettings::desktopTool();
    // The order of these members matters: the folder must exist before its path goes into the
    // environment, and, destroyed in reverse, the variables are restored before the folder is
    // removed. The tool inherits both variables, which keeps the user's real settings out of
    // reach.
    TempDir config;
    ScopedEnv configHome{"XDG_CONFIG_HOME", config.path().c_str()};
    ScopedEnv backend{"GSETTINGS_BACKEND", "keyfile"};

private:
    inline static const QString kSchema = QStringLiteral("org.gnome.system.proxy");

    // True only for a run that started, ended within 30 seconds without crashing and returned 0; a
    // tool that cannot be started makes waitForFinished return false.
    [[nodiscard]] bool runTool(const QStringList& arguments) const {
        QProcess run;
        run.setStandardErrorFile(QProcess::nullDevice());
        run.start(tool, arguments);
        return run.waitForFinished(30000) && run.exitStatus() == QProcess::NormalExit &&
               run.exitCode() == 0;
    }

    // Writes the text as a quoted GVariant string, which the tool parses. Backslashes are doubled
    // first, or those added before the quotes would be doubled as well: it's becomes 'it\'s', and
    // an empty host becomes '' and not a missing argument.
    [[nodiscard]] static QString variantText(const char* text) {
        QString quoted = QString::fromUtf8(text);
        quoted.replace(QStringLiteral("\\"), QStringLiteral("\\\\"));
        quoted.replace(QStringLiteral("'"), QStringLiteral("\\'"));
        return QStringLiteral("'") + quoted + QStringLiteral("'");
    }
};

// The event loop notices the end of each reading; the tick's asking takes it.
bool answersSoon(ProxySettings& desktop, bool expected) {
    return waitFor([&] {
        QCoreApplication::processEvents();
        return desktop.manualHttpProxy() == expected;
    });
}

TEST_F(DesktopProxy, a_manual_proxy_with_a_host_is_a_proxy_in_use_as_soon_as_it_is_set) {
    if (!toolHasProxySchema())
        GTEST_SKIP() << "gsettings or GNOME's proxy schema is missing (gsettings-desktop-schemas)";
    // The key file and its folders come with the first change.
    ProxySettings desktop;
    EXPECT_FALSE(desktop.manualHttpProxy()) << "the desktop's defaults: mode none, no host";

    struct Case {
        const char* mode;
        const char* host;
        bool inUse;
    };
    // Each row turns the answer over, so that an answer not read again shows.
    const Case cases[] = {
        {"manual", "proxy.example", true},      {"manual", "", false},
        {"manual", "it's \\ \"quoted\"", true}, {"auto", "proxy.example", false},
        {"manual", "proxy.example", true},      {"none", "proxy.example", false},
        {"manual", "proxy.example", true},
    };
    // One ProxySettings object lives through all rows, so each answer has to come from noticing
    // the change and not from a fresh start.
    for (const Case& c : cases) {
        ASSERT_TRUE(set(c.mode, c.host)) << c.mode << " " << c.host;
        EXPECT_TRUE(answersSoon(desktop, c.inUse)) << c.mode << " " << c.host;
    }

    // The first answer waits for the first reading.
    ProxySettings atStart;
    // The last row left a manual proxy set. No events are processed here, so the very first call
    // has to return the finished reading itself.
    EXPECT_TRUE(atStart.manualHttpProxy());
}

TEST_F(DesktopProxy, without_the_tool_or_its_schema_no_proxy_is_in_use) {
    if (!toolHasProxySchema())
        GTEST_SKIP() << "gsettings or GNOME's proxy schema is missing (gsettings-desktop-schemas)";
    // With a manual proxy stored, each false below can only come from the missing schema or tool,
    // not from the setting.
    ASSERT_TRUE(set("manual", "proxy.example"));
    TempDir empty;
    {
        // Both variables point to an empty folder instead of being unset, because GLib would then
        // fall back to its default data folders and find the schema there.
        ScopedEnv dataHome("XDG_DATA_HOME", empty.path().c_str());
        ScopedEnv dataDirs("XDG_DATA_DIRS", empty.path().c_str());
        ProxySettings withoutSchema;
        EXPECT_FALSE(withoutSchema.manualHttpProxy());
    }
    // A path to a file that does not exist, so starting the tool fails; the empty path after it is
    // the case where no tool was found at all.
    ProxySettings toolGone(QString::fromStdString(empty.file("gsettings")));
    EXPECT_FALSE(toolGone.manualHttpProxy());
    ProxySettings noTool{QString()};
    EXPECT_FALSE(noTool.manualHttpProxy());
}

}  // namespace
}  // namespace minzaro::test
