#include "usage/ReportLog.h"

#include <stdexcept>

#include "log/DiskFile.h"
#include "log/LogLines.h"
#include "log/StoredLog.h"
#include "log/Windows1252.h"

namespace minzaro {

ReportLog readReportLog(const std::string& name, const BillingPeriod& period,
                        const std::optional<CalendarDate>& day,
                        const JournalledConnection* journal) {
    ReportLog log;
    std::optional<std::string> stored = readWholeFile(name);
    if (!stored) return log;
    const std::string plain = plainTextOf(std::move(*stored), ScrambleKeyOf(name));
    // A file that is no log, or one of lines none of which the list would show, was
    // written under another name's key: the load refuses it, and so does the report.
    bool listed = false;
    bool blank = true;
    const bool text = looksLikeLogText(plain);
    if (text) {
        const std::vector<std::string_view> lines = linesOf(plain);
        // Without a billing day every line counts: one allocation for them all.
        log.entries.reserve(period.on() ? 0 : lines.size());
        for (const std::string_view line : lines) {
            const LineVerdict verdict = judgeLine(line);
            if (verdict.listed) {
                listed = true;
            } else if (blank && line.find_first_not_of(" \t") != std::string_view::npos) {
                blank = false;
            }
            if (!verdict.kept) continue;
            // The memo holds UTF-8: a line beyond ASCII is read in that form, as the
            // load reads it.
            const bool ascii = isAscii(line);
            const std::string utf8 = ascii ? std::string() : fromWindows1252(line);
            const EntryFigures entry =
                ascii ? EntryFigures::of(line, verdict.entry) : EntryFigures::of(utf8);
            if (entry.hasDate() && day) {
                const CalendarDate date{entry.day, entry.month, entry.year};
                if (date > *day) continue;
                if (journal && !log.holdsJournalled && date == *day)
                    log.holdsJournalled = journal->loggedAs(ascii ? line : utf8);
            }
            if (period.holdsDay(entry.day, entry.month, entry.year)) log.entries.push_back(entry);
        }
    }
    if (!text || !(listed || blank)) {
        throw std::runtime_error("Die Datei " + name +
                                 " enthält keine lesbaren Einträge. Der Dateiname muss genau "
                                 "so geschrieben sein wie beim ersten Speichern.");
    }
    return log;
}

}  // namespace minzaro
