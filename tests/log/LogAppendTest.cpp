#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>

#include "fakes/FakeUserInterface.h"
#include "fakes/Rig.h"
#include "fakes/TempDir.h"
#include "log/DiskFile.h"
#include "log/FileBytes.h"
#include "log/LogFile.h"
#include "log/StoredLog.h"
#include "log/Windows1252.h"
#include "model/FieldArray.h"

// A save after a connection adds the new entries' bytes to the file's end while the file
// is as the program left it; every other save writes it whole. An addition that a power
// cut tears is cut back by the next load, and its entries, still waiting, go in once.

namespace minzaro::test {

namespace {

using Lines = std::vector<std::string>;

std::string entry(int i) {
    char line[80];
    std::snprintf(line, sizeof line,
                  "%02d.12.2026   %02d:%02d:01   %02d:%02d:31   00:30 %d.%02d KByte", i % 28 + 1,
                  i % 24, i % 60, i % 24, (i + 30) % 60, i % 900, i % 100);
    return line;
}

Lines entries(int from, int count) {
    Lines lines;
    for (int i = from; i < from + count; ++i)
        lines.push_back(entry(i));
    return lines;
}

std::uint64_t inodeOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0);
    return st.st_ino;
}

std::uint64_t markStart(const std::string& mark) {
    return std::stoull(mark.substr(0, mark.find(' ')));
}

struct Log {
    TempDir dir;
    std::string path = dir.file("monat.log");
    MainWindowFields form;
    TrackerState state;
    FakeUserInterface ui;
    std::unique_ptr<LogFile> log;
    std::string mark;                // the mark as the settings hold it
    std::vector<std::string> marks;  // every one kept
    bool refuseMarks = false;

    Log() { restart(); }

    // A new program on the same files: the memo and the list empty, the kept mark read.
    void restart() {
        form.logLines.clear();
        form.logRows.clear();
        log = std::make_unique<LogFile>(form, state, ui);
        form.logFileName.setText(path);
        state.logFileName = path;
        state.scrambleKey = ScrambleKeyOf(path);
        keepMarks();
    }
    void keepMarks() {
        log->keepAppendMarks(
            [this](const std::string& m) {
                if (refuseMarks) return false;
                // Kept before a byte of the addition is on disk.
                if (!m.empty()) {
                    EXPECT_EQ(std::filesystem::file_size(path), markStart(m));
                }
                mark = m;
                marks.push_back(m);
                return true;
            },
            mark);
    }
    void store(const Lines& lines) { writeBytes(path, storedFormOf(lines, state.scrambleKey)); }
    [[nodiscard]] Lines onDisk() const {
        const std::string plain = plainTextOf(readBytes(path), state.scrambleKey);
        const auto lines = linesOf(plain);
        return {lines.begin(), lines.end()};
    }
    // As the tracker closes an entry with automatic saving on.
    bool close(const std::string& line) {
        form.logLines.add(line);
        return log->saveAutomatically(line);
    }
};

Lines operator+(Lines a, const Lines& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

}  // namespace

// The bytes of an addition are scrambled at the offsets they take, so the file is to the
// byte what a whole write of all its lines gives, across the 5000-byte blocks too; and
// the file is never replaced.
TEST(LogAppend, an_addition_gives_the_bytes_of_a_whole_write) {
    struct Case {
        int before;
        int added;
    };
    // 52 bytes a line: 96 lines end at 4992, the 97th crosses the block.
    for (const Case c : {Case{0, 1}, Case{1, 1}, Case{95, 3}, Case{96, 1}, Case{250, 4}}) {
        SCOPED_TRACE(std::to_string(c.before) + " + " + std::to_string(c.added));
        Log l;
        l.store(entries(0, c.before));
        l.log->loadLog();
        const auto inode = inodeOf(l.path);
        for (const auto& line : entries(c.before, c.added))
            ASSERT_TRUE(l.close(line));
        EXPECT_EQ(readBytes(l.path),
                  storedFormOf(entries(0, c.before + c.added), l.state.scrambleKey));
        EXPECT_EQ(inodeOf(l.path), inode);
        EXPECT_EQ(l.marks.size(), static_cast<std::size_t>(c.added));
    }
}

// Only a file as the program left it, whose lines the memo holds to the byte, takes an
// addition; a file changed by someone else is read first, and its lines stay.
TEST(LogAppend, the_file_is_written_whole_unless_the_memo_copies_it) {
    const Lines old = entries(0, 3);
    const std::string noTraffic = "16.12.2026   10:00:00   11:30:00   1:30";
    struct Case {
        const char* what;
        std::function<void(Log&)> before;  // after the load, before the close
        Lines expected;
        bool added;  // the file was added to, not replaced
    };
    const std::string handLine = entry(50);
    const Case cases[] = {
        {"unchanged", [](Log&) {}, old + Lines{entry(9)}, true},
        {"a line the load leaves out of the memo",
         [&](Log& l) {
             l.store(old + Lines{noTraffic});
             l.log->loadLog();
         },
         old + Lines{entry(9)}, false},
        {"a last line without its line end",
         [&](Log& l) {
             std::string bytes = storedFormOf(old, l.state.scrambleKey);
             bytes.resize(bytes.size() - 2);
             writeBytes(l.path, bytes);
             l.log->loadLog();
         },
         old + Lines{entry(9)}, false},
        {"after \"&Neu\"", [](Log& l) { l.log->newLog(); }, Lines{entry(9)}, false},
        {"no mark can be kept", [](Log& l) { l.refuseMarks = true; }, old + Lines{entry(9)}, false},
        {"a line added by hand in place",
         [&](Log& l) {
             std::ofstream(l.path, std::ios::binary | std::ios::app)
                 << storedFormOf(old + Lines{handLine}, l.state.scrambleKey)
                        .substr(readBytes(l.path).size());
         },
         old + Lines{handLine, entry(9)}, true},
        {"a line changed by another program's new copy",
         [&](Log& l) {
             const std::string copy = l.path + ".kopie";
             writeBytes(copy, storedFormOf({handLine, old[1], old[2]}, l.state.scrambleKey));
             std::filesystem::rename(copy, l.path);
         },
         Lines{handLine, old[1], old[2], entry(9)}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Log l;
        l.store(old);
        l.log->loadLog();
        c.before(l);
        const auto inode = inodeOf(l.path);
        ASSERT_TRUE(l.close(entry(9)));
        EXPECT_EQ(l.onDisk(), c.expected);
        EXPECT_EQ(inodeOf(l.path) == inode, c.added);
        // The next close adds, whichever way this one went.
        l.refuseMarks = false;
        const auto inodeAfter = inodeOf(l.path);
        ASSERT_TRUE(l.close(entry(10)));
        EXPECT_EQ(l.onDisk(), c.expected + Lines{entry(10)});
        EXPECT_EQ(inodeOf(l.path), inodeAfter);
    }
}

// A write the file system refuses half way (here: the file size limit) leaves no part of
// the entry in the file; it waits, and the next try brings it whole.
TEST(LogAppend, a_failed_addition_leaves_the_file_as_it_was) {
    Log l;
    l.store(entries(0, 3));
    l.log->loadLog();
    const std::string before = readBytes(l.path);
    rlimit limit{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &limit), 0);
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = limit;
    small.rlim_cur = before.size() + 10;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool saved = l.close(entry(9));
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, previous);
    EXPECT_FALSE(saved);
    EXPECT_EQ(readBytes(l.path), before);
    EXPECT_EQ(l.log->waitingEntries(), Lines{entry(9)});
    EXPECT_EQ(l.ui.boxes.size(), 1u);
    ASSERT_TRUE(l.log->saveWaitingEntries());
    EXPECT_EQ(l.onDisk(), entries(0, 3) + Lines{entry(9)});
}

// After a power cut in an addition the file holds the bytes it was added to and a part of
// the addition, or zeros where the disk had not written it yet. The next load cuts that
// back, and the entry waiting in the settings is logged once. A file that holds anything
// else past those bytes, or changed before them, stays as it is.
TEST(LogAppend, the_load_cuts_back_a_torn_addition_and_nothing_else) {
    const Lines old = entries(0, 100);  // the addition crosses the 5000-byte block
    const std::string added = entry(200);
    struct Case {
        const char* what;
        std::function<std::string(const std::string& before, const std::string& whole,
                                  std::uint8_t key)>
            file;
        bool cut;
    };
    const auto tail = [](const std::string& before, const std::string& whole) {
        return whole.substr(before.size());
    };
    const Case cases[] = {
        {"a part of the line",
         [&](const std::string& b, const std::string& w, std::uint8_t) {
             return b + tail(b, w).substr(0, 20);
         },
         true},
        {"all but its line end",
         [&](const std::string&, const std::string& w, std::uint8_t) {
             return w.substr(0, w.size() - 1);
         },
         true},
        {"zeros",
         [&](const std::string& b, const std::string& w, std::uint8_t) {
             return b + std::string(w.size() - b.size(), '\0');
         },
         true},
        {"a part, then zeros",
         [&](const std::string& b, const std::string& w, std::uint8_t) {
             return b + tail(b, w).substr(0, 7) + std::string(w.size() - b.size() - 7, '\0');
         },
         true},
        {"the whole addition",
         [](const std::string&, const std::string& w, std::uint8_t) { return w; }, false},
        {"a line typed after the whole addition",
         [&](const std::string&, const std::string&, std::uint8_t key) {
             return storedFormOf(old + Lines{added, entry(60)}, key);
         },
         false},
        {"an old line changed by hand, and a short line of the user's",
         [&](const std::string&, const std::string&, std::uint8_t key) {
             Lines edited = old;
             edited[0] = entry(70);
             return storedFormOf(edited + Lines{"Notiz"}, key);
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Log l;
        l.store(old);
        l.log->loadLog();
        const std::string before = readBytes(l.path);
        ASSERT_TRUE(l.close(added));
        const std::string whole = readBytes(l.path);
        // The power cut: the entry is still waiting (or in the journal) at the next start.
        const std::string torn = c.file(before, whole, l.state.scrambleKey);
        writeBytes(l.path, torn);
        l.restart();
        l.log->adoptWaitingEntries({added});
        l.log->loadAutomatically();
        EXPECT_EQ(readBytes(l.path), c.cut ? before : torn);
        if (!c.cut) continue;
        EXPECT_TRUE(l.ui.boxes.empty());
        ASSERT_TRUE(l.log->saveWaitingEntries());
        EXPECT_EQ(l.onDisk(), old + Lines{added});
    }
}

// The tracker itself: a power cut at any byte of the addition of a closing connection,
// with the settings as they were then, gives the next start a log with the old lines and
// the connection once.
TEST(LogAppend, a_power_cut_at_any_byte_of_a_close_leaves_the_connection_once) {
    TempDir dir{TempDir::asWorkingDirectory};
    const std::string name = "monat.log";
    const std::uint8_t key = ScrambleKeyOf(name);
    const Lines old = entries(0, 96);
    writeBytes(name, storedFormOf(old, key));
    const std::string before = readBytes(name);
    std::map<std::string, std::string> atTheAddition;
    std::string whole;
    {
        Rig r;
        r.settings.values = {
            {"a-laden", "1"}, {"a-speichern", "1"}, {"count", "0"}, {"datei-name", name}};
        r.clock.set("16.12.2026", "17:00:00");
        r.tick();
        r.clock.advance(1);
        r.goOnline();
        for (int i = 0; i < 90; ++i)
            r.second();
        // The settings as the addition starts: the mark kept, the journal still full.
        r.settings.beforeWrite = [&](const auto&) {
            if (readBytes(name) != before && atTheAddition.empty())
                atTheAddition = r.settings.values;
        };
        r.clock.advance(1);
        r.goOffline();
        r.settings.beforeWrite = nullptr;
        whole = readBytes(name);
    }
    ASSERT_GT(whole.size(), before.size());
    ASSERT_FALSE(atTheAddition.empty());
    ASSERT_NE(atTheAddition["tz"], "-");
    const auto connectionLines = [&](const Lines& lines) {
        FieldArray fields;
        return std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
            SplitFields(line, ' ', fields);
            return fields.field(2) == "17:00:01";
        });
    };
    for (std::size_t cut = before.size(); cut <= whole.size(); ++cut) {
        for (const bool zeros : {false, true}) {
            if (zeros && cut == whole.size()) continue;
            SCOPED_TRACE(std::to_string(cut) + (zeros ? " then zeros" : ""));
            std::string torn = whole.substr(0, cut);
            if (zeros) torn.resize(whole.size(), '\0');
            writeBytes(name, torn);
            Rig r;
            r.settings.values = atTheAddition;
            r.clock.set("16.12.2026", "20:00:00");
            for (int i = 0; i < 3; ++i)
                r.second();
            const std::string plain = plainTextOf(readBytes(name), key);
            const auto lines = linesOf(plain);
            const Lines file(lines.begin(), lines.end());
            ASSERT_GE(file.size(), old.size());
            EXPECT_EQ(Lines(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(old.size())),
                      old);
            EXPECT_EQ(file.size(), old.size() + 1);
            EXPECT_EQ(connectionLines(file), 1);
            EXPECT_EQ(connectionLines(r.form.logLines.items()), 1);
        }
    }
}

}  // namespace minzaro::test
