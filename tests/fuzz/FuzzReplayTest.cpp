/*
 * Replays stored fuzz inputs through the property functions as one ordinary test. Each table entry
 * names a folder under corpus and crashes, whose files are handed to that entry's property byte
 * for byte. A property that throws is reported with the file's name, and the loop goes on to the
 * next file.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "FuzzInput.h"
#include "Properties.h"

namespace minzaro::test {

namespace {

using Property = void (*)(std::string_view);

struct Target {
    const char* name;  // as tests/fuzz/run.sh and the corpus folders call it
    Property property;
};

// Folders are looked up from this table, so one without an entry here is not replayed.
constexpr Target kTargets[] = {
    {"split_fields", fuzz::splitFieldsAgreesWithItsModel},
    {"number_readings", fuzz::numberReadingsAgreeWithTheLibrary},
    {"log_load", fuzz::logLoadRoundTrips},
    {"costs", fuzz::costsAddUpLineByLine},
    {"limit_watch", fuzz::limitWatchReadsLikeTheCosts},
    {"tariff_ok", fuzz::tariffOkKeepsWhatItAccepts},
    {"calendar", fuzz::calendarMatchesTheCalendar},
    {"meter", fuzz::meterCountsOnlyRealTraffic},
};

std::string contentOf(const std::filesystem::path& file) {
    // Binary mode and the buffer iterators keep every byte, blanks and line feeds included.
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

// Every seed and every input that once broke a property, in the normal suite.
TEST(FuzzReplay, the_seeds_and_kept_crash_inputs_hold_every_property) {
    const std::filesystem::path fuzz = std::filesystem::path(MINZARO_SOURCE_DIR) / "tests" / "fuzz";
    int replayed = 0;
    for (const Target& target : kTargets) {
        for (const char* folder : {"corpus", "crashes"}) {
            const auto inputs = fuzz / folder / target.name;
            // A target may lack either folder; directory_iterator would throw on a missing one.
            if (!std::filesystem::is_directory(inputs)) continue;
            for (const auto& file : std::filesystem::directory_iterator(inputs)) {
                SCOPED_TRACE(file.path().string());
                EXPECT_NO_THROW(target.property(contentOf(file.path())));
                ++replayed;
            }
        }
    }
    // Without this, a wrong path would skip every folder and still pass.
    EXPECT_GT(replayed, 0) << "no corpus found under " << fuzz;
}

}  // namespace minzaro::test
