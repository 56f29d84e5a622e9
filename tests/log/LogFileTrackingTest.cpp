#include <gtest/gtest.h>

#include "fakes/Rig.h"
#include "log/LogFileTestDir.h"
#include "log/StoredLog.h"
#include "log/Windows1252.h"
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
            rig.form1.Timer2Timer();
        }
        rig.connection.dialConnections = 0;
        tick();
    }
    void saveAutomaticallyTo(const std::string& name) {
        rig.form.Edit1.setText(name);
        rig.form.CheckBox1.setChecked(true);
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
    TestDir dir;
    const std::string path = dir.file("verbindungen.log");
    Tracking t;
    t.saveAutomaticallyTo(path);
    t.connect(100);

    ASSERT_EQ(t.rig.form.Memo1.size(), 1u);
    EXPECT_EQ(decodedLog(path, path), t.rig.form.Memo1.items());
    EXPECT_EQ(readBytes(path).find("17.12.2026"), std::string::npos);  // never plain on disk
    EXPECT_EQ(dir.entries(), Lines{"verbindungen.log"});
    EXPECT_TRUE(t.rig.ui.boxes.empty());
}

TEST(LogFileTracking, failed_automatic_save_keeps_one_entry_and_reports_once) {
    TestDir dir;
    Tracking t;
    t.saveAutomaticallyTo(dir.path());  // a directory: the save cannot replace it
    t.connect(30);
    for (int i = 0; i < 5; ++i) {
        t.rig.clock.advance(1);
        t.tick();
    }
    EXPECT_EQ(t.rig.form.Memo1.size(), 1u);
    EXPECT_EQ(t.rig.form.ListView1.size(), 1u);
    ASSERT_EQ(t.rig.ui.boxes.size(), 1u);
    EXPECT_NE(t.rig.ui.boxes[0].text.find("konnte nicht gespeichert werden"), std::string::npos);
    EXPECT_EQ(t.rig.settings.value("tz"), "-");
    EXPECT_TRUE(dir.entries().empty());
}

TEST(LogFileTracking, automatic_load_at_start_fills_memo_and_list) {
    TestDir dir;
    const std::string path = dir.file("verbindungen.log");
    writeBytes(path, storedFormOf({kOldEntry, "kaputt"}, ScrambleKeyOf(path)));
    Tracking t;
    t.rig.settings.values = {{"a-laden", "1"}, {"datei-name", path}, {"count", "30"}};
    t.tick();
    EXPECT_EQ(t.rig.state.SettingsLoad, SettingsLoadState::Done);
    EXPECT_EQ(t.rig.form.Memo1.items(), Lines{kOldEntry});
    ASSERT_EQ(t.rig.form.ListView1.size(), 1u);
    EXPECT_EQ(t.rig.form.ListView1.at(0)[4], "3.52 MByte");
    EXPECT_TRUE(t.rig.ui.boxes.empty());
}

TEST(LogFileTracking, automatic_load_creates_a_missing_file_and_loads_it_next_tick) {
    TestDir dir;
    const std::string path = dir.file("verbindungen.log");
    Tracking t;
    t.rig.settings.values = {
        {"a-laden", "1"}, {"a-speichern", "1"}, {"datei-name", path}, {"count", "30"}};
    t.tick();
    EXPECT_EQ(t.rig.ui.texts(), Lines{"Datei " + path + " nicht vorhanden."});
    EXPECT_EQ(t.rig.state.SettingsLoad, SettingsLoadState::Pending);
    t.tick();
    EXPECT_EQ(t.rig.state.SettingsLoad, SettingsLoadState::Done);
    EXPECT_EQ(t.rig.ui.boxes.size(), 1u);

    t.connect(10);
    EXPECT_EQ(decodedLog(path, path), t.rig.form.Memo1.items());
}

}  // namespace minzaro::test
