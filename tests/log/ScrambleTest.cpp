/*
 * Checks that log bytes are scrambled by key and position, undone exactly, and rewritten on disk
 * under the same name. The tests go from single bytes to buffers to whole files, where scrambled()
 * supplies what the file must hold. Positions count from 1 while offsets count from 0, and
 * positions begin again after 5000 bytes, so work done in pieces has to pass each piece's offset
 * in the file.
 */
#include "log/Scramble.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "fakes/TempDir.h"
#include "log/FileBytes.h"

namespace minzaro::test {

namespace {

// The i / 251 term keeps the pattern from repeating every 256 bytes: byte 0 is 0, but byte 256 is
// 1792 + 1 = 1793, whose low byte is 1.
std::string sampleBytes(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
    return bytes;
}

// Takes the bytes by value, so the caller's text is still there to compare with.
std::string scrambled(std::string bytes, std::uint8_t key, std::uint64_t offset = 0) {
    scrambleBytes(bytes, offset, key);
    return bytes;
}

std::string unscrambled(std::string bytes, std::uint8_t key, std::uint64_t offset = 0) {
    unscrambleBytes(bytes, offset, key);
    return bytes;
}

std::uint8_t byteAt(const std::string& s, std::size_t i) {
    return static_cast<std::uint8_t>(s[i]);
}

}  // namespace

TEST(Scramble, byte_function_matches_the_stored_format) {
    struct Row {
        std::uint8_t b;
        std::uint64_t position;
        std::uint8_t p;
        std::uint8_t u;
    };
    // p is the low byte of the position within its block: 256 gives 0, and 5000 gives 5000 - 19 *
    // 256 = 136. u is the result under key 0; another key is XORed onto it, so 0x45 is stored as
    // 0x28 under 0x6D.
    const Row rows[] = {{0x00, 1, 1, 0x02},   {0x41, 2, 2, 0x45},     {0xFF, 1, 1, 0xFF},
                        {0x0D, 3, 3, 0x11},   {0x0A, 4, 4, 0x12},     {0x20, 255, 255, 0xDE},
                        {0x31, 256, 0, 0x31}, {0x80, 136, 136, 0x90}, {0xF0, 5000, 136, 0x00}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.position);
        EXPECT_EQ(positionByteAt(r.position - 1), r.p);
        for (const std::uint8_t key : {0x00, 0x6D, 0xFF}) {
            EXPECT_EQ(scrambleByte(r.b, r.p, key), r.u ^ key);
            EXPECT_EQ(unscrambleByte(static_cast<std::uint8_t>(r.u ^ key), r.p, key), r.b);
        }
    }
}

TEST(Scramble, unscramble_inverts_scramble_for_every_byte_position_and_key) {
    int mismatches = 0;
    for (int key = 0; key < 256; ++key) {
        for (int p = 0; p < 256; ++p) {
            for (int b = 0; b < 256; ++b) {
                const auto k = static_cast<std::uint8_t>(key);
                const auto s =
                    scrambleByte(static_cast<std::uint8_t>(b), static_cast<std::uint8_t>(p), k);
                if (unscrambleByte(s, static_cast<std::uint8_t>(p), k) != b) ++mismatches;
            }
        }
    }
    EXPECT_EQ(mismatches, 0);
}

TEST(Scramble, buffers_round_trip_under_every_key_and_differ_under_another) {
    const std::string plain = sampleBytes(12001);
    for (int key = 0; key < 256; ++key) {
        const auto k = static_cast<std::uint8_t>(key);
        const std::string stored = scrambled(plain, k);
        ASSERT_EQ(unscrambled(stored, k), plain) << "key " << key;
        // The cast wraps 255 + 1 to 0, so the last key has a different neighbour too.
        ASSERT_NE(unscrambled(stored, static_cast<std::uint8_t>(k + 1)), plain) << "key " << key;
    }
}

TEST(Scramble, positions_restart_with_every_5000_byte_block) {
    const std::string plain(5001, 'A');
    const std::string stored = scrambled(plain, 0x6D);
    EXPECT_EQ(byteAt(stored, 5000), byteAt(stored, 0));    // position 1 again
    EXPECT_EQ(byteAt(stored, 256), byteAt(stored, 0));     // positions 1 and 257: p is 1 for both
    EXPECT_EQ(byteAt(stored, 255), 'A' ^ 0x6D);            // position 256: p is 0, only the key
    EXPECT_EQ(byteAt(stored, 511), 'A' ^ 0x6D);            // position 512
    EXPECT_EQ(byteAt(stored, 4999), byteAt(stored, 135));  // positions 5000 and 136: p is 136
}

TEST(Scramble, a_buffer_transforms_alike_in_pieces_at_their_file_offsets) {
    const std::string plain = sampleBytes(17000);
    const std::string whole = scrambled(plain, 0x2F);
    std::string pieces;
    // The pieces adjoin without gap or overlap. The third holds offsets 4999 and 5000 and so
    // straddles a block border, at positions 5000 and 1. Without its offset each piece would start
    // again at position 1.
    for (const auto& [from, to] :
         {std::pair<std::size_t, std::size_t>{0, 3}, {3, 4999}, {4999, 5001}, {5001, 17000}}) {
        pieces += scrambled(plain.substr(from, to - from), 0x2F, from);
    }
    EXPECT_EQ(pieces, whole);
}

TEST(ScrambleLogFile, transforms_a_file_in_place_and_back) {
    TempDir dir;
    const std::string log = dir.file("verbindungen.log");
    const std::string plain = sampleBytes(10001);
    writeBytes(log, plain);
    ::chmod(log.c_str(), 0640);

    ScrambleLogFile(log, 0x76);
    EXPECT_EQ(readBytes(log), scrambled(plain, 0x76));
    UnscrambleLogFile(log, 0x76);
    EXPECT_EQ(readBytes(log), plain);

    // The rewrite leaves no second file behind and keeps the permission bits set above.
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"verbindungen.log"});
    struct stat st {};
    ASSERT_EQ(::stat(log.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST(ScrambleLogFile, empty_file_stays_empty_and_missing_file_is_created_empty) {
    TempDir dir;
    writeBytes(dir.file("leer.log"), "");
    ScrambleLogFile(dir.file("leer.log"), 0x6D);
    UnscrambleLogFile(dir.file("neu.log"), 0x6D);
    EXPECT_EQ(readBytes(dir.file("leer.log")), "");
    EXPECT_TRUE(std::filesystem::exists(dir.file("neu.log")));
    EXPECT_EQ(readBytes(dir.file("neu.log")), "");
    EXPECT_EQ(dir.entries().size(), 2u);
}

TEST(ScrambleLogFile, empty_name_creates_nothing) {
    TempDir dir;
    const auto before = std::filesystem::current_path();
    // A relative name would land in the working directory, so an empty one is made current. That
    // directory belongs to the whole process and is put back for the tests that follow.
    std::filesystem::current_path(dir.path());
    EXPECT_NO_THROW(ScrambleLogFile("", 0x6D));
    EXPECT_NO_THROW(UnscrambleLogFile("", 0x6D));
    std::filesystem::current_path(before);
    EXPECT_TRUE(dir.entries().empty());
}

TEST(ScrambleLogFile, a_name_it_cannot_replace_throws_and_changes_nothing) {
    TempDir dir;
    // A directory with content holds the name, so the call has to fail and leave it alone.
    // EXPECT_THROW also accepts classes derived from std::runtime_error, such as
    // std::filesystem::filesystem_error.
    std::filesystem::create_directory(dir.file("ordner"));
    writeBytes(dir.file("ordner/inhalt"), "bleibt");
    EXPECT_THROW(ScrambleLogFile(dir.file("ordner"), 0x6D), std::runtime_error);
    EXPECT_EQ(readBytes(dir.file("ordner/inhalt")), "bleibt");
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"ordner"});
}

}  // namespace minzaro::test
