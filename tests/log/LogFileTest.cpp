/*
 * Runs the log's commands against real files in a temporary folder: load, save, automatic save,
 * new, check and the removal of leftover copies. A load takes the name from the form, stores it in
 * the state and fills memo and list; a save writes the memo to the name in the state. What an
 * earlier load or save left behind decides what the next save does: it merges with a file changed
 * meanwhile, or holds back from one that could not be read. By hand, a failure is thrown; the
 * automatic save returns false and shows a box. Later tests add a second process that writes the
 * same log.
 */
#include "log/LogFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>

#include "fakes/FakeUserInterface.h"
#include "fakes/TempDir.h"
#include "log/DiskFile.h"
#include "log/FileBytes.h"
#include "log/Scramble.h"
#include "log/StoredLog.h"

namespace minzaro::test {

namespace {

const std::string kEntry1 = "14.12.2003   09:05:03   10:17:14   01:12 3.52 MByte";
const std::string kEntry2 = "15.12.2003   20:00:00   20:30:01   00:31 812.40 KByte";
const std::string kNoTraffic = "16.12.2003   10:00:00   11:30:00   1:30";

// The order of the members matters: log is built on form, state and ui, and path needs dir, so
// these have to be declared before them.
struct LogFileCommands : ::testing::Test {
    TempDir dir;
    MainWindowFields form;
    TrackerState state;
    FakeUserInterface ui;
    LogFile log{form, state, ui};
    std::string path = dir.file("verbindungen.log");

    // The name is set twice because a load reads it from the form and a save from the state. With
    // both set, a test can save without loading first.
    LogFileCommands() {
        form.logFileName.setText(path);
        state.logFileName = path;
        state.scrambleKey = '/';
    }

    void storeLog(const std::vector<std::string>& lines) {
        writeBytes(path, storedFormOf(lines, '/'));
    }
    // For content that storedFormOf would not produce, such as bare line feeds, a missing last
    // line end or binary bytes. The text is taken as the file's own bytes, so umlauts are given in
    // Windows-1252.
    void storePlain(const std::string& plain) {
        std::string bytes = plain;
        scrambleBytes(bytes, 0, '/');
        writeBytes(path, bytes);
    }
    [[nodiscard]] std::string plainOnDisk() const { return plainTextOf(readBytes(path), '/'); }
    // Puts in a line and a row that no file holds, so that a test can tell a load that emptied or
    // replaced them from one that left them alone.
    void fillMemoAndList() {
        form.logLines.assign({"alt"});
        form.logRows.assign({ListRow{"a", "b", "c", "d", "e"}});
    }
};

using Lines = std::vector<std::string>;

}  // namespace

TEST_F(LogFileCommands, load_shows_accepted_lines_in_file_order_and_prunes_the_memo) {
    storeLog({kEntry1, kNoTraffic, kEntry2});
    // The load drops the entry without traffic from the memo, but must not write that back: the
    // line stays in the file.
    const std::string storedBefore = readBytes(path);
    log.loadLog();
    EXPECT_EQ(form.logLines.items(), (Lines{kEntry1, kEntry2}));
    ASSERT_EQ(form.logRows.size(), 3u);
    EXPECT_EQ(form.logRows.at(0)[0], "14.12.2003");
    // The second row is the entry the memo no longer has, shown with the list's default traffic.
    EXPECT_EQ(form.logRows.at(1)[4], "0.00 Kbyte");
    EXPECT_EQ(form.logRows.at(2)[4], "812.40 KByte");
    EXPECT_EQ(readBytes(path), storedBefore);
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(LogFileCommands, load_takes_the_name_from_edit1) {
    storeLog({kEntry1});
    state.logFileName = "anderswo.log";
    log.loadLog();
    // The load has to pass the name on to the state, or the next save would still go to the other
    // file.
    EXPECT_EQ(state.logFileName, path);
    EXPECT_EQ(form.logLines.items(), Lines{kEntry1});
}

TEST_F(LogFileCommands, load_reads_any_line_end_and_a_missing_last_one) {
    struct Case {
        const char* what;
        std::string plain;
        Lines memo;
    };
    // The umlaut strings are split before "er" because e is a hexadecimal digit: in one piece,
    // \xDF would take it in as part of the escape.
    const Case cases[] = {
        {"CR LF", kEntry1 + "\r\n" + kEntry2 + "\r\n", {kEntry1, kEntry2}},
        {"bare LF", kEntry1 + "\n" + kEntry2 + "\n", {kEntry1, kEntry2}},
        {"no end after the last line", kEntry1 + "\r\n" + kEntry2, {kEntry1, kEntry2}},
        {"empty file", "", {}},
        {"Windows-1252 text",
         kEntry1 + " gr\xF6\xDF"
                   "er\r\n",
         {kEntry1 + " gr\xC3\xB6\xC3\x9F"
                    "er"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fillMemoAndList();
        storePlain(c.plain);
        log.loadLog();
        EXPECT_EQ(form.logLines.items(), c.memo);
        // Row and line counts agree here because each line in these files is accepted by both
        // rules. For the empty file both must drop from one to zero.
        EXPECT_EQ(form.logRows.size(), c.memo.size());
    }
}

TEST_F(LogFileCommands, load_of_a_missing_file_creates_it_empty_and_empties_memo_and_list) {
    fillMemoAndList();
    log.loadLog();
    EXPECT_TRUE(form.logLines.items().empty());
    EXPECT_EQ(form.logRows.size(), 0u);
    EXPECT_TRUE(std::filesystem::exists(path));
    // Empty means no bytes at all, not a scrambled line end.
    EXPECT_EQ(readBytes(path), "");
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(LogFileCommands, load_without_a_name_reports_and_touches_nothing) {
    fillMemoAndList();
    form.logFileName.setText("");
    log.loadLog();
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].kind, "error");
    EXPECT_EQ(form.logLines.items(), Lines{"alt"});
    EXPECT_EQ(form.logRows.size(), 1u);
    // Nothing was stored before, so an entry here would be a file the load had created under some
    // other name.
    EXPECT_TRUE(dir.entries().empty());
}

TEST_F(LogFileCommands, load_that_cannot_read_throws_and_keeps_memo_list_and_file) {
    storeLog({kEntry1, kEntry2});
    const std::string stored = readBytes(path);
    struct Case {
        const char* what;
        std::function<void()> arrange;
        const char* message;
    };
    // Each case spoils one thing: the key, the bytes or the name. The first two are read but give
    // no usable text, the third cannot be read at all, which is why its message differs.
    const Case cases[] = {
        {"written under another key", [&] { state.scrambleKey = 'x'; }, "keine lesbaren"},
        {"binary data",
         [&] {
             std::string bytes;
             // The step 37 is odd, so any 256 bytes in a row take on each value once: 11, 48, 85
             // and so on. The 600 bytes therefore hold every control character at least twice.
             for (int i = 0; i < 600; ++i)
                 bytes += static_cast<char>((i * 37 + 11) % 256);
             storePlain(bytes);
         },
         "keine lesbaren"},
        {"a directory", [&] { form.logFileName.setText(dir.path()); }, "nicht gelesen"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fillMemoAndList();
        c.arrange();
        try {
            log.loadLog();
            // Reached when the load returns normally, which would otherwise pass unnoticed.
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
        EXPECT_EQ(form.logLines.items(), Lines{"alt"});
        EXPECT_EQ(form.logRows.size(), 1u);
        // File, key and name are all put back, so that the next case fails for its own reason
        // alone.
        writeBytes(path, stored);
        state.scrambleKey = '/';
        form.logFileName.setText(path);
    }
    EXPECT_EQ(readBytes(path), stored);
}

TEST_F(LogFileCommands, load_keeps_the_good_lines_of_a_log_with_a_few_damaged_ones) {
    // Two entries among four lines are enough for the file to count as a log, so the two lines
    // with control characters are dropped without an error or a box.
    storePlain(kEntry1 + "\r\n14.12.2003\x01  kaputt\r\n" + kEntry2 + "\r\n\x02\x03\r\n");
    log.loadLog();
    EXPECT_EQ(form.logLines.items(), (Lines{kEntry1, kEntry2}));
    EXPECT_EQ(form.logRows.size(), 2u);
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(LogFileCommands, load_of_a_file_without_read_permission_throws) {
    // Root may read the file whatever its mode says, so there would be no error to wait for.
    if (!permissionsBind()) GTEST_SKIP() << "permission bits do not stop root";
    storeLog({kEntry1});
    ::chmod(path.c_str(), 0200);
    fillMemoAndList();
    EXPECT_THROW(log.loadLog(), std::runtime_error);
    EXPECT_EQ(form.logLines.items(), Lines{"alt"});
}

TEST_F(LogFileCommands, save_writes_the_memo_in_its_stored_form) {
    // This log has not loaded the file, so the old line is not carried over into the saved one.
    storeLog({"alter Inhalt"});
    form.logLines.assign({kEntry1, kEntry2 + " gr\xC3\xB6\xC3\x9F"
                                             "er"});
    log.saveLog();
    EXPECT_EQ(plainOnDisk(), kEntry1 + "\r\n" + kEntry2 +
                                 " gr\xF6\xDF"
                                 "er\r\n");
    // The save writes a new file and renames it. A single name left in the folder shows that the
    // new file really took the old one's place.
    EXPECT_EQ(dir.entries(), Lines{"verbindungen.log"});
}

TEST_F(LogFileCommands, save_keeps_the_file_permissions_and_follows_a_symbolic_link) {
    storeLog({});
    ::chmod(path.c_str(), 0640);
    const std::string link = dir.file("verweis.log");
    std::filesystem::create_symlink(path, link);
    // A rename onto the link's own name would put a plain file in its place and leave the target
    // with its old content. The save has to find the target first.
    state.logFileName = link;
    form.logLines.assign({kEntry1});
    log.saveLog();
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(plainOnDisk(), kEntry1 + "\r\n");
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // The new file gets its mode from the save, not from the one it replaces, so 0640 has to be
    // carried over. The mask takes off the bits for the file type.
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST_F(LogFileCommands, save_without_a_name_reports_and_writes_nothing) {
    state.logFileName.clear();
    form.logLines.assign({kEntry1});
    log.saveLog();
    EXPECT_EQ(ui.texts(), Lines{"Dateiname fehlt."});
    // With no file stored before, this also shows that no temporary file was begun.
    EXPECT_TRUE(dir.entries().empty());
}

TEST_F(LogFileCommands, save_that_cannot_write_throws_and_leaves_the_file_as_it_was) {
    storeLog({kEntry1});
    const std::string stored = readBytes(path);
    std::filesystem::create_directory(dir.file("ordner"));
    form.logLines.assign({kEntry2});
    // Two ways to fail: a name that is taken by a folder, and a place where the system lets no
    // file be created.
    for (const std::string& name :
         {dir.file("ordner"), std::string("/proc/minzaro-verbindungen.log")}) {
        SCOPED_TRACE(name);
        state.logFileName = name;
        try {
            log.saveLog();
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find("konnte nicht gespeichert werden"),
                      std::string::npos);
        }
    }
    // Both failed saves went to other names, and the log at path must not have been touched on the
    // way.
    EXPECT_EQ(readBytes(path), stored);
    EXPECT_EQ(dir.entries().size(), 2u);  // no temporary file left behind
}

// The new content replaces the file by a rename, which the directory allows: the
// file's own protection must stop it all the same.
TEST_F(LogFileCommands, save_to_a_write_protected_log_stops_with_the_platforms_error) {
    if (!permissionsBind()) GTEST_SKIP() << "permission bits do not stop root";
    storeLog({kEntry1});
    const std::string stored = readBytes(path);
    ::chmod(path.c_str(), 0444);
    form.logLines.assign({kEntry1, kEntry2});
    // Taken from the system rather than written out, since the wording depends on the platform.
    const std::string reason = std::strerror(EACCES);
    // Both ways put new content in the file's place and have to respect its mode, though they
    // start from different functions.
    const std::pair<const char*, std::function<void()>> saves[] = {
        {"save command", [&] { log.saveLog(); }},
        {"scramble in place", [&] { ScrambleLogFile(path, '/'); }},
    };
    for (const auto& [what, save] : saves) {
        SCOPED_TRACE(what);
        try {
            save();
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(reason), std::string::npos) << e.what();
        }
    }
    // The automatic save meets the same obstacle but must not throw: it returns false and puts the
    // reason in a box.
    EXPECT_FALSE(log.saveAutomatically(kEntry2));
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_NE(ui.boxes[0].text.find(reason), std::string::npos) << ui.boxes[0].text;
    EXPECT_EQ(readBytes(path), stored);
    EXPECT_EQ(dir.entries(), Lines{"verbindungen.log"});
}

TEST_F(LogFileCommands, a_file_that_could_not_be_read_is_not_written_until_it_reads) {
    storeLog({kEntry1});
    const std::string stored = readBytes(path);
    state.scrambleKey = 'x';  // another spelling of the name: another key
    // The failed load is remembered in log, and the saves below are held back because of it.
    EXPECT_THROW(log.loadLog(), std::runtime_error);
    form.logLines.assign({kEntry2});

    EXPECT_FALSE(log.saveAutomatically(kEntry2));
    // The second attempt is held back as well but adds no box, otherwise each new entry would
    // bring up the same message.
    EXPECT_FALSE(log.saveAutomatically(kEntry2));
    // A save by hand is refused too, and answers each time with an error instead of a box.
    EXPECT_THROW(log.saveLog(), std::runtime_error);
    EXPECT_EQ(readBytes(path), stored);
    ASSERT_EQ(ui.boxes.size(), 1u) << "a save held back is reported once";
    EXPECT_NE(ui.boxes[0].text.find(path), std::string::npos);
    EXPECT_NE(ui.boxes[0].text.find("keine lesbaren"), std::string::npos);
    EXPECT_TRUE(log.holdsUnsavedEntries());

    state.scrambleKey = '/';  // the name as it was first saved
    // No load comes in between: the save reads the file again itself, now succeeds, and puts the
    // waiting entry behind the line found there.
    EXPECT_TRUE(log.saveAutomatically(kEntry2));
    EXPECT_EQ(plainOnDisk(), kEntry1 + "\r\n" + kEntry2 + "\r\n");
    EXPECT_EQ(form.logLines.items(), (Lines{kEntry1, kEntry2}));
    EXPECT_EQ(form.logRows.size(), 2u);
    // Once the merged lines are on disk nothing is waiting any more.
    EXPECT_FALSE(log.holdsUnsavedEntries());
}

TEST_F(LogFileCommands, a_load_keeps_the_entries_that_no_save_brought_to_a_file) {
    state.logFileName = dir.file("fehlt/verbindungen.log");  // a folder that does not exist
    form.logLines.assign({kEntry2});
    // The save fails because of the missing folder, and the entry is kept as one that has not
    // reached a file.
    EXPECT_FALSE(log.saveAutomatically(kEntry2));
    storeLog({kEntry1});
    // The name comes from the form, which still has path, so this load also turns the state away
    // from the missing folder.
    log.loadLog();
    EXPECT_EQ(form.logLines.items(), (Lines{kEntry1, kEntry2}));
    // The entry is handed over a second time and is in the memo already, yet it must reach the
    // file once.
    EXPECT_TRUE(log.saveAutomatically(kEntry2));
    EXPECT_EQ(plainOnDisk(), kEntry1 + "\r\n" + kEntry2 + "\r\n");
}

TEST_F(LogFileCommands, new_empties_memo_and_list_but_not_the_file) {
    storeLog({kEntry1});
    const std::string stored = readBytes(path);
    log.loadLog();
    // The load before it matters: memo and list really hold something, and the file is known to
    // log.
    log.newLog();
    EXPECT_TRUE(form.logLines.items().empty());
    EXPECT_EQ(form.logRows.size(), 0u);
    EXPECT_EQ(readBytes(path), stored);
}

TEST_F(LogFileCommands, check_creates_a_missing_file_and_reports_it_once) {
    // False means the file was not there when asked. It has been created by the time the call
    // returns, so the second call finds it and adds no box.
    EXPECT_FALSE(log.CheckLogFile(path));
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_TRUE(log.CheckLogFile(path));
    EXPECT_EQ(ui.texts(), Lines{"Datei " + path + " nicht vorhanden."});
    EXPECT_EQ(ui.boxes[0].kind, "error");
}

TEST_F(LogFileCommands, check_of_an_empty_name_reports_and_creates_nothing) {
    EXPECT_FALSE(log.CheckLogFile(""));
    // The two blanks are right: the empty name stands between them.
    EXPECT_EQ(ui.texts(), Lines{"Datei  nicht vorhanden."});
    EXPECT_TRUE(dir.entries().empty());
}

TEST_F(LogFileCommands, check_of_a_file_it_cannot_open_throws_and_keeps_the_file) {
    // A folder under that name, and a missing parent folder: neither can be answered by creating a
    // file, so both throw instead of returning false.
    EXPECT_THROW(static_cast<void>(log.CheckLogFile(dir.path())), std::runtime_error);
    EXPECT_THROW(static_cast<void>(log.CheckLogFile(dir.file("fehlt/verbindungen.log"))),
                 std::runtime_error);
    // A return and not a skip, because the checks above have run and hold for root too.
    if (!permissionsBind()) return;
    storeLog({kEntry1});
    const std::string stored = readBytes(path);
    ::chmod(path.c_str(), 0200);  // writable, not readable: must not be emptied
    EXPECT_THROW(static_cast<void>(log.CheckLogFile(path)), std::runtime_error);
    ::chmod(path.c_str(), 0600);
    // The read permission had to be given back first, or readBytes could not look at the content.
    EXPECT_EQ(readBytes(path), stored);
}

TEST_F(LogFileCommands, automatic_load_takes_every_line_into_the_memo) {
    storeLog({kEntry1, kNoTraffic});
    log.loadLinesAutomatically();
    // Unlike loadLog, this keeps the entry without traffic, prunes nothing and adds no rows to the
    // list.
    EXPECT_EQ(form.logLines.items(), (Lines{kEntry1, kNoTraffic}));
    EXPECT_EQ(form.logRows.size(), 0u);
}

// Someone changed the file since the program loaded it: the save reads it again, keeps
// the user's lines as they are now and puts the program's new entries after them.
TEST_F(LogFileCommands, a_save_after_a_change_on_disk_keeps_the_users_lines) {
    storeLog({kEntry1});
    log.loadLog();
    const std::string corrected = "14.12.2003   09:05:03   10:20:00   01:15 3.52 MByte";
    const std::string added = "13.12.2003   07:00:00   07:10:00   00:10 0 KByte";
    storeLog({corrected, added});
    const std::string entry = "17.12.2003   08:00:00   08:10:00   00:10 1.00 MByte";
    // The program first adds the entry to the memo and then names it to the save. That is how the
    // save can tell a new line from lines it once read from the file.
    form.logLines.add(entry);
    EXPECT_TRUE(log.saveAutomatically(entry));
    // The memo still had kEntry1, but the file no longer does: the user replaced it, so it must
    // not come back. The added line is older than the others and stays where the user put it, as
    // nothing is sorted by date.
    EXPECT_EQ(plainOnDisk(), corrected + "\r\n" + added + "\r\n" + entry + "\r\n");
    EXPECT_EQ(form.logLines.items(), (Lines{corrected, added, entry}));
    EXPECT_EQ(form.logRows.size(), 3u);

    // Changed once more, saved by hand: again the file's lines first.
    storeLog({corrected});
    log.saveLog();
    // The last entry had already been saved, so its absence from the file counts as the user's
    // deletion and is not undone.
    EXPECT_EQ(plainOnDisk(), corrected + "\r\n");
    EXPECT_TRUE(ui.boxes.empty());

    // Saved under another name, the memo goes there whole, whatever that file held.
    const std::string other = dir.file("kopie.log");
    writeBytes(other, storedFormOf({kEntry2}, '/'));
    // The merge applies to the file the memo came from. A new name breaks that tie, so kEntry2 in
    // the other file is written over.
    state.logFileName = other;
    log.saveLog();
    EXPECT_EQ(plainTextOf(readBytes(other), '/'), corrected + "\r\n");
    state.logFileName = path;

    // "Neu" starts a log of its own: the next save replaces the file's lines.
    log.newLog();
    form.logLines.add(entry);
    log.saveLog();
    EXPECT_EQ(plainOnDisk(), entry + "\r\n");
}

// A file that is not empty but of which no line is an entry (a similar key unscrambles it
// to text without control characters) is refused as unreadable, by every save.
TEST_F(LogFileCommands, a_file_without_any_entry_is_refused_and_never_written_over) {
    // The first text has no entry at all. The second has a start time of 7 characters, which
    // neither the list nor the memo accepts.
    for (const char* plain : {"Notizen zum Monat\r\nnoch eine Zeile\r\n",
                              "14.12.2003   9:05:03   10:17:14   01:12 3.52 MByte\r\n"}) {
        SCOPED_TRACE(plain);
        storePlain(plain);
        const std::string stored = readBytes(path);
        form.logLines.clear();
        ui.boxes.clear();
        // A new object each time, so that no failed load or waiting entry from the round before
        // can influence the result.
        LogFile fresh{form, state, ui};
        EXPECT_THROW(fresh.loadLog(), std::runtime_error);
        form.logLines.add(kEntry2);
        // The entry is valid and the memo could be written; the save is held back for the sake of
        // the file's content alone.
        EXPECT_FALSE(fresh.saveAutomatically(kEntry2));
        EXPECT_THROW(fresh.saveLog(), std::runtime_error);
        EXPECT_EQ(readBytes(path), stored);
        ASSERT_EQ(ui.boxes.size(), 1u);
        EXPECT_NE(ui.boxes[0].text.find("keine lesbaren"), std::string::npos);
    }
    // Blank lines, or an entry of "0 KByte", are a log.
    for (const char* plain :
         {"\r\n  \r\n", "02.12.2026   19:00:00   19:05:00   00:05 0 KByte\r\n"}) {
        // A file of blank lines has no entry either, but nothing in it could be lost, so it is not
        // refused.
        storePlain(plain);
        EXPECT_NO_THROW(log.loadLog()) << plain;
    }
}

// Two programs that save one log each after every connection: each save reads what the
// other wrote and keeps it, so that the file ends with every entry of both, once.
TEST_F(LogFileCommands, two_programs_saving_one_log_lose_no_entry) {
    storeLog({kEntry1});
    constexpr int kRounds = 60;
    const auto entryOf = [](int program, int round) {
        char text[64];
        // Program and round make each line unique, so a lost or doubled one shows. Program 2 in
        // round 5 gives a start of 02:00:05 and 5.00 KByte. The longest line has 52 characters and
        // fits into the buffer.
        std::snprintf(text, sizeof text,
                      "02.12.2026   %02d:%02d:%02d   23:00:00   00:10 %d.00 KByte", program,
                      round / 60, round % 60, round);
        return std::string(text);
    };
    // Each program loads the log as at its start, then saves its connections.
    const auto run = [&](int program, MainWindowFields& itsForm, TrackerState& itsState,
                         FakeUserInterface& itsUi) {
        LogFile itsLog{itsForm, itsState, itsUi};
        itsForm.logFileName.setText(path);
        itsState.logFileName = path;
        itsState.scrambleKey = '/';
        // From here on each side knows just what it read at this moment. What the other adds later
        // has to come in through the saves.
        itsLog.loadLog();
        int saved = 0;
        for (int round = 0; round < kRounds; ++round) {
            const std::string entry = entryOf(program, round);
            itsForm.logLines.add(entry);
            // Counts the successes instead of asserting, because a failed assertion in the child
            // would not reach the parent's test run.
            saved += itsLog.saveAutomatically(entry) ? 1 : 0;
        }
        return saved;
    };
    const pid_t other = ::fork();
    // The child works with a form, state and box list of its own and leaves through _exit. That
    // skips the destructors, so its copies of the fixture and of the test run end without cleaning
    // up or reporting.
    if (other == 0) {
        MainWindowFields itsForm;
        TrackerState itsState;
        FakeUserInterface itsUi;
        ::_exit(run(2, itsForm, itsState, itsUi) == kRounds ? 0 : 1);
    }
    ASSERT_GT(other, 0) << std::strerror(errno);
    // Runs while the child is still saving, so that the two really compete for the file.
    EXPECT_EQ(run(1, form, state, ui), kRounds);
    int status = 0;
    // The file may be read only after the child has ended; before that its last entries could be
    // missing. Its exit status carries the one result it can report.
    ASSERT_EQ(::waitpid(other, &status, 0), other);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_TRUE(ui.boxes.empty());

    Lines expected{kEntry1};
    for (int program : {1, 2})
        for (int round = 0; round < kRounds; ++round)
            expected.push_back(entryOf(program, round));
    const std::string plain = plainOnDisk();
    const auto onDisk = linesOf(plain);
    Lines found(onDisk.begin(), onDisk.end());
    // Which program gets its turn first differs from run to run, so both sides are sorted. There
    // must be 1 + 2 * 60 = 121 lines, each once.
    std::sort(expected.begin(), expected.end());
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, expected);
}

// A save killed before its rename leaves a whole copy of the log beside it; the next
// start removes it, but not the copy of a save that is still running.
TEST_F(LogFileCommands, copies_left_by_a_killed_save_are_removed) {
    storeLog({kEntry1});
    // A process number that has just been given up. The waitpid is needed because an ended child
    // that nobody has waited for still exists for the system.
    const pid_t gone = [] {
        const pid_t child = ::fork();
        if (child == 0) ::_exit(0);
        ::waitpid(child, nullptr, 0);
        return child;
    }();
    const std::string left = ".verbindungen.log.neu-" + std::to_string(gone) + "-0";
    // The parent of the test is sure to be running, so its number stands for a save in progress.
    const std::string running = ".verbindungen.log.neu-" + std::to_string(::getppid()) + "-3";
    // The third name belongs to another log. It must stay, whatever its process number, because
    // the clean-up is asked about one log.
    for (const auto& name : {left, running, std::string(".anders.log.neu-1-0")})
        writeBytes(dir.file(name), "kopie");
    removeLeftoverReplacements(path);
    Lines kept = dir.entries();
    // A folder lists its files in no fixed order; sorted, the names with a leading dot come first.
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (Lines{".anders.log.neu-1-0", running, "verbindungen.log"}));
}

}  // namespace minzaro::test
