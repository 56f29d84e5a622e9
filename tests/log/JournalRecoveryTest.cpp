#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "fakes/Rig.h"
#include "fakes/TempDir.h"
#include "log/FileBytes.h"
#include "log/StoredLog.h"
#include "log/Windows1252.h"
#include "model/FieldArray.h"
#include "tariffs/DialogRows.h"
#include "tracking/HandlerGuard.h"

namespace minzaro::test {

namespace {

using Lines = std::vector<std::string>;

const std::string kLog = "monat.log";  // in the working directory of the test
const std::string kOldEntry = "14.12.2026   09:05:03   10:17:14   01:12 3.52 MByte";

// What survives the program: the settings and the log file.
struct Stored {
    std::map<std::string, std::string> settings;
    std::string log;
};

void loadAndSaveAutomatically(Rig& r) {
    r.settings.values = {
        {"a-laden", "1"}, {"a-speichern", "1"}, {"count", "0"}, {"datei-name", kLog}};
}

Stored storedNow(const Rig& r) {
    return {r.settings.values, readBytes(kLog)};
}

// Every state the files pass through while step runs: before it, at each settings
// write (before it is stored: the program may die there) and after it. The file's
// replacement is one rename, so a death inside it leaves one of these states too.
std::vector<Stored> statesDuring(Rig& r, const std::function<void()>& step) {
    std::vector<Stored> states{storedNow(r)};
    r.settings.beforeWrite = [&](const auto&) { states.push_back(storedNow(r)); };
    step();
    r.settings.beforeWrite = nullptr;
    states.push_back(storedNow(r));
    return states;
}

int linesStartingAt(const Lines& lines, const std::string& start) {
    int n = 0;
    FieldArray fields;
    for (const auto& line : lines) {
        SplitFields(line, ' ', fields);
        if (fields.field(2) == start) ++n;
    }
    return n;
}

Lines fileLines() {
    const std::string plain = plainTextOf(readBytes(kLog), ScrambleKeyOf(kLog));
    const auto lines = linesOf(plain);
    return {lines.begin(), lines.end()};
}

// A fresh program started offline on a stored state, after a few ticks.
struct Restarted {
    Lines memo;
    Lines file;
};
Restarted restartOn(const Stored& stored) {
    writeBytes(kLog, stored.log);
    Rig r;
    r.settings.values = stored.settings;
    r.clock.set("16.12.2026", "20:00:00");
    for (int i = 0; i < 3; ++i)
        r.second();
    return {r.form.logLines.items(), fileLines()};
}

void expectEveryLineAnEntry(const Lines& lines) {
    FieldArray fields;
    for (const auto& line : lines)
        EXPECT_EQ(SplitFields(line, ' ', fields), 6) << line;
}

}  // namespace

// A kill may come at any moment of a close: whatever the files hold then, the next
// start has the connection in its log exactly once.
TEST(JournalRecovery, a_kill_at_any_step_of_a_close_leaves_the_connection_once) {
    struct Close {
        const char* what;
        const char* start;                      // the start of the connection closed
        std::function<void(Rig&)> before;       // up to the tick before the close
        std::function<void(Rig&)> closingStep;  // the ticks in which it closes
    };
    const Close closes[] = {
        {"the link drops", "17:00:01",
         [](Rig& r) {
             r.clock.set("16.12.2026", "17:00:00");
             r.tick();
             r.clock.advance(1);
             r.goOnline();
             for (int i = 0; i < 90; ++i)
                 r.second();
         },
         [](Rig& r) {
             r.clock.advance(1);
             r.goOffline();
         }},
        {"a tariff row ends", "17:58:01",
         [](Rig& r) {
             r.clock.set("16.12.2026", "17:58:00");  // a Wednesday
             r.tick();
             fillRow(r.program.tariffDialog, 0, true, kWorkdays, "08:00", "18:00", "2.5");
             r.clock.advance(1);
             r.goOnline();
             while (r.clock.timeText() != "17:59:59")
                 r.second();
         },
         [](Rig& r) {
             r.second();
             r.second();
         }},
        {"the next start restores a killed connection", "17:00:01",
         [](Rig& r) {
             Rig killed;
             killed.settings.values = r.settings.values;
             killed.clock.set("16.12.2026", "17:00:00");
             killed.tick();
             killed.clock.advance(1);
             killed.goOnline();
             for (int i = 0; i < 90; ++i)
                 killed.second();
             r.settings.values = killed.settings.values;
             r.clock.set("16.12.2026", "19:00:00");
         },
         [](Rig& r) { r.tick(); }},
    };
    for (const auto& close : closes) {
        SCOPED_TRACE(close.what);
        TempDir dir{TempDir::asWorkingDirectory};
        writeBytes(kLog, storedFormOf({kOldEntry}, ScrambleKeyOf(kLog)));
        std::vector<Stored> states;
        {
            Rig r;
            loadAndSaveAutomatically(r);
            close.before(r);
            states = statesDuring(r, [&] { close.closingStep(r); });
            ASSERT_EQ(linesStartingAt(r.form.logLines.items(), close.start), 1);
        }
        ASSERT_GE(states.size(), 3u);  // before, at least one write, after
        for (std::size_t k = 0; k < states.size(); ++k) {
            SCOPED_TRACE("killed at step " + std::to_string(k));
            const Restarted after = restartOn(states[k]);
            EXPECT_EQ(linesStartingAt(after.memo, close.start), 1);
            EXPECT_EQ(linesStartingAt(after.file, close.start), 1);
            EXPECT_EQ(after.file.front(), kOldEntry);
            expectEveryLineAnEntry(after.file);
        }
    }
}

TEST(JournalRecovery, a_journal_that_cannot_be_emptied_at_the_close_gives_one_entry) {
    TempDir dir{TempDir::asWorkingDirectory};
    writeBytes(kLog, "");
    Rig r;
    HandlerGuard guard(r.ui);
    loadAndSaveAutomatically(r);
    r.clock.set("16.12.2026", "17:00:00");
    r.tick();
    r.goOnline();
    for (int i = 0; i < 30; ++i)
        r.second();
    const std::string journal = r.settings.value("tz");
    r.settings.writable = false;
    r.connection.dialConnections = 0;
    for (int i = 0; i < 5; ++i)
        guard.run("Timer1Timer", [&] { r.second(); });
    EXPECT_EQ(r.form.logLines.size(), 1u);
    EXPECT_EQ(fileLines().size(), 1u);
    EXPECT_TRUE(r.ui.boxes.empty()) << testing::PrintToString(r.ui.texts());
    EXPECT_NE(r.settings.takeProblem(), "");
    EXPECT_EQ(r.settings.takeProblem(), "");
    EXPECT_EQ(r.settings.read("tz"), "-");
    EXPECT_EQ(r.settings.value("tz"), journal) << "the file still holds the open connection";

    const Restarted after = restartOn(storedNow(r));
    EXPECT_EQ(after.memo.size(), 1u);
    EXPECT_EQ(after.file.size(), 1u);

    r.settings.writable = true;
    r.tick();
    EXPECT_EQ(r.settings.value("tz"), "-");
    EXPECT_EQ(r.form.logLines.size(), 1u);
}

// Only a journal of the program's own forms becomes a log line; any other text is
// moved aside, where a person can still read it. Valid times with a broken traffic text
// still count: the entry is logged with "0 KByte", the text kept aside.
TEST(JournalRecovery, only_a_journal_of_the_journal_form_is_restored) {
    enum class Outcome { Restored, TrafficAside, SetAside };
    struct Case {
        const char* what;
        std::string tz;
        std::string tz1;
        Outcome outcome;
    };
    const Case cases[] = {
        {"as the program writes it", "16.12.2026   09:00:00   09:37:12   00:38", "3.52 MByte",
         Outcome::Restored},
        {"before the meter's first count", "16.12.2026   09:00:00   09:00:05   00:01", "0 KByte",
         Outcome::Restored},
        {"a two-digit year, a hundred hours", "16.12.26   09:00:00   13:37:12   100:38",
         "1024.00 TByte", Outcome::Restored},
        {"a control character", "16.12.2026   09:00:00\x01   09:37:12   00:38", "3.52 MByte",
         Outcome::SetAside},
        {"single blanks", "16.12.2026 09:00:00 09:37:12 00:38 x", "3.52 MByte", Outcome::SetAside},
        {"not a journal at all", "Guten Tag, liebe Leserinnen und Leser", "3.52 MByte",
         Outcome::SetAside},
        {"a line end in the traffic", "16.12.2026   09:00:00   09:37:12   00:38", "3.52\r\nMByte",
         Outcome::TrafficAside},
        {"no traffic", "16.12.2026   09:00:00   09:37:12   00:38", "", Outcome::TrafficAside},
        {"an unknown unit", "16.12.2026   09:00:00   09:37:12   00:38", "3.52 Mbit",
         Outcome::TrafficAside},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Rig r;
        r.settings.values = {{"tz", c.tz}, {"tz1", c.tz1}};
        r.tick();
        r.tick();
        EXPECT_EQ(r.settings.value("tz"), "-");
        EXPECT_EQ(r.settings.value("tz1"), "-");
        switch (c.outcome) {
            case Outcome::Restored:
                EXPECT_EQ(r.form.logLines.items(), Lines{c.tz + " " + c.tz1});
                EXPECT_TRUE(r.ui.boxes.empty());
                break;
            case Outcome::TrafficAside:
                EXPECT_EQ(r.form.logLines.items(), Lines{c.tz + " 0 KByte"});
                EXPECT_EQ(r.settings.value("tz-defekt"), "");
                EXPECT_EQ(r.settings.value("tz1-defekt"), c.tz1);
                ASSERT_EQ(r.ui.boxes.size(), 1u);
                EXPECT_NE(r.ui.boxes[0].text.find("tz1-defekt"), std::string::npos);
                break;
            case Outcome::SetAside:
                EXPECT_TRUE(r.form.logLines.items().empty());
                EXPECT_EQ(r.settings.value("tz-defekt"), c.tz);
                EXPECT_EQ(r.settings.value("tz1-defekt"), c.tz1);
                ASSERT_EQ(r.ui.boxes.size(), 1u);
                EXPECT_NE(r.ui.boxes[0].text.find("tz-defekt"), std::string::npos);
                break;
        }
    }
}

// A link that came up, dropped and came up again within one second leaves a short entry
// of the same date and start as the real connection; a kill while the real one is open
// must not take it for logged.
TEST(JournalRecovery, a_short_entry_of_the_same_second_does_not_hide_the_killed_connection) {
    TempDir dir{TempDir::asWorkingDirectory};
    const std::string flap = "16.12.2026   09:00:00   09:00:00   00:00 0 KByte";
    writeBytes(kLog, storedFormOf({kOldEntry, flap}, ScrambleKeyOf(kLog)));
    Rig r;
    loadAndSaveAutomatically(r);
    r.settings.values["tz"] = "16.12.2026   09:00:00   09:02:10   00:03";
    r.settings.values["tz1"] = "1.25 MByte";
    r.clock.set("16.12.2026", "20:00:00");
    r.second();
    r.second();
    const Lines expected = {kOldEntry, flap, "16.12.2026   09:00:00   09:02:10   00:03 1.25 MByte"};
    EXPECT_EQ(r.form.logLines.items(), expected);
    EXPECT_EQ(fileLines(), expected);
    EXPECT_EQ(r.settings.value("tz"), "-");
}

}  // namespace minzaro::test
