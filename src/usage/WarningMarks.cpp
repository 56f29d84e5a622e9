/*
 * Turns the warning settings from text into values and back. Thresholds and unread words come from
 * the same whitespace split and the same test, so each word lands in exactly one of the two lists.
 * Marks travel with the identity of their log, and forLog() compares that identity with the
 * current one to decide which marks still hold.
 */
#include "usage/WarningMarks.h"

#include <algorithm>
#include <sstream>

#include "log/LogEntry.h"
#include "model/NumberReading.h"

namespace minzaro {

namespace {

// Writes threshold even for a refused word, so callers must look at the answer first.
bool readsAsThreshold(const std::string& word, int& threshold) {
    const IntegerReading reading = readInteger(word);
    threshold = reading.value;
    return reading.ok && reading.value >= 1 && reading.value <= 100;
}

}  // namespace

std::vector<int> warningThresholds(const std::string& text) {
    std::vector<int> thresholds;
    std::istringstream words(text);
    std::string word;
    int threshold = 0;
    while (words >> word) {
        if (readsAsThreshold(word, threshold)) thresholds.push_back(threshold);
    }
    std::sort(thresholds.begin(), thresholds.end());
    // unique() drops only neighbouring equals, hence the sort before it: "90 80 90" becomes 80 90
    // 90, then 80 90.
    thresholds.erase(std::unique(thresholds.begin(), thresholds.end()), thresholds.end());
    return thresholds;
}

std::vector<std::string> unreadThresholdWords(const std::string& text) {
    std::vector<std::string> unread;
    std::istringstream words(text);
    std::string word;
    int threshold = 0;
    while (words >> word) {
        if (!readsAsThreshold(word, threshold)) unread.push_back(word);
    }
    return unread;
}

std::string logIdentityOf(const LinesField& memo) {
    if (memo.empty()) return {};
    const LogEntry first = LogEntry::parse(memo.at(0));
    return first.date + " " + first.start;
}

WarningMarks WarningMarks::parse(const std::string& text) {
    WarningMarks marks;
    const auto bar = text.find('|');
    // Without a bar no log is named, so words found there count for nothing.
    if (bar == std::string::npos) return marks;
    std::istringstream words(text.substr(0, bar));
    std::string word;
    while (words >> word)
        marks.fired.insert(word);
    marks.log = text.substr(bar + 1);
    return marks;
}

std::string WarningMarks::text() const {
    std::string words;
    for (const std::string& mark : fired)
        words += (words.empty() ? "" : " ") + mark;
    return words + "|" + log;
}

WarningMarks WarningMarks::forLog(const std::string& now) const {
    if (now == log) return *this;
    // An empty log has used nothing yet: what fired for the one before holds no more.
    if (now.empty()) return WarningMarks{};
    // Marks gathered under no log pass to the first one named: zeit80 stays fired.
    if (log.empty()) return WarningMarks{now, fired};
    return WarningMarks{now, {}};
}

std::string markOf(LimitKind kind, int threshold) {
    return (kind == LimitKind::Time ? "zeit" : "traffic") + std::to_string(threshold);
}

}  // namespace minzaro
