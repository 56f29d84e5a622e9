#include "log/StoredLog.h"

#include <gtest/gtest.h>

#include <string>

namespace minzaro::test {

// One control character anywhere, in the first word or in the tail that is shorter
// than a word, makes a text without entries no log; a line's end, a tab or a byte
// above 0x7F beside the same text leaves it a log.
TEST(StoredLog, a_control_character_anywhere_makes_a_text_without_entries_no_log) {
    const std::string text = "kein Eintrag hier, aber Text";  // 28 characters
    for (std::size_t at = 0; at < text.size(); ++at) {
        SCOPED_TRACE(at);
        for (const char control : {'\x01', '\x1F', '\0'}) {
            std::string damaged = text;
            damaged[at] = control;
            EXPECT_FALSE(looksLikeLogText(damaged));
        }
        for (const char harmless : {'\r', '\n', '\t', '\x80', '\xFF', ' '}) {
            std::string sound = text;
            sound[at] = harmless;
            EXPECT_TRUE(looksLikeLogText(sound));
        }
    }
}

}  // namespace minzaro::test
