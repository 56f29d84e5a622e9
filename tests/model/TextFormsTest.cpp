/*
 * Checks how text is taken apart and turned into numbers, and how numbers and durations are
 * written as text. SplitFields fills a FieldArray and returns the count; the number readers return
 * a value with an ok flag, so a caller can tell a true 0 from unreadable text. Limits on field
 * length, slots and characters read are pinned as well.
 */
#include <gtest/gtest.h>

#include "model/FieldArray.h"
#include "model/NumberReading.h"
#include "model/TextForms.h"

namespace minzaro::test {
namespace {

TEST(SplitFields, takes_the_forms_apart_as_the_readers_expect) {
    struct Case {
        std::string text;
        char sep;
        int count;
        std::vector<std::string> fields;
    };
    // Leading separators are skipped and a run counts as one, but a separator at the end opens one
    // more, empty field: "a b " has 3 fields. Text of separators alone has one empty field.
    const std::vector<Case> cases = {
        {"14.12.2003   09:05:03   10:17:14   01:12 3.52 MByte",
         ' ',
         6,
         {"14.12.2003", "09:05:03", "10:17:14", "01:12", "3.52", "MByte"}},
        {"14.12.2003", '.', 3, {"14", "12", "2003"}},
        {"a   b", ' ', 2, {"a", "b"}},
        {"  a", ' ', 1, {"a"}},
        {"a b ", ' ', 3, {"a", "b", ""}},
        {"   ", ' ', 1, {""}},
        {":", ':', 1, {""}},
        {"12:", ':', 2, {"12", ""}},
    };
    for (const auto& c : cases) {
        FieldArray fields;
        EXPECT_EQ(SplitFields(c.text, c.sep, fields), c.count) << c.text;
        for (std::size_t i = 0; i < c.fields.size(); ++i) {
            EXPECT_EQ(fields.field(static_cast<int>(i + 1)), c.fields[i])
                << c.text << " field " << i + 1;
        }
    }
}

TEST(SplitFields, empty_text_empties_only_the_first_slot) {
    FieldArray fields;
    SplitFields("a b c", ' ', fields);
    EXPECT_EQ(SplitFields("", ' ', fields), 0);
    // slot shows the raw storage, where the old "b" remains; field goes by the new count of 0.
    EXPECT_EQ(fields.slot(1), "");
    EXPECT_EQ(fields.slot(2), "b");
    EXPECT_EQ(fields.field(2), "") << "a field above the count reads as empty";
}

TEST(SplitFields, keeps_fifty_characters_of_a_field_and_never_writes_past_twelve_slots) {
    FieldArray fields;
    EXPECT_EQ(SplitFields(std::string(60, 'x') + " y", ' ', fields), 2);
    EXPECT_EQ(fields.field(1), std::string(50, 'x'));
    EXPECT_EQ(fields.field(2), "y");

    // Each number is followed by a space, so the last one opens an empty field and 30 numbers
    // count as 31. The count goes on past the 12 slots, and a field beyond them reads as empty.
    std::string many;
    for (int i = 1; i <= 30; ++i)
        many += std::to_string(i) + " ";
    EXPECT_EQ(SplitFields(many, ' ', fields), 31);
    EXPECT_EQ(fields.field(12), "12");
    EXPECT_EQ(fields.field(13), "");

    const std::string huge(1000, 'z');
    EXPECT_EQ(SplitFields(huge + " tail", ' ', fields), 1)
        << "only the first 255 characters are read";
    EXPECT_EQ(fields.field(1).size(), 50u);
}

TEST(NumberReading, integer_reading_accepts_decimal_and_hexadecimal_and_reports_the_rest) {
    struct Case {
        const char* text;
        std::int32_t value;
        bool ok;
    };
    // Where a wrong character ends the reading, ok is false and the value is what came before it:
    // "12a" gives 12, "abc" gives 0.
    const Case cases[] = {
        {"12", 12, true},   {"  7", 7, true},
        {"+5", 5, true},    {"-3", -3, true},
        {"$A", 10, true},   {"0x1F", 31, true},
        {"X10", 16, true},  {"-2147483648", INT32_MIN, true},
        {"", 0, false},     {"abc", 0, false},
        {"12a", 12, false}, {"1.5", 1, false},
        {"-", 0, false},    {"2147483648", INT32_MIN, false},
        {"7 ", 7, false},
    };
    for (const auto& c : cases) {
        const IntegerReading r = readInteger(c.text);
        EXPECT_EQ(r.ok, c.ok) << '"' << c.text << '"';
        // For the overflowing 2147483648 only ok is checked; the value in its row is not compared.
        if (c.ok || c.value != INT32_MIN) {
            EXPECT_EQ(r.value, c.value) << '"' << c.text << '"';
        }
    }
}

TEST(NumberReading, decimal_reading_takes_a_point_but_never_a_comma) {
    struct Case {
        const char* text;
        long double value;
        bool ok;
    };
    const Case cases[] = {
        {"1.5", 1.5L, true}, {".5", 0.5L, true},    {"5.", 5, true},    {" -2", -2, true},
        {"2E3", 2000, true}, {"1e-2", 0.01L, true}, {"0,05", 0, false}, {"", 0, false},
        {"abc", 0, false},   {"1.2.3", 12, false},  {"1E", 1, false},
    };
    for (const auto& c : cases) {
        const DecimalReading r = readDecimal(c.text);
        EXPECT_EQ(r.ok, c.ok) << '"' << c.text << '"';
        // The tolerance allows for fractions such as 0.01, which have no exact binary form.
        EXPECT_NEAR(static_cast<double>(r.value), static_cast<double>(c.value), 1e-9)
            << '"' << c.text << '"';
    }
}

TEST(NumberReading, fixed2_writes_two_decimals_with_a_point) {
    EXPECT_EQ(Fixed2(0), "0.00");
    EXPECT_EQ(Fixed2(12.5L), "12.50");
    EXPECT_EQ(Fixed2(1.5L / 31), "0.05");
    EXPECT_EQ(Fixed2(-3.456L), "-3.46");
    // Rounds to zero, and the minus sign goes with it.
    EXPECT_EQ(Fixed2(-0.001L), "0.00");
    EXPECT_EQ(Fixed2(1234567.891L), "1234567.89");
    EXPECT_EQ(leadingNumber(" 14abc"), 14);
    EXPECT_EQ(leadingNumber("x"), 0);
}

TEST(TextForms, duration_counts_a_started_minute_as_full) {
    struct Case {
        std::uint8_t h, m, s;
        const char* text;
    };
    // 99:59:01 becomes 100:00: minutes carry into hours, and hours run on past two digits. With no
    // seconds, as in 00:00:00, nothing is added.
    const Case cases[] = {
        {0, 5, 1, "00:06"},    {1, 59, 30, "02:00"}, {0, 0, 0, "00:00"},
        {99, 59, 1, "100:00"}, {0, 37, 12, "00:38"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Duration::ofClock(c.h, c.m, c.s).text(), c.text);
}

}  // namespace
}  // namespace minzaro::test
