/*
 * Converts text between UTF-8 and Windows-1252 both ways, with a question mark for what has no
 * counterpart, and checks the scramble key taken from a log's name.
 */
#include "log/Windows1252.h"

#include <gtest/gtest.h>

namespace minzaro::test {

TEST(Windows1252, converts_both_ways_and_marks_what_it_cannot_hold) {
    struct Case {
        const char* what;
        std::string utf8;
        std::string stored;
    };
    // The split literals end a hex escape before the letter e, which would otherwise be read as
    // one more hex digit.
    const Case cases[] = {
        {"ASCII", "14.12.2003   09:05:03", "14.12.2003   09:05:03"},
        {"Latin-1 letters",
         "gr\xC3\xB6\xC3\x9F"
         "er",
         "gr\xF6\xDF"
         "er"},
        {"the euro sign from the 0x80 row", "\xE2\x82\xAC", "\x80"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(toWindows1252(c.utf8), c.stored);
        EXPECT_EQ(fromWindows1252(c.stored), c.utf8);
    }
    EXPECT_EQ(toWindows1252("\xE2\x86\x92"), "?");  // an arrow: not in the code page
    EXPECT_EQ(toWindows1252("a\xC3"
                            "b"),
              "a?b");                         // a cut sequence
    EXPECT_EQ(fromWindows1252("\x81"), "?");  // a byte the code page leaves undefined
}

TEST(Windows1252, scramble_key_is_the_code_of_the_first_character) {
    EXPECT_EQ(ScrambleKeyOf("x.y"), 'x');
    EXPECT_EQ(ScrambleKeyOf("/home/a.log"), '/');
    // The name starts with the UTF-8 bytes C3 A4, but the key is the character's Windows-1252
    // code, E4.
    EXPECT_EQ(ScrambleKeyOf("\xC3\xA4nderungen.log"), 0xE4);
}

}  // namespace minzaro::test
