#pragma once

#include <string_view>

namespace minzaro::fuzz {

// What each fuzz target holds the program to. Each takes any bytes and throws
// PropertyBroken when the program breaks the property; the targets under
// targets/ call them for libFuzzer, and FuzzReplayTest replays the corpora
// and every kept crash input through them in the test suite.

// SplitFields against a model written from its rules: first byte the separator.
void splitFieldsAgreesWithItsModel(std::string_view bytes);
// The integer and decimal readings against the C library's, Fixed2 back to its number.
void numberReadingsAgreeWithTheLibrary(std::string_view bytes);
// Any bytes under any name: what loads is saved and loads again as the same memo.
void logLoadRoundTrips(std::string_view bytes);
// The costs of a log add up line by line, stay finite, and count the watch's traffic.
void costsAddUpLineByLine(std::string_view bytes);
// The limit watch's sums add up line by line and are never negative; an invalid
// or unloaded limit never fires.
void limitWatchReadsLikeTheCosts(std::string_view bytes);
// An accepted tariff OK keeps the user's characters and the times the costs read.
void tariffOkKeepsWhatItAccepts(std::string_view bytes);
// WeekdayOf against the calendar, DaysOfMonth never 0.
void calendarMatchesTheCalendar(std::string_view bytes);
// The meter counts exactly the rises of one interface's counters, never more.
void meterCountsOnlyRealTraffic(std::string_view bytes);

}  // namespace minzaro::fuzz
