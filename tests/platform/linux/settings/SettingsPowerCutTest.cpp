#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/linux/settings/BlockRecording.h"
#include "platform/linux/settings/LinuxSettingsStore.h"

namespace minzaro::test {
namespace {

using namespace recording;

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A power cut stops the disk between two of the requests it was given: every write
// before it has happened, none after. Each such state of a small ext4 image (mounted as
// the program's folder is, data=ordered) is rebuilt from a recording of the requests
// the program's writes caused, mounted again (the journal is replayed) and read.

struct Version {
    std::string text;
    std::string tz1;  // what the program reads back from it
};

// What the program reads from a state of the image: the file as it stands after the
// journal's replay, and the store's value of tz1.
struct Found {
    bool mounted = false;
    std::string text;
    std::string tz1;
    std::string problem;
};

Found mountAndRead(const ScratchDir& dir, const std::string& image) {
    const std::string at = dir.file("check");
    fs::create_directories(at);
    Found found;
    found.mounted = run("mount -t ext4 -o loop,data=ordered " + image + " " + at);
    if (!found.mounted) return found;
    const std::string path = at + "/traskel/minzaro.conf";
    found.text = contentOf(path);
    {
        LinuxSettingsStore store(path);
        found.tz1 = store.read("tz1");
        found.problem = store.takeProblem();
    }
    run("umount " + at);
    return found;
}

struct Case {
    const char* name;
    std::string before;  // what stands in the file ahead of the program's section
};

TEST(SettingsPowerCut, every_state_a_cut_can_leave_holds_the_old_text_or_the_new_whole) {
    if (const std::string missing = missingForTheRecording(); !missing.empty())
        GTEST_SKIP() << missing;
    std::string comment;
    for (int i = 0; comment.size() < 4030; ++i)
        comment += "; Zeile " + std::to_string(i) + " der Notizen, von Hand geschrieben\n";
    // The second puts the journal's line across the disk's 4 KiB block edge.
    const Case cases[] = {
        {"small file", "; Minzaro, von Hand\n"},
        {"journal across a block edge", comment},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ScratchDir dir;
        const std::string base = dir.file("base.img");
        const std::string mnt = dir.file("mnt");
        const std::string first = c.before +
                                  "[General]\ncount=30\ndatei-name=/home/anna/minzaro/juni.log\n"
                                  "[Notizen]\ntext=bitte nicht l\xC3\xB6schen\n";
        ASSERT_TRUE(makeImage(base, mnt, {{"traskel/minzaro.conf", first}}));

        const std::string live = dir.file("live.img");
        fs::copy_file(base, live);
        std::vector<Version> versions{{first, ""}};
        {
            RecordedDisk disk(dir, live, mnt);
            ASSERT_TRUE(disk.mounted()) << "the recorded image could not be mounted";
            const std::string path = mnt + "/traskel/minzaro.conf";
            LinuxSettingsStore store(path);
            // The journal opens, counts a second on, grows its traffic text and closes.
            const std::vector<std::vector<std::pair<std::string, std::string>>> writes = {
                {{"tz", "17.12.2026   10:00:00   10:00:05   00:00"}, {"tz1", "0,00 KByte"}},
                {{"tz", "17.12.2026   10:00:00   10:00:06   00:00"}, {"tz1", "9,50 KByte"}},
                {{"tz", "17.12.2026   10:00:00   10:00:07   00:00"}, {"tz1", "12,50 KByte"}},
                {{"tz", "-"}, {"tz1", "-"}},
            };
            for (const auto& values : writes) {
                store.write(values);
                ASSERT_EQ(store.takeProblem(), "");
                versions.push_back({contentOf(path), values.back().second});
            }
        }

        const std::vector<Request> requests = readRecording(dir.file("recording"));
        ASSERT_FALSE(requests.empty());
        const std::string image = contentOf(base);
        const std::string state = dir.file("state.img");
        std::set<std::size_t> seen;
        std::size_t damaged = 0;
        std::size_t states = 0;
        auto check = [&](const std::string& bytes, const std::string& where) {
            if (!seen.insert(std::hash<std::string>{}(bytes)).second) return;
            ++states;
            put(state, bytes);
            const Found found = mountAndRead(dir, state);
            ASSERT_TRUE(found.mounted) << where << ": the image does not mount";
            bool whole = false;
            for (const Version& v : versions) {
                if (found.text != v.text) continue;
                whole = true;
                EXPECT_EQ(found.tz1, v.tz1) << where;
            }
            EXPECT_EQ(found.problem, "") << where;
            if (!whole) {
                ++damaged;
                ADD_FAILURE() << where << ": the settings file holds\n" << found.text;
            }
        };
        forEachCutState(image, requests, check);
        EXPECT_EQ(damaged, 0u) << "of " << states << " states";
        std::printf("[          ] %s: %zu requests, %zu distinct states\n", c.name, requests.size(),
                    states);
    }
}

}  // namespace
}  // namespace minzaro::test
