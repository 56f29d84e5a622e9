#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "log/ProgramHome.h"

// The real program as a new user meets it, in a private network namespace with a tun
// link as the dial-up link: every connection must reach the log file exactly once, and
// the user's own lines must stay, whatever box is open, whatever the disk or an editor did.

namespace minzaro::test {
namespace {

using namespace std::chrono_literals;
using Lines = std::vector<std::string>;

const Lines kUserLines = {"01.12.2026   08:00:00   08:30:00   00:30 1.50 MByte",
                          "02.12.2026   19:00:00   19:05:00   00:05 0 KByte"};

// Lines of the log that are connections of this run: those not among the user's.
Lines newEntries(const Lines& log) {
    Lines found;
    for (const auto& line : log)
        if (std::find(kUserLines.begin(), kUserLines.end(), line) == kUserLines.end())
            found.push_back(line);
    return found;
}

void storeUserLines(const Home& home, const Lines& lines, char key = '/') {
    std::ofstream(home.log, std::ios::binary | std::ios::trunc) << storedFormOf(lines, key);
}

// Runs body in a network namespace of its own; skipped where there is none to have.
void expectPassesInPrivateNetns(const std::function<std::string()>& body) {
    const NetnsOutcome outcome = runInPrivateNetns(body);
    if (outcome.kind == NetnsOutcome::Kind::Skipped) GTEST_SKIP() << outcome.message;
    EXPECT_EQ(outcome.kind, NetnsOutcome::Kind::Passed) << outcome.message;
}

// A stored delay that is no number shows its box in the first tick's load and after
// every close; the box stays unanswered, and both connections are logged all the same.
TEST(EveryConnection, a_bad_stored_delay_under_its_open_box_loses_no_connection) {
    Home home;
    home.settings("abc");
    storeUserLines(home, kUserLines);
    expectPassesInPrivateNetns([&]() -> std::string {
        RunningProgram program(home.dir);
        std::this_thread::sleep_for(1500ms);  // the box of the load is open now
        for (int connection = 1; connection <= 2; ++connection) {
            std::string up, down;
            if (auto failed = connectFor(home, 2s, up, down); !failed.empty()) return failed;
            const auto expected = kUserLines.size() + static_cast<std::size_t>(connection);
            if (!waitFor([&] { return home.logLines().size() == expected; }))
                return "connection " + std::to_string(connection) + ": the log holds " +
                       testing::PrintToString(home.logLines());
            const Lines entries = newEntries(home.logLines());
            if (auto wrong = within("the start", field(entries.back(), 2), up, down);
                !wrong.empty())
                return wrong;
        }
        std::this_thread::sleep_for(1500ms);
        const Lines log = home.logLines();
        if (newEntries(log).size() != 2)
            return "not two new entries: " + testing::PrintToString(log);
        for (const auto& line : kUserLines)
            if (std::count(log.begin(), log.end(), line) != 1)
                return "the user's line is not there once: " + line;
        return {};
    });
}

// The lines and more entries after them, so that the stored log ends at the end of a
// 4096-byte page: a full disk then has no room for the smallest addition to the file.
Lines fillingWholePages(Lines lines) {
    constexpr std::size_t kPage = 4096;
    std::size_t size = 0;
    for (const auto& line : lines)
        size += line.size() + 2;
    const std::string entry = "03.12.2026   10:00:00   10:01:00   00:01 0.10 KByte";
    while ((kPage - size % kPage) % kPage >= 2 * (entry.size() + 2)) {
        lines.push_back(entry);
        size += entry.size() + 2;
    }
    // The last one takes up the rest with the digits of its traffic number.
    const std::size_t rest = (kPage - size % kPage) % kPage - 2;
    std::string last = entry;
    last.insert(last.find(" KByte"), rest - entry.size(), '0');
    lines.push_back(last);
    return lines;
}

// The log on a small disk that fills during a connection: the saves fail under their
// unanswered box, the connections wait in the settings, survive a kill, and reach the file
// once there is room again.
TEST(EveryConnection, a_full_disk_keeps_the_connections_until_it_has_room_again) {
    Home home;
    const Lines userLines = fillingWholePages(kUserLines);
    const fs::path disk = home.dir / "klein";
    fs::create_directories(disk);
    home.log = disk / "monat.log";
    expectPassesInPrivateNetns([&]() -> std::string {
        // A mount of this child's own, gone with it.
        if (::unshare(CLONE_NEWNS) != 0 ||
            ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64k") != 0)
            return "no tmpfs: " + std::string(std::strerror(errno));
        home.settings();
        storeUserLines(home, userLines);
        const fs::path filler = disk / "voll";
        const auto fillTheDisk = [&] {
            std::ofstream out(filler, std::ios::binary);
            const std::string block(4096, 'x');
            for (int i = 0; i < 64 && out; ++i)
                out << block;
        };
        {
            RunningProgram first(home.dir);
            std::this_thread::sleep_for(1500ms);
            for (int connection = 1; connection <= 2; ++connection) {
                if (connection == 1) {
                    // The disk fills while the first connection is up.
                    NetnsTun link("dfue0");
                    link.up();
                    if (!waitFor([&] { return holdsConnection(home.journal()); }))
                        return "no journal while online: " + readBytes(home.conf);
                    fillTheDisk();
                    std::this_thread::sleep_for(2s);
                } else {
                    std::string up, down;
                    if (auto failed = connectFor(home, 2s, up, down); !failed.empty())
                        return failed;
                }
                const auto waiting = [&] {
                    const std::string w = home.waiting();
                    return connection == 1 ? holdsConnection(w)
                                           : w.find(" | ") != std::string::npos;
                };
                if (!waitFor(waiting))
                    return "connection " + std::to_string(connection) +
                           " does not wait for its save: " + readBytes(home.conf);
            }
            if (!waitFor([&] { return home.journal() == "-"; }))
                return "the journal still holds a connection: " + home.journal();
            first.kill();
            if (home.logLines() != userLines) return "the full disk's log changed";
        }
        RunningProgram second(home.dir);
        std::this_thread::sleep_for(2s);
        fs::remove(filler);
        if (!waitFor([&] { return home.logLines().size() == userLines.size() + 2; }, 10000ms))
            return "the waiting connections were not saved once there was room: " +
                   testing::PrintToString(home.logLines()) + "\n" + readBytes(home.conf);
        std::string up, down;
        if (auto failed = connectFor(home, 2s, up, down); !failed.empty()) return failed;
        if (!waitFor([&] { return home.logLines().size() == userLines.size() + 3; }))
            return "the third connection was not saved";
        std::this_thread::sleep_for(1500ms);
        const Lines log = home.logLines();
        if (log.size() != userLines.size() + 3)
            return "not three new entries: " + testing::PrintToString(log);
        if (!std::equal(userLines.begin(), userLines.end(), log.begin()))
            return "the user's lines changed: " + testing::PrintToString(log);
        if (!home.waiting().empty()) return "entries still wait: " + home.waiting();
        return {};
    });
}

// A logout ends the program with SIGTERM: a connection that only the list holds
// (automatic saving off) waits in the settings for the next start, and no box holds
// the end up.
TEST(EveryConnection, a_termination_keeps_the_unsaved_connection_waiting) {
    Home home;
    std::ofstream(home.conf) << "[General]\na-laden=1\na-speichern=0\ncount=0\ndatei-name="
                             << home.log.string() << "\ndfue=dfue*\n";
    storeUserLines(home, kUserLines);
    expectPassesInPrivateNetns([&]() -> std::string {
        RunningProgram program(home.dir);
        std::this_thread::sleep_for(1500ms);
        std::string up, down;
        if (auto failed = connectFor(home, 2s, up, down); !failed.empty()) return failed;
        if (!waitFor([&] { return home.journal() == "-"; }))
            return "the connection did not end: " + readBytes(home.conf);
        ::kill(program.pid(), SIGTERM);
        const auto status = program.endsWithin(5s);
        if (status != 0)
            return "it did not end by itself: " + (status ? std::to_string(*status) : "still runs");
        const std::string waiting = home.waiting();
        if (!holdsConnection(waiting) || waiting.find(" | ") != std::string::npos)
            return "the connection does not wait alone: " + readBytes(home.conf);
        if (auto wrong = within("the start", field(waiting, 2), up, down); !wrong.empty())
            return wrong;
        if (home.logLines() != kUserLines)
            return "the log changed: " + testing::PrintToString(home.logLines());
        return {};
    });
}

// A link that drops 100 ms after it came up and comes up again in the same second, then
// a kill while online: the short entry of that second must not hide the real connection.
TEST(EveryConnection, a_flapping_link_then_a_kill_keeps_the_real_connection) {
    Home home;
    home.settings();
    storeUserLines(home, kUserLines);
    expectPassesInPrivateNetns([&]() -> std::string {
        std::string journal;
        {
            RunningProgram first(home.dir);
            std::this_thread::sleep_for(2s);
            NetnsTun link("dfue0");
            // At the start of a second, so that up, down and up again share it.
            while (std::chrono::system_clock::now().time_since_epoch() % 1s > 100ms)
                std::this_thread::sleep_for(5ms);
            link.up();
            std::this_thread::sleep_for(150ms);
            link.down();
            std::this_thread::sleep_for(150ms);
            link.up();
            if (!waitFor([&] {
                    const std::string tz = home.journal();
                    return holdsConnection(tz) && tz.ends_with("00:01");
                }))
                return "no journal while online: " + readBytes(home.conf);
            std::this_thread::sleep_for(1500ms);
            first.stop();
            journal = home.journal() + " " + settingsFileValue(home.conf, "tz1");
            first.kill();
        }
        RunningProgram second(home.dir);
        if (!waitFor([&] { return home.journal() == "-"; }))
            return "the journal was not restored: " + readBytes(home.conf);
        std::this_thread::sleep_for(1s);
        const Lines log = home.logLines();
        if (std::count(log.begin(), log.end(), journal) != 1)
            return "the killed connection [" + journal +
                   "] is not in the log once: " + testing::PrintToString(log);
        for (const auto& line : kUserLines)
            if (std::count(log.begin(), log.end(), line) != 1)
                return "the user's line is not there once: " + line;
        return {};
    });
}

// While the program waits in the notification area and a connection is up, an editor
// replaces the log (saved by rename): one line corrected, one added. The close must keep
// both edits and append the connection.
TEST(EveryConnection, a_log_corrected_by_hand_while_online_keeps_the_users_edits) {
    Home home;
    home.settings("0", true);
    storeUserLines(home, kUserLines);
    const Lines edited = {"01.12.2026   08:00:00   08:40:00   00:40 1.50 MByte", kUserLines[1],
                          "03.12.2026   10:00:00   10:10:00   00:10 2.00 MByte"};
    expectPassesInPrivateNetns([&]() -> std::string {
        RunningProgram program(home.dir);
        std::this_thread::sleep_for(1500ms);
        NetnsTun link("dfue0");
        link.up();
        if (!waitFor([&] { return holdsConnection(home.journal()); }))
            return "no journal while online: " + readBytes(home.conf);
        const fs::path saved = home.dir / "monat.log~";
        std::ofstream(saved, std::ios::binary) << storedFormOf(edited, '/');
        fs::rename(saved, home.log);
        std::this_thread::sleep_for(1500ms);
        link.down();
        if (!waitFor([&] { return home.logLines().size() == edited.size() + 1; }))
            return "the log holds " + testing::PrintToString(home.logLines());
        std::this_thread::sleep_for(1500ms);
        const Lines log = home.logLines();
        if (!std::equal(edited.begin(), edited.end(), log.begin()))
            return "the user's edits are lost: " + testing::PrintToString(log);
        if (!holdsConnection(log.back()) || log.back().find("   00:0") == std::string::npos)
            return "the connection is not appended: " + testing::PrintToString(log);
        return {};
    });
}

// A log saved with the key "a", opened under the name "álog.txt": its key differs by
// 0x80, and the file unscrambles without a control character, yet holds no entry. It is
// refused as unreadable and never written over; the connection waits for the file.
TEST(EveryConnection, a_log_under_a_similar_key_is_never_written_over) {
    Home home;
    Lines saved;
    for (int day = 1; day <= 20; ++day) {
        char date[16];
        std::snprintf(date, sizeof date, "%02d.11.2026", day);
        saved.push_back(std::string(date) + "   08:00:00   08:30:00   00:30 1.50 MByte");
    }
    home.log = home.dir / "álog.txt";
    std::ofstream(home.log, std::ios::binary) << storedFormOf(saved, 'a');
    const std::string before = readBytes(home.log);
    std::ofstream(home.conf) << "[General]\na-laden=1\na-speichern=1\ncount=0\n"
                                "datei-name=álog.txt\ndfue=dfue*\nminimieren=0\n";
    expectPassesInPrivateNetns([&]() -> std::string {
        if (::chdir(home.dir.c_str()) != 0) return "no chdir";
        RunningProgram program(home.dir);
        std::this_thread::sleep_for(1500ms);
        std::string up, down;
        if (auto failed = connectFor(home, 2s, up, down); !failed.empty()) return failed;
        if (!waitFor([&] { return holdsConnection(home.waiting()); }))
            return "the connection does not wait for the file: " + readBytes(home.conf);
        std::this_thread::sleep_for(2s);
        if (readBytes(home.log) != before) return "the log was written over";
        return {};
    });
}

}  // namespace
}  // namespace minzaro::test
