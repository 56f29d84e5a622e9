/*
 * Checks when a network link counts as a dial connection and when the desktop uses a manual proxy.
 * The first test feeds made-up names, types and flags to isDialLink; the second counts real tun
 * devices through LinuxConnectionSource; the third sets proxy keys on an in-memory backend. The
 * patterns that name further links come from the dfue setting. The define has to stand before the
 * gio headers, as gsettingsbackend.h refuses to compile without it.
 */
#define G_SETTINGS_ENABLE_BACKEND
#include <gio/gio.h>
#include <gio/gsettingsbackend.h>
#include <gtest/gtest.h>
#include <net/if.h>
// After net/if.h, for the flags that it lacks (IFF_LOWER_UP).
#include <linux/if.h>
#include <net/if_arp.h>

#include <chrono>
#include <string>
#include <thread>

#include "fakes/FakeSettings.h"
#include "platform/NetnsTun.h"
#include "platform/linux/ConnectionPatterns.h"
#include "platform/linux/LinuxConnectionSource.h"
#include "platform/linux/ProxySettings.h"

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
    // A link needs up, running and carrier together. A PPP link then counts without a pattern,
    // another type only if its name matches one in dfue. A ? stands for exactly one character, so
    // wwan? leaves out wwan10; extra spaces between patterns do not matter; and * takes in even
    // the loopback link.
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
        // dial0 matches dial* and other0 matches neither pattern, so bringing other0 up must not
        // change the count. A tun device is no PPP link and counts by its name alone.
        NetnsTun dial("dial0");
        NetnsTun other("other0");
        other.up();
        expectCount(0, "created, still down");
        dial.up();
        expectCount(1, "up and held open");
        {
            NetnsTun second("dial1");
            second.up();
            expectCount(2, "a second link up");
        }
        expectCount(1, "the second link's holder gone");
        // The source was built once and has to follow the setting as it changes, so the patterns
        // cannot be kept from the first count.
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
        // Polls until the count falls to 0 or the deadline passes; the check after it reports a
        // link that still counts.
        while (source.countDialConnections() != 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        expectCount(0, "up, but nobody holds it open");
        return failures;
    });
    if (outcome.kind == NetnsOutcome::Kind::Skipped) GTEST_SKIP() << outcome.message;
    EXPECT_EQ(outcome.kind, NetnsOutcome::Kind::Passed) << outcome.message;
}

// The desktop's proxy setting, on a settings backend of the test's own.
TEST(ConnectionSource, a_manual_proxy_with_a_host_is_a_proxy_in_use) {
    GSettingsSchemaSource* source = g_settings_schema_source_get_default();
    // Looked up first because g_settings_new_with_backend aborts the whole process when its schema
    // is missing. The lookup returns a reference of its own, which is given back below.
    GSettingsSchema* schema =
        source == nullptr ? nullptr
                          : g_settings_schema_source_lookup(source, "org.gnome.system.proxy", TRUE);
    if (schema == nullptr)
        GTEST_SKIP() << "GNOME's proxy schema is not installed (gsettings-desktop-schemas)";
    g_settings_schema_unref(schema);

    // Values live in memory only, so the user's own desktop settings are neither read nor changed.
    GSettingsBackend* backend = g_memory_settings_backend_new();
    GSettings* proxy = g_settings_new_with_backend("org.gnome.system.proxy", backend);
    GSettings* http = g_settings_new_with_backend("org.gnome.system.proxy.http", backend);
    ProxySettings desktop(backend, std::chrono::milliseconds(0));

    struct Case {
        const char* mode;
        const char* host;
        bool inUse;
    };
    // Mode and host are both needed: a host left over under "none" does not count, nor does
    // "manual" without a host.
    const Case cases[] = {
        {"none", "", false},
        {"none", "proxy.example", false},
        {"manual", "", false},
        {"manual", "proxy.example", true},
        {"auto", "proxy.example", false},
    };
    for (const Case& c : cases) {
        // mode is in the parent schema and host in its http child, so two objects are set; desktop
        // is kept across the cases and must see each change.
        g_settings_set_string(proxy, "mode", c.mode);
        g_settings_set_string(http, "host", c.host);
        EXPECT_EQ(desktop.manualHttpProxy(), c.inUse) << c.mode << " " << c.host;
    }
    g_object_unref(http);
    g_object_unref(proxy);
    g_object_unref(backend);
}

}  // namespace
}  // namespace minzaro::test
