#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>

#include "fakes/Rig.h"
#include "fakes/TempDir.h"
#include "log/FileBytes.h"
#include "log/StoredLog.h"
#include "log/Windows1252.h"
#include "platform/linux/settings/SettingsFileText.h"
#include "tracking/HandlerGuard.h"

namespace minzaro::test {

namespace {

using Lines = std::vector<std::string>;

const std::string kOldEntry = "14.12.2003   09:05:03   10:17:14   01:12 3.52 MByte";

// The tracker as the running program drives it: an error that leaves a tick is
// shown by the standard error display, and the next tick starts afresh.
struct Tracking {
    Rig rig;
    HandlerGuard guard{rig.ui};

    void tick() {
        guard.run("Timer1Timer", [&] { rig.tick(); });
    }
    void connect(int seconds) {
        rig.connection.dialConnections = 1;
        tick();
        for (int s = 0; s < seconds; ++s) {
            rig.clock.advance(1);
            tick();
            rig.tracker.everySecond();
        }
        rig.connection.dialConnections = 0;
        tick();
    }
    void saveAutomaticallyTo(const std::string& name) {
        rig.form.logFileName.setText(name);
        rig.form.autoSave.setChecked(true);
        tick();
    }
};

Lines decodedLog(const std::string& path, const std::string& name) {
    const std::string plain = plainTextOf(readBytes(path), ScrambleKeyOf(name));
    const auto lines = linesOf(plain);
    return {lines.begin(), lines.end()};
}

}  // namespace

TEST(LogFileTracking, closed_connection_reaches_the_file_in_its_stored_form) {
    TempDir dir;
    const std::string path = dir.file("verbindungen.log");
    Tracking t;
    t.saveAutomaticallyTo(path);
    t.connect(100);

    ASSERT_EQ(t.rig.form.logLines.size(), 1u);
    EXPECT_EQ(decodedLog(path, path), t.rig.form.logLines.items());
    EXPECT_EQ(readBytes(path).find("17.12.2026"), std::string::npos);  // never plain on disk
    EXPECT_EQ(dir.entries(), Lines{"verbindungen.log"});
    EXPECT_TRUE(t.rig.ui.boxes.empty());
}

TEST(LogFileTracking, failed_automatic_save_keeps_one_waiting_entry_and_reports_once) {
    TempDir dir;
    Tracking t;
    t.saveAutomaticallyTo(dir.path());  // a directory: the save cannot replace it
    t.connect(30);
    for (int i = 0; i < 5; ++i) {
        t.rig.clock.advance(1);
        t.tick();
    }
    EXPECT_EQ(t.rig.form.logLines.size(), 1u);
    EXPECT_EQ(t.rig.form.logRows.size(), 1u);
    ASSERT_EQ(t.rig.ui.boxes.size(), 1u);
    EXPECT_NE(t.rig.ui.boxes[0].text.find("konnte nicht gespeichert werden"), std::string::npos);
    // The entry's only copy outside the memo, where the next connection's journal leaves it.
    EXPECT_EQ(t.rig.settings.value("warten"), t.rig.form.logLines.items()[0]);
    EXPECT_EQ(t.rig.settings.value("tz"), "-");
    EXPECT_TRUE(dir.entries().empty());
}

TEST(LogFileTracking, automatic_load_at_start_fills_memo_and_list) {
    TempDir dir;
    const std::string path = dir.file("verbindungen.log");
    writeBytes(path, storedFormOf({kOldEntry, "kaputt"}, ScrambleKeyOf(path)));
    Tracking t;
    t.rig.settings.values = {{"a-laden", "1"}, {"datei-name", path}, {"count", "30"}};
    t.tick();
    EXPECT_EQ(t.rig.state.settingsLoad, SettingsLoadState::Done);
    EXPECT_EQ(t.rig.form.logLines.items(), Lines{kOldEntry});
    ASSERT_EQ(t.rig.form.logRows.size(), 1u);
    EXPECT_EQ(t.rig.form.logRows.at(0)[4], "3.52 MByte");
    EXPECT_TRUE(t.rig.ui.boxes.empty());
}

TEST(LogFileTracking, automatic_load_creates_a_missing_file_and_loads_it_next_tick) {
    TempDir dir;
    const std::string path = dir.file("verbindungen.log");
    Tracking t;
    t.rig.settings.values = {
        {"a-laden", "1"}, {"a-speichern", "1"}, {"datei-name", path}, {"count", "30"}};
    t.tick();
    EXPECT_EQ(t.rig.ui.texts(), Lines{"Datei " + path + " nicht vorhanden."});
    EXPECT_EQ(t.rig.state.settingsLoad, SettingsLoadState::Pending);
    t.tick();
    EXPECT_EQ(t.rig.state.settingsLoad, SettingsLoadState::Done);
    EXPECT_EQ(t.rig.ui.boxes.size(), 1u);

    t.connect(10);
    EXPECT_EQ(decodedLog(path, path), t.rig.form.logLines.items());
}

// A log the automatic load cannot take never stops tracking: its reason is shown
// once, the stored name is not forced back into the log file name, and the file is not written.
TEST(LogFileTracking, a_failed_automatic_load_is_shown_once_and_tracking_goes_on) {
    struct Case {
        const char* what;
        std::function<void(const TempDir&)> arrange;  // makes what "monat.log" is
        std::string name;                             // the stored name, in the test's folder
        std::string reason;
        std::size_t entriesShown = 2;  // the two new ones, and the file's own where it reads
        std::string notSaved = "sich die Datei nicht lesen";
        bool needsPlainUser = false;
    };
    const Case cases[] = {
        {"written under another spelling of its name",
         [](const TempDir& d) {
             writeBytes(d.file("monat.log"), storedFormOf({kOldEntry}, ScrambleKeyOf("x")));
         },
         "monat.log", "keine lesbaren"},
        {"in a missing folder", [](const TempDir&) {}, "fehlt/monat.log", std::strerror(ENOENT)},
        {"a directory",
         [](const TempDir& d) { std::filesystem::create_directory(d.file("monat.log")); },
         "monat.log", std::strerror(EISDIR)},
        {"read-only",
         [](const TempDir& d) {
             writeBytes(d.file("monat.log"), storedFormOf({kOldEntry}, '/'));
             ::chmod(d.file("monat.log").c_str(), 0444);
         },
         "monat.log", std::strerror(EACCES), 3, "konnte nicht gespeichert werden", true},
    };
    for (const auto& c : cases) {
        if (c.needsPlainUser && !permissionsBind()) continue;  // root opens any file
        SCOPED_TRACE(c.what);
        TempDir cwd{TempDir::asWorkingDirectory};  // the user's new name below is relative
        TempDir dir;
        c.arrange(dir);
        const std::string path = dir.file(c.name);
        const std::string before = std::filesystem::is_regular_file(path) ? readBytes(path) : "";
        Tracking t;
        t.rig.settings.values = {
            {"a-laden", "1"}, {"a-speichern", "1"}, {"count", "0"}, {"datei-name", path}};
        for (int i = 0; i < 3; ++i)
            t.tick();
        ASSERT_EQ(t.rig.ui.boxes.size(), 1u) << t.rig.ui.texts().back();
        EXPECT_NE(t.rig.ui.boxes[0].text.find(path), std::string::npos) << t.rig.ui.boxes[0].text;
        EXPECT_NE(t.rig.ui.boxes[0].text.find(c.reason), std::string::npos)
            << t.rig.ui.boxes[0].text;

        t.connect(5);
        t.connect(5);
        for (int i = 0; i < 3; ++i)
            t.tick();
        EXPECT_EQ(t.rig.form.logLines.size(), c.entriesShown);
        EXPECT_EQ(t.rig.form.logRows.size(), c.entriesShown);
        if (std::filesystem::is_regular_file(path)) {
            EXPECT_EQ(readBytes(path), before);
        }
        ASSERT_EQ(t.rig.ui.boxes.size(), 2u) << "the withheld save is reported once";
        EXPECT_NE(t.rig.ui.boxes[1].text.find(path), std::string::npos);
        EXPECT_NE(t.rig.ui.boxes[1].text.find(c.notSaved), std::string::npos)
            << t.rig.ui.boxes[1].text;
        const Lines memo = t.rig.form.logLines.items();
        EXPECT_EQ(t.rig.settings.value("warten"), memo[memo.size() - 2] + " | " + memo.back())
            << "the new entries wait where a restart finds them";

        t.rig.form.logFileName.setText("anders.log");
        t.tick();
        EXPECT_EQ(t.rig.form.logFileName.text(), "anders.log") << "the user can get out";
        ::chmod(path.c_str(), 0644);
    }
}

TEST(LogFileTracking, entries_kept_while_the_log_was_unreadable_are_saved_once_its_name_is_right) {
    TempDir dir{TempDir::asWorkingDirectory};        // the names below are relative
    const std::string spelledFirst = "./monat.log";  // the key is the name's first character
    writeBytes("monat.log", storedFormOf({kOldEntry}, ScrambleKeyOf(spelledFirst)));
    Tracking t;
    t.rig.settings.values = {
        {"a-laden", "1"}, {"a-speichern", "1"}, {"count", "0"}, {"datei-name", "monat.log"}};
    t.tick();
    t.connect(5);
    t.rig.form.logFileName.setText(spelledFirst);
    t.tick();
    t.connect(5);

    const Lines memo = t.rig.form.logLines.items();
    ASSERT_EQ(memo.size(), 3u);
    EXPECT_EQ(memo[0], kOldEntry);
    EXPECT_EQ(decodedLog("monat.log", spelledFirst), memo);
    EXPECT_EQ(t.rig.form.logRows.size(), 3u);
    EXPECT_EQ(t.rig.settings.value("tz"), "-");
}

// Saves that fail leave their entries waiting in the settings, apart from the journal:
// a restart takes them in, every offline second tries again, and once the file can be
// written they are in it, each once.
TEST(LogFileTracking, waiting_entries_survive_a_restart_and_reach_the_file_once_it_can_be_written) {
    TempDir dir;
    const std::string folder = dir.file("fehlt");
    const std::string path = folder + "/monat.log";
    std::map<std::string, std::string> stored;
    Lines entries;
    {
        Tracking t;
        t.saveAutomaticallyTo(path);  // its folder does not exist: every save fails
        t.connect(5);
        t.rig.clock.advance(60);
        t.connect(8);
        entries = t.rig.form.logLines.items();
        ASSERT_EQ(entries.size(), 2u);
        EXPECT_EQ(t.rig.settings.value("warten"), entries[0] + " | " + entries[1]);
        EXPECT_EQ(t.rig.settings.value("tz"), "-");
        stored = t.rig.settings.values;
    }
    Tracking t;
    t.rig.settings.values = stored;
    t.rig.settings.values["a-laden"] = "1";
    t.rig.settings.values["datei-name"] = path;
    for (int i = 0; i < 3; ++i)
        t.rig.second();
    EXPECT_EQ(t.rig.form.logLines.items(), entries);
    EXPECT_EQ(t.rig.form.logRows.size(), 2u);
    // A quit meanwhile says that they wait, and where, and tries again while asked to.
    t.rig.ui.boxes.clear();
    t.rig.ui.answers = {true};
    EXPECT_TRUE(t.rig.tracker.mayClose());
    ASSERT_EQ(t.rig.ui.boxes.size(), 2u);
    EXPECT_EQ(t.rig.ui.boxes[1].kind, "question");
    EXPECT_NE(t.rig.ui.boxes[1].text.find("2 Verbindungen warten"), std::string::npos);
    EXPECT_NE(t.rig.ui.boxes[1].text.find("\"warten\""), std::string::npos);
    std::filesystem::create_directory(folder);
    t.rig.tracker.logFolderChanged();  // as the watch of the log's folder tells it
    t.rig.second();
    EXPECT_EQ(decodedLog(path, path), entries);
    EXPECT_EQ(t.rig.settings.value("warten"), "");
    t.rig.second();
    EXPECT_EQ(decodedLog(path, path), entries);
}

// A failed save is tried again 5 seconds later, then twice as long each time up to
// 5 minutes; between the tries nothing touches the log, so a folder made meanwhile
// gets the entry only at the next try, or at once when its change is told.
TEST(LogFileTracking, a_failed_save_is_retried_after_5_seconds_doubling_up_to_5_minutes) {
    TempDir dir;
    const std::string folder = dir.file("fehlt");
    const std::string path = folder + "/monat.log";
    Tracking t;
    t.saveAutomaticallyTo(path);
    t.connect(3);
    ASSERT_TRUE(t.rig.tracker.nextSaveRetry());
    const std::int64_t failed = *t.rig.tracker.nextSaveRetry() - 5;
    std::vector<std::int64_t> tries;
    for (int s = 0; s < 1000; ++s) {
        t.rig.clock.advance(1);
        t.tick();
        const std::int64_t next = *t.rig.tracker.nextSaveRetry() - failed;
        if (tries.empty() || tries.back() != next) tries.push_back(next);
    }
    EXPECT_EQ(tries, (std::vector<std::int64_t>{5, 15, 35, 75, 155, 315, 615, 915, 1215}));

    // Made between two tries: the entry waits for the next one.
    std::filesystem::create_directory(folder);
    for (int s = 1000; s < 1214; ++s) {
        t.rig.clock.advance(1);
        t.tick();
    }
    EXPECT_FALSE(std::filesystem::exists(path));
    t.rig.clock.advance(1);
    t.tick();
    EXPECT_EQ(decodedLog(path, path), t.rig.form.logLines.items());
    EXPECT_FALSE(t.rig.tracker.nextSaveRetry());
}

// "warten" as a hand or a damaged file left it: only whole log lines are taken, the
// other pieces are kept aside and said once, never written into the log.
TEST(LogFileTracking, waiting_pieces_of_another_form_are_set_aside_and_never_logged) {
    TempDir dir;
    const std::string path = dir.file("monat.log");
    const std::string other = "15.12.2003   20:00:00   20:30:00   00:30 1.5 MByte";
    Tracking t;
    t.rig.settings.values["warten"] = kOldEntry + " | kaputt kaputt kaputt kaputt kaputt | " +
                                      "15.12.2003   20:00:00 | " + other + " | 15.12.2003";
    t.saveAutomaticallyTo(path);
    for (int i = 0; i < 3; ++i)
        t.rig.second();
    EXPECT_EQ(decodedLog(path, path), (Lines{kOldEntry, other}));
    EXPECT_EQ(t.rig.settings.value("warten-defekt"),
              "kaputt kaputt kaputt kaputt kaputt | 15.12.2003   20:00:00 | 15.12.2003");
    EXPECT_EQ(t.rig.settings.value("warten"), "");
    ASSERT_EQ(t.rig.ui.texts().size(), 1u);
    EXPECT_NE(t.rig.ui.texts()[0].find("\"warten-defekt\""), std::string::npos);
}

// The settings refuse a "warten" that grew too long: the journal then stays the
// entry's copy outside the memo, until the file holds it.
TEST(LogFileTracking, the_journal_stays_while_the_settings_do_not_take_the_waiting_entry) {
    TempDir dir;
    const std::string folder = dir.file("fehlt");
    const std::string path = folder + "/monat.log";
    constexpr std::size_t limit = 8192;
    std::string waiting;
    for (int n = 0; waiting.size() + 60 < limit; ++n) {
        char entry[64];
        std::snprintf(entry, sizeof entry,
                      "14.12.2003   %02d:%02d:00   23:17:14   01:12 3.52 MByte", n / 60, n % 60);
        waiting += (waiting.empty() ? "" : " | ") + std::string(entry);
    }
    Tracking t;
    t.rig.settings.valueLimit = limit;
    t.rig.settings.values["warten"] = waiting;
    t.saveAutomaticallyTo(path);
    t.connect(5);
    const std::string entry = t.rig.form.logLines.items().back();
    ASSERT_GT(waiting.size() + 3 + entry.size(), limit);
    EXPECT_EQ(t.rig.settings.value("warten"), waiting);
    EXPECT_TRUE(entry.starts_with(t.rig.settings.value("tz")));
    for (int i = 0; i < 3; ++i)
        t.rig.second();
    EXPECT_TRUE(entry.starts_with(t.rig.settings.value("tz")));

    std::filesystem::create_directory(folder);
    t.rig.tracker.logFolderChanged();
    t.rig.second();
    t.rig.second();
    EXPECT_EQ(decodedLog(path, path).back(), entry);
    EXPECT_EQ(t.rig.settings.value("tz"), "-");
}

}  // namespace minzaro::test
