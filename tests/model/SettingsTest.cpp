/*
 * Checks how settings are kept as text in a store and read back through typed rows. The first test
 * pins the table of names, forms and fallbacks; the others write or plant a raw value in a
 * FakeSettings and look at what comes back. read hides an absent value behind its fallback, while
 * find reports it as absent; readFlag and findFlag split the same way for switches. Reading must
 * leave the store as it was.
 */
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "fakes/FakeSettings.h"
#include "log/BillingPeriod.h"
#include "model/NumberReading.h"
#include "platform/SettingsAccess.h"

namespace minzaro::test {
namespace {

using settings::StoredForm;

// What users' files hold: each setting's name, the form of its value, and what holds
// while the file has none. A row that drifts reads old files differently.
TEST(SettingsTable, each_setting_keeps_its_name_form_and_fallback) {
    struct Row {
        const char* key;
        StoredForm form;
        const char* fallback;
    };
    // Rows are compared with kAll by index, so order counts as well as content: a setting added to
    // kAll needs its row here at the same place. Fallbacks are written as stored text, so a switch
    // that is off says "0".
    const std::vector<Row> expected = {
        {"count", StoredForm::Number, "30"},
        {"datei-name", StoredForm::Text, ""},
        {"a-speichern", StoredForm::Flag, "0"},
        {"a-laden", StoredForm::Flag, "0"},
        {"minimieren", StoredForm::Flag, "0"},
        {"tz", StoredForm::Text, ""},
        {"tz1", StoredForm::Text, ""},
        {"tz-defekt", StoredForm::Text, ""},
        {"tz1-defekt", StoredForm::Text, ""},
        {"warten", StoredForm::Entries, ""},
        {"warten-defekt", StoredForm::Entries, ""},
        {"zeit-aktiv", StoredForm::Flag, "0"},
        {"traffic-aktiv", StoredForm::Flag, "0"},
        {"stunden", StoredForm::Number, ""},
        {"schalter1", StoredForm::Flag, "0"},
        {"schalter2", StoredForm::Flag, "0"},
        {"stunden2", StoredForm::Number, ""},
        {"schalter1a", StoredForm::Flag, "0"},
        {"schalter2a", StoredForm::Flag, "0"},
        {"dfue", StoredForm::Words, ""},
        {"messen", StoredForm::Text, ""},
        {"warnung", StoredForm::Words, "80 90"},
        {"warnung-stand", StoredForm::Text, ""},
        {"abrechnungstag", StoredForm::Number, ""},
        {"gesendet", StoredForm::Flag, "0"},
        {"genau", StoredForm::Flag, "0"},
        {"datei-anhang", StoredForm::Text, ""},
    };
    // Fatal when the counts differ, since the loop below uses one index for both lists.
    ASSERT_EQ(settings::kAll.size(), expected.size());
    std::set<std::string> keys;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const settings::SettingRow& row = settings::kAll.at(i);
        SCOPED_TRACE(expected[i].key);
        EXPECT_STREQ(row.key, expected[i].key);
        EXPECT_EQ(row.form, expected[i].form);
        EXPECT_STREQ(row.fallback, expected[i].fallback);
        EXPECT_TRUE(keys.insert(row.key).second) << "two settings share a name";
    }
    // The tariff rows' names share the file with the table's.
    for (const settings::TariffRowKeys& row : settings::kTariffRows) {
        // The set still holds the table's names, so this catches a tariff name that repeats one of
        // them as well as one repeated among the rows.
        for (const char* key : {row.active, row.from, row.to, row.price})
            EXPECT_TRUE(keys.insert(key).second) << key << " names two values";
        for (const char* weekday : row.weekdays)
            EXPECT_TRUE(keys.insert(weekday).second) << weekday << " names two values";
    }
}

// The typed reads see a file as the program read it before they existed: only "1"
// is on, an empty value is a value, and nothing is written by reading.
TEST(SettingsForms, flags_read_only_1_as_on_and_write_1_or_0) {
    // on is what readFlag answers, found what findFlag answers: the first has to settle on a
    // value, the second can say that there is no usable one.
    struct Case {
        std::optional<std::string> stored;
        bool on;
        std::optional<bool> found;
    };
    // Only the exact texts "1" and "0" are recognised. "01" and " 1" would be 1 as numbers, yet
    // they read as off and not found.
    const std::vector<Case> cases = {
        {std::nullopt, false, std::nullopt},
        {"1", true, true},
        {"0", false, false},
        {"", false, std::nullopt},
        {"abc", false, std::nullopt},
        {" 1", false, std::nullopt},
        {"01", false, std::nullopt},
        {"true", false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.value_or("(none)"));
        FakeSettings store;
        // Planted only when the case has a value, so an absent entry stays distinct from an empty
        // one.
        if (c.stored) store.values["minimieren"] = *c.stored;
        EXPECT_EQ(settings::readFlag(store, settings::kStartMinimized), c.on);
        EXPECT_EQ(settings::findFlag(store, settings::kStartMinimized), c.found);
        EXPECT_TRUE(store.writes.empty());
    }
    FakeSettings store;
    for (const bool on : {true, false}) {
        settings::write(store, settings::kCountSent, on);
        // Checks the raw text too: a write and a read that agreed on some other spelling would
        // pass the round trip alone.
        EXPECT_EQ(store.value("gesendet"), on ? "1" : "0");
        EXPECT_EQ(settings::readFlag(store, settings::kCountSent), on);
    }
}

TEST(SettingsForms, texts_words_and_entries_come_back_as_written) {
    // Each value goes through a Text, a Words and an Entries setting alike. Runs of spaces,
    // backslashes, umlauts and the bar between entries have to survive the round trip.
    const std::vector<std::string> values = {"",
                                             "-",
                                             "C:\\Daten\\Zeit.log",
                                             "Größe äöü",
                                             "wwan0 usb*",
                                             "80 90",
                                             "15.12.2025   10:00:00   11:00:00   01:00 1 KByte"
                                             " | 16.12.2025   10:00:00   11:00:00   01:00 1 KByte"};
    for (const std::string& value : values) {
        SCOPED_TRACE(value);
        FakeSettings store;
        settings::write(store, settings::kLogFileName, value);
        settings::write(store, settings::kConnectionInterfaces, value);
        settings::write(store, settings::kWaitingEntries, value);
        EXPECT_EQ(settings::read(store, settings::kLogFileName), value);
        EXPECT_EQ(settings::read(store, settings::kConnectionInterfaces), value);
        EXPECT_EQ(settings::read(store, settings::kWaitingEntries), value);
        EXPECT_EQ(store.value("datei-name"), value);
    }
}

// An absent value reads as its fallback, an empty one as empty: "warnung" absent
// warns at 80 and 90 percent, empty warns never.
TEST(SettingsForms, absent_reads_as_the_fallback_and_empty_as_empty) {
    FakeSettings store;
    EXPECT_EQ(settings::read(store, settings::kWarningThresholds), "80 90");
    EXPECT_EQ(settings::find(store, settings::kWarningThresholds), std::nullopt);
    store.values["warnung"] = "";
    EXPECT_EQ(settings::read(store, settings::kWarningThresholds), "");
    EXPECT_EQ(settings::find(store, settings::kWarningThresholds), "");
}

// Numbers stay the text the user typed: the start delay goes to its box as stored, and
// the box's own check answers what is no number (absent reads as empty there, as ever).
TEST(SettingsForms, numbers_are_kept_as_typed_and_read_as_before) {
    // delayAsTyped is the raw text, delay what readInteger makes of it, and billingDay the day
    // that billingDayOf accepts, with 0 for none.
    struct Case {
        std::optional<std::string> stored;
        std::string delayAsTyped;
        IntegerReading delay;
        int billingDay;
    };
    // The same text is judged twice. "12abc" gives the delay 12 with ok false, and no billing day;
    // "32" and "-5" are valid integers but no day of a month; "$1F" is hexadecimal, 16 + 15 = 31,
    // and passes both.
    const std::vector<Case> cases = {
        {std::nullopt, "", {0, false}, 0},  {"", "", {0, false}, 0},
        {"15", "15", {15, true}, 15},       {"abc", "abc", {0, false}, 0},
        {"12abc", "12abc", {12, false}, 0}, {"-5", "-5", {-5, true}, 0},
        {"32", "32", {32, true}, 0},        {" 7", " 7", {7, true}, 7},
        {"$1F", "$1F", {31, true}, 31},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.value_or("(none)"));
        FakeSettings store;
        if (c.stored) {
            store.values["count"] = *c.stored;
            store.values["abrechnungstag"] = *c.stored;
        }
        // readAsTyped skips the fallback: an absent count reads as empty here although the table
        // gives it 30.
        const std::string typed = settings::readAsTyped(store, settings::kStartDelay);
        EXPECT_EQ(typed, c.delayAsTyped);
        const IntegerReading delay = readInteger(typed);
        EXPECT_EQ(delay.value, c.delay.value);
        EXPECT_EQ(delay.ok, c.delay.ok);
        EXPECT_EQ(billingDayOf(settings::read(store, settings::kBillingDay)), c.billingDay);
        EXPECT_EQ(store.values.count("count"), c.stored ? 1U : 0U) << "a read writes nothing";
    }
}

}  // namespace
}  // namespace minzaro::test
