/*
 * Pins the names under which settings are stored, and checks that no two of them collide. One
 * table pairs constants with literal names; the first test compares them, and the second gathers
 * the table's constants and the tariff rows' names into one set.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/SettingsKeys.h"

namespace minzaro::test {
namespace {

// Users' settings files hold these names: a constant that drifts from its name
// silently drops what the user set. (The tariff rows' names are checked by the
// tariff dialog's write order.)
const std::vector<std::pair<const char*, std::string_view>> kStoredNames = {
    {keys::kStartDelay, "count"},
    {keys::kLogFileName, "datei-name"},
    {keys::kAutoSave, "a-speichern"},
    {keys::kAutoLoad, "a-laden"},
    {keys::kStartMinimized, "minimieren"},
    {keys::kJournalEntry, "tz"},
    {keys::kJournalTraffic, "tz1"},
    {keys::kBrokenJournalEntry, "tz-defekt"},
    {keys::kBrokenJournalTraffic, "tz1-defekt"},
    {keys::kBrokenWaitingEntries, "warten-defekt"},
    {keys::kTimeLimitOn, "zeit-aktiv"},
    {keys::kTrafficLimitOn, "traffic-aktiv"},
    {keys::kTimeLimitHours, "stunden"},
    {keys::kTimeLimitFunction, "schalter1"},
    {keys::kTimeLimitHangUp, "schalter2"},
    {keys::kTrafficLimitMByte, "stunden2"},
    {keys::kTrafficLimitFunction, "schalter1a"},
    {keys::kTrafficLimitHangUp, "schalter2a"},
    {keys::kConnectionInterfaces, "dfue"},
    {keys::kMeasuredInterface, "messen"},
    {keys::kWarningThresholds, "warnung"},
    {keys::kWarningMarks, "warnung-stand"},
    {keys::kBillingDay, "abrechnungstag"},
    {keys::kCountSent, "gesendet"},
    {keys::kExactTraffic, "genau"},
};

// The table spells each name out a second time, so changing a constant's text fails here; a new
// constant is covered once it has a row.
TEST(SettingsKeys, each_constant_holds_the_name_users_files_keep) {
    for (const auto& [constant, stored] : kStoredNames) {
        EXPECT_EQ(std::string_view(constant), stored);
    }
}

TEST(SettingsKeys, no_two_values_share_a_name) {
    // Holds std::string, so names are compared by their text; a set of const char* would compare
    // addresses and could miss two equal names.
    std::set<std::string> names;
    const auto add = [&names](const char* name) {
        EXPECT_TRUE(names.insert(name).second) << name << " names two values";
    };
    for (const auto& entry : kStoredNames)
        add(entry.first);
    // A name used twice, even within one row, makes insert report false.
    for (const keys::TariffRowKeys& row : keys::kTariffRows) {
        add(row.active);
        for (const char* weekday : row.weekdays)
            add(weekday);
        add(row.from);
        add(row.to);
        add(row.price);
    }
}

}  // namespace
}  // namespace minzaro::test
