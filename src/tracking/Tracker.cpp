#include "tracking/Tracker.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <stdexcept>

#include "log/BillingPeriod.h"
#include "log/Calendar.h"
#include "log/CostCalculation.h"
#include "log/DiskFile.h"
#include "log/LogEntry.h"
#include "log/Windows1252.h"
#include "model/FieldArray.h"
#include "model/NumberReading.h"
#include "model/Settings.h"
#include "model/TextForms.h"
#include "model/TrafficText.h"
#include "tracking/ConnectionState.h"

namespace minzaro {

namespace {

constexpr const char* kEmptyJournal = "-";

// Seconds since 1 January 1970 of a date text and a time text, a two-digit year
// counting as 2000 plus its value.
std::int64_t momentOf(const std::string& dateText, const std::string& timeText) {
    FieldArray fields;
    SplitFields(dateText, '.', fields);
    const int day = leadingNumber(fields.field(1));
    const int month = leadingNumber(fields.field(2));
    int year = leadingNumber(fields.field(3));
    if (year < 100) year += 2000;
    SplitFields(timeText, ':', fields);
    const std::int64_t seconds = std::int64_t{leadingNumber(fields.field(1))} * 3600 +
                                 std::int64_t{leadingNumber(fields.field(2))} * 60 +
                                 leadingNumber(fields.field(3));
    using namespace std::chrono;
    const auto date =
        year_month_day{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                       std::chrono::day{static_cast<unsigned>(day)}};
    return std::int64_t{sys_days{date}.time_since_epoch().count()} * 86400 + seconds;
}

// Seconds from a local date and time to the next local midnight: a day on which the
// clock goes forward or back is an hour shorter or longer than 86,400 seconds.
std::int64_t secondsToNextMidnight(const std::string& dateText, const std::string& timeText) {
    // The wall clock's fields, taken apart as any moment is, then read in local time.
    const std::time_t wall = momentOf(dateText, timeText);
    const std::int64_t naive = 86400 - (wall % 86400 + 86400) % 86400;
    std::tm now{};
    if (::gmtime_r(&wall, &now) == nullptr) return naive;
    now.tm_isdst = -1;
    std::tm midnight = now;
    midnight.tm_hour = midnight.tm_min = midnight.tm_sec = 0;
    midnight.tm_mday += 1;
    const std::time_t from = std::mktime(&now);
    const std::time_t to = std::mktime(&midnight);
    if (from == -1 || to == -1 || to <= from) return naive;
    return to - from;
}

// A whole log line: the journal's form, one blank and a traffic text.
bool isEntryText(std::string_view text) {
    const auto unit = text.rfind(' ');
    if (unit == std::string_view::npos || unit == 0) return false;
    const auto number = text.rfind(' ', unit - 1);
    if (number == std::string_view::npos) return false;
    return isJournalText(text.substr(0, number)) && isTrafficText(text.substr(number + 1));
}

std::string joinedEntries(const std::vector<std::string>& entries) {
    std::string value;
    for (const auto& entry : entries) {
        if (!value.empty()) value += keys::kWaitingSeparator;
        value += entry;
    }
    return value;
}

}  // namespace

TForm1::TForm1(Services& services, TAboutBox& help, TAboutBox1& timeDialog,
               TAboutBox2& tariffDialog, TAboutBox3& trafficDialog)
    : services_(services),
      help_(help),
      timeDialog_(timeDialog),
      tariffDialog_(tariffDialog),
      trafficDialog_(trafficDialog) {
    form.Edit1.onChange = [this] { Edit1Change(); };
    form.Edit4.onChange = [this] { Edit4Change(); };
    form.CheckBox1.onClick = [this] { CheckBox1Click(); };
    form.CheckBox2.onClick = [this] { CheckBox2Click(); };
    form.CheckBox3.onClick = [this] { CheckBox3Click(); };
}

void TForm1::FormCreate() {
    timer1Enabled_ = meter.FormCreate();
}

// ---- the tick ----

void TForm1::Timer1Timer() {
    if (!timer1Enabled_) return;
    try {
        const HeldBoxes::Hold hold(boxes_);
        tickStages();
    } catch (...) {
        boxes_.showHeld();
        throw;
    }
    boxes_.showHeld();
}

void TForm1::tickStages() {
    using Works = TickStages::Works;
    TickStages::Tick tick = stages_.begin();
    tick.run(Works::Alone, [this] { startMinimized(); });
    tick.run(Works::OnEntry, [this] { splitAtTariffEnd(); });
    tick.run(Works::Alone, [this] { billingDay(); });
    tick.run(Works::OnEntry, [this] { splitAtBillingPeriod(); });
    tick.run(Works::Alone, [this] { limitSwitches(); });
    tick.run(Works::OnControls, [this] { settingsControls(); });
    tick.run(Works::LoadingControls, [this] { firstTickSettingsLoad(); });
    tick.run(Works::Alone, [this] { connectionState(); });
    // The entry that an outer tick opens once its box is answered starts at the moment
    // that tick took, not at the moment the user answered.
    tick.run(Works::OnEntry, [this] { dateAndTime(); });
    tick.run(Works::OnEntry, [this] { restoreJournalAtStart(); });
    tick.run(Works::OnEntry, [this] { clearOverlongEntry(); });
    tick.run(Works::OnEntry, [this] { openEntryWhenOnline(); });
    tick.run(Works::OnEntry, [this] { closeEntryWhenOffline(); });
    tick.run(Works::OnControls, [this] { saveChangedSettings(); });
    tick.run(Works::OnEntry, [this] { journal(); });
}

// Without a connection no entry is open to split or to count against a limit, so the
// next moment that matters is the next day: its date, a billing period's first day
// (which re-arms the limits' messages) and the daily budget. A later moment that must
// wake the tick goes here as one more candidate of the smallest.
std::chrono::seconds TForm1::untilNeededTick() {
    const std::chrono::seconds nextDay{
        secondsToNextMidnight(services_.clock.dateText(), services_.clock.timeText())};
    // A waiting save is tried when its back-off ends, also while nothing else wakes.
    std::chrono::seconds nextRetry = nextDay;
    if (const auto retry = nextSaveRetry()) {
        const std::int64_t now = momentOf(services_.clock.dateText(), services_.clock.timeText());
        nextRetry = std::chrono::seconds{std::max<std::int64_t>(1, *retry - now)};
    }
    // A settings write that met the file open elsewhere (a reader, an editor) is tried
    // again soon: the journal's end must not wait in memory for the next day.
    std::chrono::seconds busyRetry = nextDay;
    if (const auto wait = services_.settings.untilBusyRetry())
        busyRetry = std::chrono::ceil<std::chrono::seconds>(*wait);
    return std::min({nextDay, nextRetry, busyRetry});
}

bool TForm1::startsMinimized() {
    return settings::findFlag(services_.settings, settings::kStartMinimized).value_or(false);
}

void TForm1::startMinimized() {
    if (state.StartMinimized != 1) return;
    if (ApplicationEvents1Minimize) ApplicationEvents1Minimize();
    state.SettingsDirty = 1;
    form.CheckBox3.setChecked(true);
    state.StartMinimized = 0;
}

// At the end of a tariff's time the open entry is closed and a new one opened, so that
// each entry is priced by one tariff. Today is read from the texts the previous tick took.
void TForm1::splitAtTariffEnd() {
    FieldArray fields;
    SplitFields(state.DateText, '.', fields);
    const int day = leadingNumber(fields.field(1));
    const int month = leadingNumber(fields.field(2));
    const int year = leadingNumber(fields.field(3));
    SplitFields(state.TimeText, ':', fields);
    tariffSplit(WeekdayOf(day, month, year), fields.field(1) + ":" + fields.field(2));
}

void TForm1::tariffSplit(int weekday, const std::string& boundary) {
    const TariffTable& table = tariffDialog_.table();
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
        const RowBoundary at = boundaryOf(table.rows[r], weekday, boundary);
        if (at == RowBoundary::NotToday) continue;
        if (at == RowBoundary::NotAtEnd) {
            state.SplitDone[r] = 0;
            continue;
        }
        if (state.SplitDone[r] != 0) continue;
        state.SplitDone[r] = 1;
        if (state.EntryOpen == 1) splitEntry();
    }
}

void TForm1::splitEntry() {
    closingText();
    // The connection goes on whatever the completion met: left without its
    // new entry, Edit3 would keep the closed text for a later close to extend.
    try {
        completion(false);
    } catch (...) {
        openEntry();
        throw;
    }
    openEntry();
}

// Read at every tick, so that a hand edit counts from the next second on. A value
// that does not read is said once, until it reads or is changed to another.
void TForm1::billingDay() {
    const std::optional<std::string> stored =
        settings::find(services_.settings, settings::kBillingDay);
    const BillingDayReading reading = readBillingDay(stored.value_or(std::string()));
    state.BillingDay = static_cast<std::uint8_t>(reading.day);
    if (reading.problem.empty()) {
        toldBillingDay_.reset();
        return;
    }
    if (toldBillingDay_ == stored) return;
    toldBillingDay_ = stored;
    boxes_.error(reading.problem);
}

// An always-on link would otherwise count in the period it began in, days after
// the new one started: at the first midnight of a new period the entry closes and
// its rest opens there, as at a tariff's end. The date is the one the previous tick
// took, so the parts meet at 00:00:00.
void TForm1::splitAtBillingPeriod() {
    if (state.EntryOpen != 1 || state.BillingDay == 0) return;
    const std::string& entry = form.Edit3.text();
    if (entry.size() > kOpenEntryLimit) return;
    const std::string started = entry.substr(0, entry.find(' '));
    const std::string began = billingPeriodOf(started, state.BillingDay).identity();
    const std::string now = billingPeriodOf(state.DateText, state.BillingDay).identity();
    if (began.empty() || now.empty() || began == now) return;
    splitEntry();
}

void TForm1::limitSwitches() {
    if (settings::readFlag(services_.settings, settings::kTimeLimitOn)) state.TimeLimitOn = 1;
    if (settings::readFlag(services_.settings, settings::kTrafficLimitOn)) state.TrafficLimitOn = 1;
    if (state.TimeLimitOn == 0) form.StatusBar1.setPanel(0, "Zeitfunktion ist Aus");
    if (state.TrafficLimitOn == 0) form.StatusBar1.setPanel(1, "Traffic-Funktion ist Aus");
}

void TForm1::settingsControls() {
    if (!form.CheckBox2.checked()) {
        form.CheckBox3.setChecked(false);
        form.CheckBox3.setEnabled(false);
    } else {
        form.CheckBox3.setEnabled(true);
    }
    if (!form.Edit1.text().empty()) {
        form.CheckBox1.setEnabled(true);
        form.CheckBox2.setEnabled(true);
        state.ScrambleKey = ScrambleKeyOf(form.Edit1.text());
    } else {
        form.CheckBox1.setEnabled(false);
        form.CheckBox1.setChecked(false);
        form.CheckBox2.setEnabled(false);
        form.CheckBox2.setChecked(false);
    }
}

void TForm1::firstTickSettingsLoad() {
    if (state.SettingsLoad != SettingsLoadState::Pending) return;
    SettingsStore& settings = services_.settings;
    // Neither "1" nor "0" leaves the window as it starts.
    if (const auto minimize = settings::findFlag(settings, settings::kStartMinimized))
        state.StartMinimized = *minimize ? 1 : 0;
    adoptWaitingEntries();
    if (!settings::readFlag(settings, settings::kAutoLoad)) return;
    form.CheckBox2.setChecked(true);
    if (settings::readFlag(settings, settings::kAutoSave)) form.CheckBox1.setChecked(true);
    // The log's name first: whatever the delay's check meets, a save knows its file.
    form.Edit1.setText(settings::read(settings, settings::kLogFileName));
    state.LogFileName = form.Edit1.text();
    if (!form.Edit1.text().empty()) state.ScrambleKey = ScrambleKeyOf(form.Edit1.text());
    // A load that waits for the log file must not give the entry of a link that stayed up
    // across the restart its delay back.
    if (!entryWithoutDelay_)
        form.Edit4.setText(settings::readAsTyped(settings, settings::kStartDelay));
    loadLogAutomatically();
}

// Only a file that was missing and is now created empty is tried again at the next
// tick. Any other failure is reported once and given up, before its box is shown:
// tracking goes on, and Edit1 is the user's again instead of being reset at every tick.
void TForm1::loadLogAutomatically() {
    if (state.LogFileName.empty()) {
        state.SettingsLoad = SettingsLoadState::Done;
        static_cast<void>(logFile.CheckLogFile(state.LogFileName));
        return;
    }
    try {
        if (!logFile.CheckLogFile(state.LogFileName)) return;
        // Copies of the log that a save killed before its end left beside it.
        removeLeftoverReplacements(state.LogFileName);
        state.SettingsLoad = SettingsLoadState::Done;
        logFile.loadAutomatically();
    } catch (const std::runtime_error& e) {
        state.SettingsLoad = SettingsLoadState::Done;
        logFile.automaticLoadFailed(e.what());
    }
}

void TForm1::connectionState() {
    switch (GetConnectionState(services_.connection)) {
        case ConnectionState::Online:
            state.Online = 1;
            form.Label1.setText("Online");
            break;
        case ConnectionState::Proxyserver:
            state.Online = 1;
            form.Label1.setText("Proxyserver");
            break;
        case ConnectionState::Offline:
            state.Online = 0;
            state.ClockStarted = 0;
            form.Label1.setText("Offline");
            break;
    }
}

void TForm1::dateAndTime() {
    state.DateText = services_.clock.dateText();
    state.TimeText = services_.clock.timeText();
    form.Label14.setText(state.DateText);
    form.Label15.setText(state.TimeText);
}

// The entry closed by the tick before stays in Edit3 until this tick; an open entry is
// never that long.
void TForm1::clearOverlongEntry() {
    if (form.Edit3.text().size() > kOpenEntryLimit) form.Edit3.setText({});
}

void TForm1::openEntryWhenOnline() {
    if (!form.Edit3.text().empty() || state.Online != 1) return;
    openEntry();
    if (!linkUpAcrossRestart_) return;
    linkUpAcrossRestart_ = false;
    entryWithoutDelay_ = true;
    form.Edit4.setText("0");
}

void TForm1::closeEntryWhenOffline() {
    if (form.Edit3.text().size() >= kOpenEntryLimit || state.Online != 0 || state.EntryOpen != 1)
        return;
    state.EntryOpen = 0;
    closingText();
    completion(true);
}

void TForm1::saveChangedSettings() {
    if (state.SettingsDirty != 1 || state.Online != 0) return;
    state.SettingsDirty = 0;
    services_.settings.write(
        {{settings::kStartDelay.key, form.Edit4.text()},
         {settings::kLogFileName.key, form.Edit1.text()},
         {settings::kAutoSave.key, settings::flagText(form.CheckBox1.checked())},
         {settings::kAutoLoad.key, settings::flagText(form.CheckBox2.checked())},
         {settings::kStartMinimized.key, settings::flagText(form.CheckBox3.checked())}});
}

// What the journal holds from the run before is logged before anything else: a link
// that stayed up across the restart opens its own entry after it, in this very tick,
// instead of journalling over it. Only the seconds while no program ran are missing.
void TForm1::restoreJournalAtStart() {
    if (journalLookedAtStart_) return;
    journalLookedAtStart_ = true;
    const bool held =
        settings::read(services_.settings, settings::kJournalEntry).size() > kOpenEntryLimit;
    if (restoreJournal()) {
        saveChangedSettings();
        static_cast<void>(restoreJournal());
    }
    linkUpAcrossRestart_ = held && state.Online == 1;
}

void TForm1::journal() {
    if (state.Online == 1) {
        writeJournal();
        return;
    }
    if (restoreJournal()) {
        saveChangedSettings();
        // The second look finds the journal empty: the restore wrote "-" to it.
        static_cast<void>(restoreJournal());
    }
    retryWaitingEntries();
}

void TForm1::writeJournal() {
    const Duration d = Duration::ofClock(state.ClockHours, state.ClockMinutes, state.ClockSeconds);
    services_.settings.write(
        {{keys::kJournalEntry, JournalText(form.Edit3.text(), state.TimeText, d)},
         {keys::kJournalTraffic, form.Label26.text()}});
}

// The journal stays until its entry is safe, so a kill at any moment of a close
// finds it again at the next start. The entry may then be in the log already
// (the kill came between the save and the journal's emptying): a close writes the
// journal as the entry is logged, so the whole line names the connection, and a short
// entry of the same second (a link that came up twice in it) never hides it.
bool TForm1::restoreJournal() {
    const std::string entry = settings::read(services_.settings, settings::kJournalEntry);
    if (entry.size() <= kOpenEntryLimit) return false;
    std::string traffic = settings::read(services_.settings, settings::kJournalTraffic);
    if (!isJournalText(entry)) {
        setAsideJournal(entry, traffic);
        return false;
    }
    if (!isTrafficText(traffic)) {
        // The times alone count toward the costs and the time limit: the entry is logged
        // with the traffic of a meter that has not counted, the text kept aside.
        if (memoHoldsConnection(entry + " " + traffic)) {
            if (waitingEntriesKept()) emptyJournal();
            return false;
        }
        const std::string zero(LogEntry::kZeroTraffic.substr(1));
        services_.settings.write(
            {{keys::kBrokenJournalTraffic, traffic}, {keys::kJournalTraffic, zero}});
        boxes_.error(
            "Der Traffic der gespeicherten Verbindung des letzten Programmlaufs ist "
            "unlesbar. Die Verbindung wurde mit \"" +
            zero +
            "\" ins Protokoll übernommen; der Text bleibt in den Einstellungen "
            "unter \"tz1-defekt\" erhalten.");
        traffic = zero;
    }
    if (memoHoldsConnection(entry + " " + traffic)) {
        // Its entry is in the file, or waits among the entries a restart finds. While the
        // settings did not take the waiting entries, the journal stays their copy.
        if (waitingEntriesKept()) emptyJournal();
        return false;
    }
    form.Edit3.setText(entry + " " + traffic);
    form.Label26.setText(traffic);
    completion(true);
    return true;
}

// A journal that is not of the journal's form was not written by this program as
// it is (a hand edit, a damaged file): restored, it would become a log line that
// no load reads. Its text moves aside so that nothing of it is lost.
void TForm1::setAsideJournal(const std::string& entry, const std::string& traffic) {
    services_.settings.write({{keys::kBrokenJournalEntry, entry},
                              {keys::kBrokenJournalTraffic, traffic},
                              {keys::kJournalEntry, kEmptyJournal},
                              {keys::kJournalTraffic, kEmptyJournal}});
    if (journalSetAsideShown_) return;
    journalSetAsideShown_ = true;
    boxes_.error(
        "Die gespeicherte Verbindung des letzten Programmlaufs ist unlesbar und wurde nicht ins "
        "Protokoll übernommen. Ihr Text bleibt in den Einstellungen unter \"tz-defekt\" und "
        "\"tz1-defekt\" erhalten.");
}

// The memo holds the journal's connection when it holds its very line, or a line of the
// same date and start that has got at least as far: as long, to as late an end, with as
// much traffic (the journal may be a second behind when its write at the close failed).
// A short entry of the same second, a link that came up twice in it, is no such line.
JournalledConnection::JournalledConnection(std::string line)
    : line_(std::move(line)), entry_(LogEntry::parse(line_)) {}

bool JournalledConnection::closedLaterAs(std::string_view logged) const {
    const auto span = [](const LogEntry& e) {
        return (momentOf(e.date, e.end) - momentOf(e.date, e.start) + 86400) % 86400;
    };
    const auto minutes = [](const LogEntry& e) {
        return leadingNumber(e.durationHours) * 60 + leadingNumber(e.durationMinutes);
    };
    const LogEntry entry = LogEntry::parse(logged);
    return entry.date == entry_.date && entry.start == entry_.start &&
           span(entry) >= span(entry_) && minutes(entry) >= minutes(entry_) &&
           entry.kbyte() >= entry_.kbyte();
}

bool TForm1::memoHoldsConnection(const std::string& line) const {
    const LinesField& lines = form.Memo1;
    if (lines.holds(line)) return true;
    const JournalledConnection journal(line);
    for (std::size_t i = lines.size(); i-- > 0;) {
        if (journal.closedLaterAs(lines.at(i))) return true;
    }
    return false;
}

bool TForm1::automaticSavingOn() const {
    return form.CheckBox1.checked() && !state.LogFileName.empty();
}

void TForm1::emptyJournal() {
    services_.settings.write(
        {{keys::kJournalEntry, kEmptyJournal}, {keys::kJournalTraffic, kEmptyJournal}});
}

// ---- entries waiting for a save ----

// Entries whose save failed wait in the settings, apart from the journal that the next
// connection writes: a restart finds them there, takes them into the memo and saves them.
void TForm1::adoptWaitingEntries() {
    if (waitingAdopted_) return;
    waitingAdopted_ = true;
    // An addition to the log's end is marked in the settings before it is written, while
    // the entries it adds are still in the journal or here; the load cuts back one that
    // a power cut tore.
    logFile.keepAppendMarks(
        [this](const std::string& mark) {
            settings::write(services_.settings, settings::kLogAppendMark, mark);
            return settings::read(services_.settings, settings::kLogAppendMark) == mark;
        },
        settings::read(services_.settings, settings::kLogAppendMark));
    waitingStored_ = settings::read(services_.settings, settings::kWaitingEntries);
    std::vector<std::string> entries;
    std::vector<std::string> broken;
    const std::string_view separator = keys::kWaitingSeparator;
    std::string_view rest = waitingStored_;
    while (!rest.empty()) {
        const auto at = rest.find(separator);
        const std::string_view entry = rest.substr(0, at);
        // A piece of another form (a hand edit, a damaged file) would become a log line
        // that no load reads: it is kept aside, as a journal of another form is.
        if (isEntryText(entry))
            entries.emplace_back(entry);
        else if (!entry.empty())
            broken.emplace_back(entry);
        if (at == std::string_view::npos) break;
        rest.remove_prefix(at + separator.size());
    }
    if (!broken.empty()) {
        const std::string before =
            settings::read(services_.settings, settings::kBrokenWaitingEntries);
        const std::string aside = joinedEntries(broken);
        services_.settings.write(
            {{keys::kBrokenWaitingEntries,
              before.empty() ? aside : before + keys::kWaitingSeparator + aside},
             {keys::kWaitingEntries, joinedEntries(entries)}});
        waitingStored_ = settings::read(services_.settings, settings::kWaitingEntries);
        if (!waitingSetAsideShown_) {
            waitingSetAsideShown_ = true;
            boxes_.error(
                "Eine auf das Speichern wartende Verbindung ist unlesbar und wurde nicht ins "
                "Protokoll übernommen. Ihr Text bleibt in den Einstellungen unter "
                "\"warten-defekt\" erhalten.");
        }
    }
    logFile.adoptWaitingEntries(entries);
}

// True when the settings hold the entries that wait, as they read back: a value the
// store refused (too long, say) is no copy of them.
bool TForm1::keepWaitingEntries() {
    const std::string value = joinedEntries(logFile.waitingEntries());
    if (value != waitingStored_) {
        settings::write(services_.settings, settings::kWaitingEntries, value);
        waitingStored_ = settings::read(services_.settings, settings::kWaitingEntries);
    }
    return waitingStored_ == value;
}

bool TForm1::waitingEntriesKept() const {
    return waitingStored_ == joinedEntries(logFile.waitingEntries());
}

// Offline, at the retry's moment or at once after the log's folder changed: the disk
// may have room again, the file may read again. Between tries nothing reads the log.
void TForm1::retryWaitingEntries() {
    if (!logFile.holdsUnsavedEntries() || !automaticSavingOn()) return;
    // Before the automatic load has read the file, a save would go over its lines.
    if (form.CheckBox2.checked() && state.SettingsLoad != SettingsLoadState::Done) return;
    const std::int64_t now = momentOf(state.DateText, state.TimeText);
    // A clock set back by more than the longest wait does not hold the retry off.
    if (nextSaveRetry_ && now < *nextSaveRetry_ && *nextSaveRetry_ - now <= kLongestSaveRetry)
        return;
    if (logFile.saveWaitingEntries()) {
        nextSaveRetry_.reset();
        saveRetryDelay_ = kFirstSaveRetry;
    } else {
        saveFailed(now);
    }
    static_cast<void>(keepWaitingEntries());
}

void TForm1::saveFailed(std::int64_t now) {
    nextSaveRetry_ = now + saveRetryDelay_;
    saveRetryDelay_ = std::min(saveRetryDelay_ * 2, kLongestSaveRetry);
}

std::optional<std::int64_t> TForm1::nextSaveRetry() const {
    if (!logFile.holdsUnsavedEntries() || !form.CheckBox1.checked() || state.LogFileName.empty())
        return std::nullopt;
    if (nextSaveRetry_) return nextSaveRetry_;
    return momentOf(state.DateText, state.TimeText);
}

void TForm1::logFolderChanged() {
    nextSaveRetry_.reset();
}

// ---- the three shared procedures ----

void TForm1::openEntry() {
    form.Edit3.setText(OpenEntry(state.DateText, state.TimeText));
    state.EntryOpen = 1;
    state.ClockSeconds = state.ClockMinutes = state.ClockHours = 0;
    form.Label20.setText("00:00:00");
    state.TrafficFirstSample = 1;
    state.TrafficTotal = 0;
    form.Label26.setText(TrafficText(state.TrafficTotal));  // not the entry before's traffic
}

void TForm1::closingText() {
    const Duration d = Duration::ofClock(state.ClockHours, state.ClockMinutes, state.ClockSeconds);
    state.ClockHours = d.hours;
    state.ClockMinutes = d.minutes;
    // The journal as the entry is logged: a restart after a kill in the close that finds
    // this very line in the log knows its connection is there.
    services_.settings.write(
        {{keys::kJournalEntry, JournalText(form.Edit3.text(), state.TimeText, d)},
         {keys::kJournalTraffic, form.Label26.text()}});
    form.Edit3.setText(LogEntry::format(form.Edit3.text(), state.TimeText, d, form.Label26.text()));
}

void TForm1::completion(bool normalClose) {
    const std::string entry = form.Edit3.text();
    form.Memo1.add(entry);
    if (LogEntry::parse(entry).startAndEndAreTimes()) logFile.listLoggedEntry();
    entryWithoutDelay_ = false;
    if (normalClose) form.Edit4.setText(settings::kStartDelay.fallback);
    // Until the file or the waiting entries hold the entry, the journal is its only copy
    // outside the memo: it is emptied only after that.
    bool kept = true;
    if (automaticSavingOn()) {
        const bool saved = logFile.saveAutomatically(entry);
        if (saved) {
            nextSaveRetry_.reset();
            saveRetryDelay_ = kFirstSaveRetry;
        } else if (!nextSaveRetry_) {
            saveFailed(momentOf(state.DateText, state.TimeText));
        }
        kept = keepWaitingEntries() || saved;
    } else {
        logFile.noteAddedEntry(entry);
    }
    if (form.CheckBox2.checked())
        form.Edit4.setText(settings::readAsTyped(services_.settings, settings::kStartDelay));
    if (kept) emptyJournal();
}

// ---- the online clock ----

void TForm1::Timer2Timer() {
    const unsigned step = ++clockStepsStarted_;
    if (limitsLoaded()) watch.check();
    // A second that ran under the limit message counted the clock up to its moment;
    // this late step would count down the start delay once more. Under a box of a tariff
    // split the clock waits for the new entry, which then counts from the split on.
    if (clockStepsStarted_ != step || stages_.changingEntry()) return;
    OnlineClockStep();
}

// A limit that still reads 0 because its dialog has not loaded it yet is no limit.
bool TForm1::limitsLoaded() const {
    return timeDialog_.TimeDialogLoad != TAboutBox1::kLoadPending &&
           trafficDialog_.TrafficDialogLoad != TAboutBox3::kLoadPending;
}

void TForm1::OnlineClockStep() {
    if (state.EntryOpen != 1) return;
    int delay = readInteger(form.Edit4.text()).value;
    if (delay > 0) {
        --delay;
        form.Edit4.setText(std::to_string(delay));
    }
    if (delay != 0) return;
    const std::string dateText = services_.clock.dateText();
    const std::string timeText = services_.clock.timeText();
    if (state.ClockStarted == 0) {
        state.PrevDateText = dateText;
        state.PrevTimeText = timeText;
        state.ClockStarted = 1;
    }
    const std::int64_t elapsed =
        momentOf(dateText, timeText) - momentOf(state.PrevDateText, state.PrevTimeText);
    state.ClockSeconds =
        static_cast<std::uint8_t>(state.ClockSeconds + static_cast<std::uint8_t>(elapsed));
    if (state.ClockSeconds >= 60) {
        state.ClockSeconds = 0;
        ++state.ClockMinutes;
        if (state.ClockMinutes >= 60) {
            state.ClockMinutes = 0;
            ++state.ClockHours;
        }
    }
    form.Label20.setText(ClockText(state.ClockHours, state.ClockMinutes, state.ClockSeconds));
    state.PrevDateText = dateText;
    state.PrevTimeText = timeText;
}

void TForm1::Timer3Timer(std::chrono::milliseconds sinceLastSample) {
    meter.Timer3Timer(sinceLastSample);
}

// ---- the window's handlers ----

bool TForm1::FormClose() {
    // A session that ends waits for no box: a connection still up is in the journal,
    // which the next start logs, and the list's entries wait in the settings.
    if (sessionEnding_) return true;
    if (form.Label1.text() != "Offline") {
        services_.ui.information("Treenen Sie zuerst die Verbindung");
        return false;
    }
    if (!offerToSaveUnfiledEntries()) return false;
    // Entries that wait are safe in the settings; the user may still want them in the file.
    while (logFile.holdsUnsavedEntries() && !state.LogFileName.empty()) {
        static_cast<void>(logFile.saveWaitingEntries());
        static_cast<void>(keepWaitingEntries());
        const std::size_t waiting = logFile.waitingEntries().size();
        if (waiting == 0) break;
        const bool again = services_.ui.question(
            (waiting == 1 ? std::string("Eine Verbindung wartet")
                          : std::to_string(waiting) + " Verbindungen warten") +
            " noch darauf, in die Datei " + state.LogFileName +
            " gespeichert zu werden; der Versuch eben ist fehlgeschlagen. Sie bleiben in den "
            "Einstellungen unter \"warten\" erhalten und werden beim nächsten Start "
            "gespeichert.\n\nJetzt noch einmal versuchen?");
        if (!again) break;
    }
    return true;
}

// Connections of the list that no file holds would be gone with the window: the
// user saves them, gives them up or stays. Those waiting for a save to a named file
// are safe in the settings already; the question after this one is theirs.
bool TForm1::offerToSaveUnfiledEntries() {
    const auto& added = logFile.addedEntries();
    const auto& waiting = logFile.waitingEntries();
    const bool fileKnown = !state.LogFileName.empty();
    const auto unfiled = std::count_if(added.begin(), added.end(), [&](const std::string& e) {
        return !fileKnown || std::find(waiting.begin(), waiting.end(), e) == waiting.end();
    });
    if (unfiled == 0) return true;
    const std::string text =
        (unfiled == 1 ? std::string("Eine Verbindung der Liste ist")
                      : std::to_string(unfiled) + " Verbindungen der Liste sind") +
        " in keiner Datei gespeichert.\n\nVor dem Beenden speichern?";
    switch (services_.ui.questionWithCancel(text)) {
        case UserInterface::Answer::Cancel:
            return false;
        case UserInterface::Answer::No:
            return true;
        case UserInterface::Answer::Yes:
            break;
    }
    if (!fileKnown) {
        const auto name = services_.ui.askText("Dateiname:");
        if (!name || name->empty()) return false;
        form.Edit1.setText(*name);
        state.ScrambleKey = ScrambleKeyOf(*name);
    }
    try {
        logFile.berechnen2Click();
    } catch (const std::runtime_error& e) {
        // The entries stay in the list, and the window with them.
        services_.ui.error(e.what());
        return false;
    }
    static_cast<void>(keepWaitingEntries());
    // A name given just now is the log's from now on, as if typed into its field.
    saveChangedSettings();
    return true;
}

void TForm1::sessionEnds() {
    sessionEnding_ = true;
    const std::vector<std::string> unfiled = logFile.addedEntries();
    logFile.adoptWaitingEntries(unfiled);
    static_cast<void>(keepWaitingEntries());
}

void TForm1::Edit1Change() {
    state.SettingsDirty = 1;
    state.LogFileName = form.Edit1.text();
}

void TForm1::Edit4Change() {
    const IntegerReading delay = readInteger(form.Edit4.text());
    if (delay.ok && delay.value >= 0) {
        state.SettingsDirty = 1;
        return;
    }
    form.Edit4.setText(settings::kStartDelay.fallback);
    reloadStoredCount();
    boxes_.message(delay.ok ? "Es können nur positive Zahlen eingegeben werden"
                            : "Es können nur Zahlen eingegeben werden");
}

// With automatic loading on, bad input falls back to the stored delay, but only to
// a stored delay that is itself valid: an invalid one would start the same repair again.
void TForm1::reloadStoredCount() {
    if (!form.CheckBox2.checked()) return;
    const std::string stored = settings::readAsTyped(services_.settings, settings::kStartDelay);
    const IntegerReading reading = readInteger(stored);
    if (!reading.ok || reading.value < 0) return;
    form.Edit4.setText(stored);
}

void TForm1::CheckBox1Click() {
    state.SettingsDirty = 1;
}
// Ticked alone, after the others were stored, "Automatisch Laden" must reach the
// settings as well: otherwise the next start loads nothing and knows no file.
void TForm1::CheckBox2Click() {
    state.SettingsDirty = 1;
}
void TForm1::CheckBox3Click() {
    state.SettingsDirty = 1;
}

// ---- the menu ----

void TForm1::Laden1Click() {
    logFile.Laden1Click();
}
void TForm1::Berechnen3Click() {
    logFile.Berechnen3Click();
}
void TForm1::berechnen2Click() {
    logFile.berechnen2Click();
    static_cast<void>(keepWaitingEntries());
}
void TForm1::Berechnen1Click() {
    Button1Click();
}
void TForm1::Button1Click() {
    minzaro::Button1Click(form, logFile.figures(), state, tariffDialog_.table());
}
void TForm1::PreisEinstellungen1Click() {
    minzaro::PreisEinstellungen1Click(tariffDialog_, services_.ui);
}
void TForm1::ZeitlimitEinstellungen1Click() {
    minzaro::ZeitlimitEinstellungen1Click(timeDialog_, state, services_.settings, services_.ui);
}
void TForm1::rafficEinstellungen1Click() {
    minzaro::rafficEinstellungen1Click(trafficDialog_, state, services_.settings, services_.ui);
}
void TForm1::Help1Click() {
    services_.ui.showModal(help_);
}

}  // namespace minzaro
