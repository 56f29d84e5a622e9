#include "usage/WarningMarks.h"

#include <algorithm>
#include <sstream>

#include "tracking/FieldArray.h"
#include "tracking/NumberReading.h"

namespace minzaro {

std::vector<int> warningThresholds(const std::string& text) {
    std::vector<int> thresholds;
    std::istringstream words(text);
    std::string word;
    while (words >> word) {
        const IntegerReading reading = readInteger(word);
        if (reading.ok && reading.value >= 1 && reading.value <= 100)
            thresholds.push_back(reading.value);
    }
    std::sort(thresholds.begin(), thresholds.end());
    thresholds.erase(std::unique(thresholds.begin(), thresholds.end()), thresholds.end());
    return thresholds;
}

LogIdentity logIdentityOf(const std::string& fileName, const std::vector<std::string>& memo) {
    LogIdentity identity{fileName, {}};
    if (memo.empty()) return identity;
    FieldArray fields;
    SplitFields(memo.front(), ' ', fields);
    identity.firstStart = fields.field(1) + " " + fields.field(2);
    return identity;
}

WarningMarks WarningMarks::parse(const std::string& text) {
    WarningMarks marks;
    const auto bar = text.find('|');
    if (bar == std::string::npos) return marks;
    const auto secondBar = text.find('|', bar + 1);
    if (secondBar == std::string::npos) return marks;
    std::istringstream words(text.substr(0, bar));
    std::string word;
    while (words >> word)
        marks.fired.insert(word);
    marks.log.firstStart = text.substr(bar + 1, secondBar - bar - 1);
    marks.log.fileName = text.substr(secondBar + 1);  // a file name may hold "|" itself
    return marks;
}

std::string WarningMarks::text() const {
    std::string words;
    for (const std::string& mark : fired)
        words += (words.empty() ? "" : " ") + mark;
    return words + "|" + log.firstStart + "|" + log.fileName;
}

WarningMarks WarningMarks::forLog(const LogIdentity& now) const {
    if (now == log) return *this;
    const bool sameFile = now.fileName == log.fileName;
    if (sameFile && now.firstStart.empty()) return *this;
    if (sameFile && log.firstStart.empty()) return WarningMarks{now, fired};
    return WarningMarks{now, {}};
}

std::string markOf(LimitKind kind, int threshold) {
    return (kind == LimitKind::Time ? "zeit" : "traffic") + std::to_string(threshold);
}

}  // namespace minzaro
