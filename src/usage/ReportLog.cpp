#include "usage/ReportLog.h"

#include <cstring>
#include <span>
#include <stdexcept>

#include "log/DiskFile.h"
#include "log/LogLines.h"
#include "log/Scramble.h"
#include "log/StoredLog.h"
#include "log/Windows1252.h"

namespace minzaro {

namespace {

// The lines of a log taken one by one into the report's figures, with what the
// load's refusal of a file asks: whether a line is listed, whether any is not blank.
struct ReportReading {
    const BillingPeriod& period;
    const std::optional<CalendarDate>& day;
    const JournalledConnection* journal;
    ReportLog log;
    bool listed = false;
    bool blank = true;

    bool take(std::string_view line) {
        const LineVerdict verdict = judgeLine(line);
        if (verdict.listed) {
            listed = true;
        } else if (blank && line.find_first_not_of(" \t") != std::string_view::npos) {
            blank = false;
        }
        if (!verdict.kept) return true;
        // The memo holds UTF-8: a line beyond ASCII is read in that form, as the load
        // reads it.
        const bool ascii = isAscii(line);
        const std::string utf8 = ascii ? std::string() : fromWindows1252(line);
        const EntryFigures entry =
            ascii ? EntryFigures::of(line, verdict.entry) : EntryFigures::of(utf8);
        if (entry.hasDate() && day) {
            const CalendarDate date{entry.day, entry.month, entry.year};
            if (date > *day) return true;
            if (journal && !log.holdsJournalled && date == *day)
                log.holdsJournalled = journal->loggedAs(ascii ? line : utf8);
        }
        if (period.holdsDay(entry.day, entry.month, entry.year)) log.entries.push_back(entry);
        return true;
    }
};

// The file's plain text a piece at a time, each piece ending after a line's LF (or at
// the file's end), so that a log of years passes through a small buffer instead of
// being held whole. Stops and answers false at a piece with a control character: the
// load then judges the whole file, and so must the report.
template <typename Take>
bool forEachPlainPiece(FileReader& reader, std::uint8_t key, Take&& take) {
    constexpr std::size_t kPiece = 64 * 1024;
    std::string buffer;
    std::uint64_t offset = 0;
    std::size_t carried = 0;
    while (true) {
        buffer.resize(carried + kPiece);
        const std::span<char> fresh = std::span<char>(buffer).subspan(carried);
        const std::size_t got = reader.read(fresh);
        unscrambleBytes(fresh.first(got), offset, key);
        offset += got;
        const std::string_view text(buffer.data(), carried + got);
        if (got == 0) {
            if (holdsControlCharacters(text)) return false;
            if (!text.empty()) take(text);
            return true;
        }
        const std::size_t lastLf = text.rfind('\n');
        if (lastLf == std::string_view::npos) {
            carried = text.size();
            continue;
        }
        const std::string_view piece = text.substr(0, lastLf + 1);
        if (holdsControlCharacters(piece)) return false;
        take(piece);
        carried = text.size() - piece.size();
        std::memmove(buffer.data(), buffer.data() + piece.size(), carried);
    }
}

}  // namespace

ReportLog readReportLog(const std::string& name, const BillingPeriod& period,
                        const std::optional<CalendarDate>& day,
                        const JournalledConnection* journal) {
    std::optional<FileReader> reader = FileReader::open(name);
    if (!reader) return {};
    const auto takeLines = [](ReportReading& reading, std::string_view plain) {
        forEachLine(plain, [&reading](std::string_view line) { return reading.take(line); });
    };
    ReportReading streamed{period, day, journal, {}};
    // Without a billing day every line counts: one allocation for them all (a log line
    // is some 55 bytes; pages of the reserve that no line reaches are never touched).
    if (!period.on()) streamed.log.entries.reserve(reader->size() / 32 + 1);
    const bool clean = forEachPlainPiece(
        *reader, ScrambleKeyOf(name), [&](std::string_view piece) { takeLines(streamed, piece); });
    ReportReading whole{period, day, journal, {}};
    bool text = true;
    if (!clean) {
        // Control characters: the load judges the file whole, and so does the report.
        std::optional<std::string> stored = readWholeFile(name);
        if (!stored) return {};
        const std::string plain = plainTextOf(std::move(*stored), ScrambleKeyOf(name));
        text = looksLikeLogText(plain);
        if (text) takeLines(whole, plain);
    }
    ReportReading& reading = clean ? streamed : whole;
    // A file that is no log, or one of lines none of which the list would show, was
    // written under another name's key: the load refuses it, and so does the report.
    if (!text || !(reading.listed || reading.blank)) {
        throw std::runtime_error("Die Datei " + name +
                                 " enthält keine lesbaren Einträge. Der Dateiname muss genau "
                                 "so geschrieben sein wie beim ersten Speichern.");
    }
    return std::move(reading.log);
}

}  // namespace minzaro
