#include <gtest/gtest.h>

#include "model/NumberReading.h"

namespace minzaro::test {

// Halves go away from zero, as the figure reads in decimals: 2.675 has no exact
// binary form and lies just below its text, yet it rounds as written.
TEST(Fixed2, rounds_halves_away_from_zero_as_the_decimal_figure_reads) {
    const struct {
        long double value;
        const char* text;
    } cases[] = {
        {1.125L, "1.13"},
        {-1.125L, "-1.13"},
        {0.125L, "0.13"},
        {2.675L, "2.68"},
        {2.675, "2.68"},  // the double nearest 2.675 too
        {1.005L, "1.01"},
        {0.005L, "0.01"},
        {0.0049L, "0.00"},
        {-0.004L, "0.00"},
        {2.665L, "2.67"},
        {1.12499L, "1.12"},
        {0.29L * 100 / 100, "0.29"},
        {99.995L, "100.00"},
        {12345678901.235L, "12345678901.24"},
        {123456789012345678.0L, "123456789012345678.00"},
        {1e-300L, "0.00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Fixed2(c.value), c.text) << static_cast<double>(c.value);
}

}  // namespace minzaro::test
