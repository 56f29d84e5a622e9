/*
 * Checks on plain strings, with no file or store involved, how a stored value is decoded and how
 * setting a value edits the text around it.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/linux/settings/SettingsFileText.h"

namespace minzaro::test {
namespace {

// The reading rules that docs/settings.md promises a person editing the file.
TEST(SettingsFileText, a_hand_written_value_reads_as_the_settings_notes_say) {
    // Outside quotes a backslash escapes only a backslash or a quote, so C:\logs stays as typed.
    // Inside quotes \t and \x41 become a tab and A, and a semicolon no longer starts a comment.
    const struct {
        const char* stored;
        const char* value;
    } cases[] = {
        {"  ppp* wwan0  ", "ppp* wwan0"},
        {"C:\\logs\\x.log", "C:\\logs\\x.log"},
        {"C:\\\\logs\\\\x.log", "C:\\logs\\x.log"},
        {"C:\\logs\\ ; alter Pfad", "C:\\logs\\"},
        {"\"  eins; zwei \" ; Kommentar", "  eins; zwei "},
        {"\"a\\tb\\x41\\\\\"", "a\tbA\\"},
        {"\"C:\\logs\"", "C:\\logs"},
        {"a,b", "a,b"},
        {"@@eth0", "@eth0"},
        {"sag \\\"hallo\\\"", "sag \"hallo\""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SettingsFileText::valueOf(c.stored), c.value) << c.stored;
}

TEST(SettingsFileText, only_the_line_that_is_read_is_changed) {
    SettingsFileText text("count=1\n[General]\ncount=2 ; zwei\n[Andere]\ncount=3\n");
    EXPECT_EQ(text.value("count"), "2");
    text.set("count", "45");
    EXPECT_EQ(text.bytes(), "count=1\n[General]\ncount=45 ; zwei\n[Andere]\ncount=3\n");
    // A new key goes to the end of [General]; after [Andere] it would belong to another section
    // and not be found.
    text.set("neu", "x");
    EXPECT_EQ(text.bytes(), "count=1\n[General]\ncount=45 ; zwei\nneu=x\n[Andere]\ncount=3\n");
    EXPECT_EQ(text.value("neu"), "x");
    EXPECT_FALSE(text.value("fehlt"));
}

}  // namespace
}  // namespace minzaro::test
