/*
 * Saves a settings file the way editors do and checks that the folder watch reports each finished
 * save once, without keeping the news from the store that shares it. The tests first let the store
 * read and call seen(), so that what follows concerns later changes only. Where both are checked,
 * the descriptor is polled before savedElsewhere(), since polling takes nothing from the queue
 * while savedElsewhere() may empty it.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "fakes/SettingsFolder.h"
#include "fakes/TempDir.h"
#include "platform/linux/settings/LinuxSettingsStore.h"

namespace minzaro::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The store and the waker share one watch; whichever takes the queue first, the other
// still learns what it must.
struct SharedWatch {
    // The order of these members matters: the store is built from the folder's path and the watch
    // refers into the store, so each must be initialised after the one before it.
    SettingsFolder folder{"[General]\ncount=30\n"};
    LinuxSettingsStore store{folder.path, 0us};
    SettingsFolderWatch& watch = store.folderWatch();

    SharedWatch() {
        EXPECT_EQ(store.read("count"), "30");
        watch.seen();
    }
};

void writeBytes(int fd, const std::string& bytes) {
    ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
}

// What wakes the program listens for this: the watch's queue has something to take.
[[nodiscard]] bool wakesTheWaker(const SettingsFolderWatch& watch) {
    // With a timeout of 0 poll returns at once, and 1 means that the queue is readable now.
    pollfd queue{watch.descriptor(), POLLIN, 0};
    return ::poll(&queue, 1, 0) == 1;
}

TEST(SettingsFolderWatch, another_hands_save_wakes_once_it_has_ended_and_the_store_still_reads_it) {
    struct Save {
        const char* how;
        std::function<void(const std::string& path)> save;
    };
    const Save saves[] = {
        {"in place",
         [](const std::string& path) { std::ofstream(path) << "[General]\ncount=45\n"; }},
        {"by rename",
         [](const std::string& path) {
             std::ofstream(path + ".new") << "[General]\ncount=45\n";
             fs::rename(path + ".new", path);
         }},
        {"in two writes",
         [](const std::string& path) {
             // O_TRUNC empties the file at once, so it is first empty, then a bare header, then
             // whole. One descriptor spans both writes, which makes the close the end of the save.
             const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC);
             ASSERT_GE(fd, 0);
             writeBytes(fd, "[General]\n");
             writeBytes(fd, "count=45\n");
             ::close(fd);
         }},
    };
    for (const Save& save : saves) {
        SCOPED_TRACE(save.how);
        // A new folder, store and watch for each way of saving, so that no event is left over from
        // the last.
        SharedWatch shared;
        save.save(shared.folder.path);
        EXPECT_TRUE(shared.watch.savedElsewhere());
        // The first call used up the news for the waker; the read below must still find 45, though
        // the queue has already been taken.
        EXPECT_FALSE(shared.watch.savedElsewhere()) << "told twice";
        EXPECT_EQ(shared.store.read("count"), "45") << "the waker took the store's news";
    }
}

TEST(SettingsFolderWatch, a_save_still_open_for_writing_does_not_wake_until_it_is_closed) {
    SharedWatch shared;
    const int fd = ::open(shared.folder.path.c_str(), O_WRONLY | O_APPEND);
    ASSERT_GE(fd, 0);
    writeBytes(fd, "zeit-aktiv=1\n");
    // The new line is already in the file here; only the open descriptor holds the news back.
    EXPECT_FALSE(shared.watch.savedElsewhere());
    ::close(fd);
    EXPECT_TRUE(shared.watch.savedElsewhere());
}

TEST(SettingsFolderWatch, the_stores_own_write_wakes_nothing_once_the_tick_has_seen_it) {
    SharedWatch shared;
    shared.store.write({{"count", "31"}});
    EXPECT_EQ(shared.store.read("count"), "31");
    shared.watch.seen();
    EXPECT_FALSE(shared.watch.savedElsewhere());
    // The store knows its own write: the file is not read again for it.
    EXPECT_EQ(shared.watch.sinceLastAsked(), SettingsFolderWatch::Change::None);
}

TEST(SettingsFolderWatch, a_settings_folder_made_after_the_start_is_watched_from_then_on) {
    TempDir dir;
    const fs::path folder = dir.path() / "config" / "traskel";
    const std::string path = (folder / "minzaro.conf").string();
    LinuxSettingsStore store(path, 0us);
    SettingsFolderWatch& watch = store.folderWatch();
    // Neither config nor traskel exists yet, so the watch can only begin at a folder further up.
    EXPECT_EQ(store.read("count"), "");
    watch.seen();

    fs::create_directories(folder);
    EXPECT_TRUE(wakesTheWaker(watch)) << "the folder above was not watched";
    // Waking and reporting are separate: the new folder makes the queue readable, yet no settings
    // file has been saved.
    EXPECT_FALSE(watch.savedElsewhere()) << "an empty folder changes no setting";
    std::ofstream(path) << "[General]\ncount=45\n";
    EXPECT_TRUE(wakesTheWaker(watch));
    EXPECT_TRUE(watch.savedElsewhere());
    EXPECT_EQ(store.read("count"), "45");

    // From now on the folder's own watch tells, as for a folder there from the start.
    std::ofstream(path) << "[General]\ncount=50\n";
    EXPECT_TRUE(watch.savedElsewhere());
    EXPECT_EQ(store.read("count"), "50");
}

}  // namespace
}  // namespace minzaro::test
