#include <gtest/gtest.h>

#include <set>

#include "fakes/FakeUserInterface.h"
#include "log/LogFile.h"
#include "log/StoredLog.h"
#include "log/Windows1252.h"
#include "platform/linux/settings/BlockRecording.h"
#include "platform/linux/settings/LinuxSettingsStore.h"

namespace minzaro::test {
namespace {

using namespace recording;
using Lines = std::vector<std::string>;

const std::string kEntry = "17.12.2026   10:00:00   10:31:07   00:31 12.50 KByte";

// The program's log and settings on one disk, as a start finds them.
struct Program {
    std::string folder;
    LinuxSettingsStore store{folder + "/minzaro.conf"};
    MainWindowFields form;
    TrackerState state;
    FakeUserInterface ui;
    LogFile log{form, state, ui};

    explicit Program(std::string at) : folder(std::move(at)) {
        const std::string name = folder + "/monat.log";
        form.logFileName.setText(name);
        state.logFileName = name;
        state.scrambleKey = ScrambleKeyOf(name);
        log.keepAppendMarks(
            [this](const std::string& mark) {
                store.write({{"datei-anhang", mark}});
                return store.read("datei-anhang") == mark;
            },
            store.read("datei-anhang"));
    }
};

Lines lines(const std::string& plain) {
    const auto found = linesOf(plain);
    return {found.begin(), found.end()};
}

void everyStateGivesTheEntryOnce(const Lines& old) {
    const ScratchDir dir;
    const std::string base = dir.file("base.img");
    const std::string mnt = dir.file("mnt");
    ASSERT_TRUE(makeImage(base, mnt,
                          {{"monat.log", storedFormOf(old, ScrambleKeyOf(mnt + "/monat.log"))},
                           {"minzaro.conf", "[General]\ntz=-\n"}}));

    const std::string live = dir.file("live.img");
    fs::copy_file(base, live);
    {
        RecordedDisk disk(dir, live, mnt);
        ASSERT_TRUE(disk.mounted()) << "the recorded image could not be mounted";
        Program program(mnt);
        program.log.loadLog();
        program.store.write({{"tz", kEntry}});  // the journal of the close
        program.form.logLines.add(kEntry);
        ASSERT_TRUE(program.log.saveAutomatically(kEntry));
        program.store.write({{"tz", "-"}});
        ASSERT_TRUE(program.store.flush());
    }

    const std::vector<Request> requests = readRecording(dir.file("recording"));
    ASSERT_FALSE(requests.empty());
    const std::string image = contentOf(base);
    const std::string state = dir.file("state.img");
    const std::string at = dir.file("check");
    fs::create_directories(at);
    std::set<std::size_t> seen;
    std::size_t closedStates = 0;
    auto check = [&](const std::string& bytes, const std::string& where) {
        if (!seen.insert(std::hash<std::string>{}(bytes)).second) return;
        SCOPED_TRACE(where);
        put(state, bytes);
        ASSERT_TRUE(run("mount -t ext4 -o loop,data=ordered " + state + " " + at));
        Lines found;
        bool closed = false;
        {
            Program start(at);
            const std::string journal = start.store.read("tz");
            // Before the journal holds the connection it has not closed; once it does, and
            // after the addition's mark, the connection must be in the log.
            closed = journal != "-" || !start.store.read("datei-anhang").empty();
            if (journal != "-") start.log.adoptWaitingEntries({journal});
            start.log.loadAutomatically();
            EXPECT_TRUE(start.log.saveWaitingEntries());
            found = lines(plainTextOf(contentOf(at + "/monat.log"), start.state.scrambleKey));
        }
        run("umount " + at);
        Lines expected = old;
        if (closed) expected.push_back(kEntry);
        EXPECT_EQ(found, expected);
        if (closed) ++closedStates;
    };
    forEachCutState(image, requests, check);
    EXPECT_GT(closedStates, 0u);
    std::printf("[          ] %zu requests, %zu distinct states, %zu of them after the close\n",
                requests.size(), seen.size(), closedStates);
}

}  // namespace

// The save of a connection adds its line to a log of a few blocks while the journal
// holds it. Whatever state a power cut leaves the disk in, a start that restores the
// journal (an entry the log lacks) and saves has the old lines, and the line once from
// the moment the journal held it.
TEST(LogPowerCut, every_state_a_cut_can_leave_gives_the_old_lines_and_the_entry_once) {
    if (const std::string missing = missingForTheRecording(); !missing.empty())
        GTEST_SKIP() << missing;
    // Lines of one length, as many as end short of the second 4 KiB block's edge, so that
    // the new line crosses it.
    Lines old;
    for (int i = 0; (old.size() + 1) * 55 < 8192; ++i)
        old.push_back(std::to_string(i % 28 + 10) + ".11.2026   08:00:00   08:30:00   00:30 " +
                      std::to_string(100 + i) + ".50 KByte");
    ASSERT_EQ(old.front().size() + 2, 55u);
    ASSERT_GT(old.size() * 55 + kEntry.size() + 2, 8192u);
    everyStateGivesTheEntryOnce(old);
}

}  // namespace minzaro::test
