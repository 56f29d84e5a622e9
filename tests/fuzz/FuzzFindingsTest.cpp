#include <gtest/gtest.h>

#include "model/NumberReading.h"

namespace minzaro::test {

// What the fuzz targets found, each kept as the plain case it comes down to. The
// inputs themselves are replayed from tests/fuzz/crashes/ by FuzzReplay.

// number_readings: 0 × 10^5000 was computed as 0 × infinity, a reading error.
TEST(FuzzFindings, a_zero_with_a_huge_exponent_reads_as_zero) {
    for (const char* text : {"0e5000", "0.000E99999", "-0e4933"}) {
        const DecimalReading reading = readDecimal(text);
        EXPECT_TRUE(reading.ok) << text;
        EXPECT_EQ(reading.value, 0) << text;
    }
}

}  // namespace minzaro::test
