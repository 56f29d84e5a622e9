/*
 * Checks the choice of which links count as a connection and which one is measured, kept in the
 * settings "dfue" and "messen". Each test reads the rows from fake settings and a fixed list of
 * links, changes the tick boxes and looks at the resulting texts or at what OK writes. Names
 * become ticks on rows, while patterns with wildcards are kept apart and survive an edit. OK
 * writes only a setting whose choice was changed in the dialog.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fakes/FakeSettings.h"
#include "tracking/ConnectionChoice.h"

namespace minzaro::test {
namespace {

struct ListedLinks : LinkCatalog {
    std::vector<LinkDescription> listed;
    std::vector<LinkDescription> links() override { return listed; }
};

// A home network on Ethernet, a phone's hotspot on Wi-Fi that NetworkManager calls
// metered, a phone's USB tethering; the mobile-broadband stick is unplugged.
struct Machine {
    // The last flag is false for the unplugged ppp0 alone. Its row still counts as present, since
    // being listed by the catalog is what decides that.
    Machine() {
        catalog.listed = {{"eth0", "Ethernet", false, false, true},
                          {"wlan0", "WLAN", false, true, true},
                          {"usb0", "Ethernet", false, false, true},
                          {"ppp0", "PPP-Einwahl", true, false, false}};
    }
    ConnectionChoiceRow& row(const std::string& name) {
        for (const auto& row : choice.rows())
            if (row->link.name == name) return *row;
        // A misspelt name ends the test with a message instead of handing out a row that does not
        // exist.
        throw std::runtime_error("no row " + name);
    }

    FakeSettings settings;
    ListedLinks catalog;
    // Built from the two members above, which therefore have to be declared first.
    ConnectionChoice choice{settings, catalog};
};

TEST(ConnectionChoice, lists_the_links_and_the_names_set_for_links_that_are_away) {
    Machine m;
    // Blanks separate the entries, and two in a row act as one. "wwan0" and "wwan1" name no listed
    // link, so they get rows of their own after the listed ones.
    m.settings.values = {{"dfue", "usb* wwan0  ppp?"}, {"messen", "wwan1"}};
    m.choice.readRows();

    struct Expected {
        const char* name;
        bool present;
        bool counted;
        bool measured;
        const char* counts;
    };
    // A tick stands for a name in the setting only; usb0 counts through its pattern with the box
    // clear. ppp0 matches "ppp?" as well, but the text gives PPP as the reason.
    const Expected expected[] = {
        {"eth0", true, false, false, "nein"},
        {"wlan0", true, false, false, "ja (getaktet)"},
        {"usb0", true, false, false, "ja (Muster usb*)"},
        {"ppp0", true, false, false, "ja (PPP)"},
        {"wwan0", false, true, false, "ja (gewählt)"},
        {"wwan1", false, false, true, "nein"},
    };
    ASSERT_EQ(m.choice.rows().size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const ConnectionChoiceRow& row = *m.choice.rows()[i];
        SCOPED_TRACE(row.link.name);
        EXPECT_EQ(row.link.name, expected[i].name);
        EXPECT_EQ(row.present, expected[i].present);
        EXPECT_EQ(row.counted.checked(), expected[i].counted);
        EXPECT_EQ(row.measured.checked(), expected[i].measured);
        EXPECT_EQ(ConnectionChoice::countsText(row), expected[i].counts);
    }
    EXPECT_EQ(m.choice.patterns(), (std::vector<std::string>{"usb*", "ppp?"}));
    EXPECT_FALSE(m.choice.automatic.checked());
}

TEST(ConnectionChoice, a_ticked_link_adds_its_name_and_hand_written_patterns_stay) {
    Machine m;
    m.settings.values = {{"dfue", "usb* wwan0 ppp?"}};
    m.choice.readRows();

    m.row("eth0").counted.setChecked(true);
    EXPECT_EQ(ConnectionChoice::countsText(m.row("eth0")), "ja (gewählt)");
    // Unticking takes the name out of the text. What remains is written with the patterns first
    // and the ticked names after them in row order, hence "usb* ppp? eth0 usb0".
    m.row("wwan0").counted.setChecked(false);
    m.row("usb0").counted.setChecked(true);  // matched by a pattern, now named as well
    EXPECT_EQ(m.choice.connectionText(), "usb* ppp? eth0 usb0");
    m.choice.okClicked();
    EXPECT_EQ(m.settings.value("dfue"), "usb* ppp? eth0 usb0");
    EXPECT_EQ(m.settings.value("messen"), "") << "automatic stays automatic";
    // The measured link was not touched, so its setting is not written at all.
    EXPECT_EQ(m.settings.writes, (std::vector<std::string>{"dfue"}));

    // Opened again, the dialog shows what it stored.
    m.choice.readRows();
    EXPECT_TRUE(m.row("eth0").counted.checked());
    EXPECT_EQ(m.choice.rows().size(), 4u) << "wwan0 is no longer named";
}

TEST(ConnectionChoice, one_link_or_automatic_is_measured) {
    Machine m;
    m.settings.values = {{"messen", "eth0"}};
    m.choice.readRows();
    EXPECT_TRUE(m.row("eth0").measured.checked());
    EXPECT_FALSE(m.choice.automatic.checked());

    // The measured boxes and "automatic" exclude one another: ticking any of them clears the one
    // ticked before.
    m.row("wlan0").measured.setChecked(true);
    EXPECT_FALSE(m.row("eth0").measured.checked());
    EXPECT_EQ(m.choice.measuredText(), "wlan0");
    m.choice.automatic.setChecked(true);
    EXPECT_FALSE(m.row("wlan0").measured.checked());
    EXPECT_EQ(m.choice.measuredText(), "");
    m.row("usb0").measured.setChecked(true);
    EXPECT_FALSE(m.choice.automatic.checked());

    m.choice.okClicked();
    EXPECT_EQ(m.settings.value("messen"), "usb0");
    EXPECT_EQ(m.settings.writes, (std::vector<std::string>{"messen"}));
}

TEST(ConnectionChoice, ok_without_a_change_leaves_a_hand_edit_made_meanwhile) {
    Machine m;
    m.settings.values = {{"dfue", "usb*"}, {"messen", "eth0"}};
    m.choice.readRows();
    // Both settings change after the rows were read. Writing back the dialog's state would replace
    // "usb* wwan0" with the older "usb*".
    m.settings.values = {{"dfue", "usb* wwan0"}, {"messen", "usb0"}};
    m.choice.okClicked();
    EXPECT_EQ(m.settings.value("dfue"), "usb* wwan0");
    EXPECT_EQ(m.settings.value("messen"), "usb0");
    EXPECT_TRUE(m.settings.writes.empty());
}

}  // namespace
}  // namespace minzaro::test
