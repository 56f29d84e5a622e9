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
#include "model/TextForms.h"
#include "model/TrafficText.h"
#include "platform/SettingsAccess.h"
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
        if (!value.empty()) value += settings::kWaitingSeparator;
        value += entry;
    }
    return value;
}

}  // namespace

Tracker::Tracker(Services& services, HelpPage& help, TimeLimitDialog& timeDialog,
                 TariffDialog& tariffDialog, TrafficLimitDialog& trafficDialog)
    : services_(services),
      help_(help),
      timeDialog_(timeDialog),
      tariffDialog_(tariffDialog),
      trafficDialog_(trafficDialog) {
    form.logFileName.onChange = [this] { logFileNameChanged(); };
    form.startDelay.onChange = [this] { startDelayChanged(); };
    form.autoSave.onClick = [this] { autoSaveClicked(); };
    form.autoLoad.onClick = [this] { autoLoadClicked(); };
    form.startMinimized.onClick = [this] { startMinimizedClicked(); };
}

void Tracker::start() {
    tickEnabled_ = meter.start();
}

// ---- the tick ----

void Tracker::tick() {
    if (!tickEnabled_) return;
    try {
        const HeldBoxes::Hold hold(boxes_);
        tickStages();
    } catch (...) {
        showEntry();
        boxes_.showHeld();
        throw;
    }
    showEntry();
    boxes_.showHeld();
}

// The window shows the entry and its traffic as the tick left them, before any box
// the tick held.
void Tracker::showEntry() {
    form.openEntry.setText(state.openEntry);
    form.trafficText.setText(state.trafficText);
}

void Tracker::tickStages() {
    using Works = TickStages::Works;
    TickStages::Tick tick = stages_.begin();
    tick.run(Works::Alone, [this] { startMinimized(); });
    tick.run(Works::OnEntry, [this] { splitAtTariffEnd(); });
    tick.run(Works::Alone, [this] { billingDay(); });
    tick.run(Works::OnEntry, [this] { splitAtBillingPeriod(); });
    tick.run(Works::Alone, [this] { limitSwitches(); });
    tick.run(Works::OnControls, [this] { settingsControls(); });
    tick.run(Works::LoadingControls, [this] { firstTickSettingsLoad(); });
    tick.run(Works::Alone, [this] { readConnectionState(); });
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
std::chrono::seconds Tracker::untilNeededTick() {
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

bool Tracker::startsMinimized() {
    return settings::findFlag(services_.settings, settings::kStartMinimized).value_or(false);
}

void Tracker::startMinimized() {
    if (!state.startMinimized) return;
    if (hideToTray) hideToTray();
    state.settingsChanged = true;
    form.startMinimized.setChecked(true);
    state.startMinimized = false;
}

// At the end of a tariff's time the open entry is closed and a new one opened, so that
// each entry is priced by one tariff. Today is read from the texts the previous tick took.
void Tracker::splitAtTariffEnd() {
    FieldArray fields;
    SplitFields(state.dateText, '.', fields);
    const int day = leadingNumber(fields.field(1));
    const int month = leadingNumber(fields.field(2));
    const int year = leadingNumber(fields.field(3));
    SplitFields(state.timeText, ':', fields);
    tariffSplit(WeekdayOf(day, month, year), fields.field(1) + ":" + fields.field(2));
}

void Tracker::tariffSplit(int weekday, const std::string& boundary) {
    const TariffTable& table = tariffDialog_.table();
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
        const RowBoundary at = boundaryOf(table.rows[r], weekday, boundary);
        if (at == RowBoundary::NotToday) continue;
        if (at == RowBoundary::NotAtEnd) {
            state.splitDone[r] = false;
            continue;
        }
        if (state.splitDone[r]) continue;
        state.splitDone[r] = true;
        if (state.entryOpen) splitEntry();
    }
}

void Tracker::splitEntry() {
    closingText();
    // The connection goes on whatever the completion met: left without its
    // new entry, the open entry would keep the closed text for a later close to extend.
    try {
        completion(false);
    } catch (...) {
        openNewEntry();
        throw;
    }
    openNewEntry();
}

// Read at every tick, so that a hand edit counts from the next second on. A value
// that does not read is said once, until it reads or is changed to another.
void Tracker::billingDay() {
    const std::optional<std::string> stored =
        settings::find(services_.settings, settings::kBillingDay);
    const BillingDayReading reading = readBillingDay(stored.value_or(std::string()));
    state.billingDay = static_cast<std::uint8_t>(reading.day);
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
void Tracker::splitAtBillingPeriod() {
    if (!state.entryOpen || state.billingDay == 0) return;
    if (state.openEntry.size() > kOpenEntryLimit) return;
    const std::string began =
        billingPeriodOf(entryDateOf(state.openEntry), state.billingDay).identity();
    const std::string now = billingPeriodOf(state.dateText, state.billingDay).identity();
    if (began.empty() || now.empty() || began == now) return;
    splitEntry();
}

void Tracker::limitSwitches() {
    Limits& limits = watch.limits();
    if (settings::readFlag(services_.settings, settings::kTimeLimitOn)) limits.time.on = true;
    if (settings::readFlag(services_.settings, settings::kTrafficLimitOn)) limits.traffic.on = true;
    if (!limits.time.on) form.statusBar.setPanel(0, "Zeitfunktion ist Aus");
    if (!limits.traffic.on) form.statusBar.setPanel(1, "Traffic-Funktion ist Aus");
}

void Tracker::settingsControls() {
    if (!form.autoLoad.checked()) {
        form.startMinimized.setChecked(false);
        form.startMinimized.setEnabled(false);
    } else {
        form.startMinimized.setEnabled(true);
    }
    if (!form.logFileName.text().empty()) {
        form.autoSave.setEnabled(true);
        form.autoLoad.setEnabled(true);
        state.scrambleKey = ScrambleKeyOf(form.logFileName.text());
    } else {
        form.autoSave.setEnabled(false);
        form.autoSave.setChecked(false);
        form.autoLoad.setEnabled(false);
        form.autoLoad.setChecked(false);
    }
}

void Tracker::firstTickSettingsLoad() {
    if (state.settingsLoad != SettingsLoadState::Pending) return;
    SettingsStore& settings = services_.settings;
    // Neither "1" nor "0" leaves the window as it starts.
    if (const auto minimize = settings::findFlag(settings, settings::kStartMinimized))
        state.startMinimized = *minimize ? 1 : 0;
    adoptWaitingEntries();
    if (!settings::readFlag(settings, settings::kAutoLoad)) return;
    form.autoLoad.setChecked(true);
    if (settings::readFlag(settings, settings::kAutoSave)) form.autoSave.setChecked(true);
    // The log's name first: whatever the delay's check meets, a save knows its file.
    form.logFileName.setText(settings::read(settings, settings::kLogFileName));
    state.logFileName = form.logFileName.text();
    if (!form.logFileName.text().empty())
        state.scrambleKey = ScrambleKeyOf(form.logFileName.text());
    // A load that waits for the log file must not give the entry of a link that stayed up
    // across the restart its delay back.
    if (!entryWithoutDelay_)
        form.startDelay.setText(settings::readAsTyped(settings, settings::kStartDelay));
    loadLogAutomatically();
}

// Only a file that was missing and is now created empty is tried again at the next
// tick. Any other failure is reported once and given up, before its box is shown:
// tracking goes on, and the log file name is the user's again instead of being reset at every tick.
void Tracker::loadLogAutomatically() {
    if (state.logFileName.empty()) {
        state.settingsLoad = SettingsLoadState::Done;
        static_cast<void>(logFile.CheckLogFile(state.logFileName));
        return;
    }
    try {
        if (!logFile.CheckLogFile(state.logFileName)) return;
        // Copies of the log that a save killed before its end left beside it.
        removeLeftoverReplacements(state.logFileName);
        state.settingsLoad = SettingsLoadState::Done;
        logFile.loadAutomatically();
    } catch (const std::runtime_error& e) {
        state.settingsLoad = SettingsLoadState::Done;
        logFile.automaticLoadFailed(e.what());
    }
}

void Tracker::readConnectionState() {
    switch (GetConnectionState(services_.connection)) {
        case ConnectionState::Online:
            state.online = true;
            form.connectionState.setText("Online");
            break;
        case ConnectionState::Proxyserver:
            state.online = true;
            form.connectionState.setText("Proxyserver");
            break;
        case ConnectionState::Offline:
            state.online = false;
            state.clockStarted = false;
            form.connectionState.setText("Offline");
            break;
    }
}

void Tracker::dateAndTime() {
    state.dateText = services_.clock.dateText();
    state.timeText = services_.clock.timeText();
    form.date.setText(state.dateText);
    form.timeOfDay.setText(state.timeText);
}

// The entry closed by the tick before stays the open entry until this tick; an open entry is
// never that long.
void Tracker::clearOverlongEntry() {
    if (state.openEntry.size() > kOpenEntryLimit) state.openEntry.clear();
}

void Tracker::openEntryWhenOnline() {
    if (!state.openEntry.empty() || !state.online) return;
    openNewEntry();
    if (!linkUpAcrossRestart_) return;
    linkUpAcrossRestart_ = false;
    entryWithoutDelay_ = true;
    form.startDelay.setText("0");
}

void Tracker::closeEntryWhenOffline() {
    if (state.openEntry.size() >= kOpenEntryLimit || state.online || !state.entryOpen) return;
    state.entryOpen = false;
    closingText();
    completion(true);
}

void Tracker::saveChangedSettings() {
    if (!state.settingsChanged || state.online) return;
    state.settingsChanged = false;
    settings::write(services_.settings,
                    {{settings::kStartDelay, form.startDelay.text()},
                     {settings::kLogFileName, form.logFileName.text()},
                     {settings::kAutoSave, form.autoSave.checked()},
                     {settings::kAutoLoad, form.autoLoad.checked()},
                     {settings::kStartMinimized, form.startMinimized.checked()}});
}

// What the journal holds from the run before is logged before anything else: a link
// that stayed up across the restart opens its own entry after it, in this very tick,
// instead of journalling over it. Only the seconds while no program ran are missing.
void Tracker::restoreJournalAtStart() {
    if (journalLookedAtStart_) return;
    journalLookedAtStart_ = true;
    const bool held =
        settings::read(services_.settings, settings::kJournalEntry).size() > kOpenEntryLimit;
    if (restoreJournal()) {
        saveChangedSettings();
        static_cast<void>(restoreJournal());
    }
    linkUpAcrossRestart_ = held && state.online;
}

void Tracker::journal() {
    if (state.online) {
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

void Tracker::writeJournal() {
    const Duration d = Duration::ofClock(state.clockHours, state.clockMinutes, state.clockSeconds);
    settings::write(services_.settings,
                    {{settings::kJournalEntry, JournalText(state.openEntry, state.timeText, d)},
                     {settings::kJournalTraffic, state.trafficText}});
}

// The journal stays until its entry is safe, so a kill at any moment of a close
// finds it again at the next start. The entry may then be in the log already
// (the kill came between the save and the journal's emptying): a close writes the
// journal as the entry is logged, so the whole line names the connection, and a short
// entry of the same second (a link that came up twice in it) never hides it.
bool Tracker::restoreJournal() {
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
        if (logHoldsConnection(entry + " " + traffic)) {
            if (waitingEntriesKept()) emptyJournal();
            return false;
        }
        const std::string zero(LogEntry::kZeroTraffic.substr(1));
        settings::write(services_.settings, {{settings::kBrokenJournalTraffic, traffic},
                                             {settings::kJournalTraffic, zero}});
        boxes_.error(
            "Der Traffic der gespeicherten Verbindung des letzten Programmlaufs ist "
            "unlesbar. Die Verbindung wurde mit \"" +
            zero +
            "\" ins Protokoll übernommen; der Text bleibt in den Einstellungen "
            "unter \"tz1-defekt\" erhalten.");
        traffic = zero;
    }
    if (logHoldsConnection(entry + " " + traffic)) {
        // Its entry is in the file, or waits among the entries a restart finds. While the
        // settings did not take the waiting entries, the journal stays their copy.
        if (waitingEntriesKept()) emptyJournal();
        return false;
    }
    state.openEntry = entry + " " + traffic;
    state.trafficText = traffic;
    completion(true);
    return true;
}

// A journal that is not of the journal's form was not written by this program as
// it is (a hand edit, a damaged file): restored, it would become a log line that
// no load reads. Its text moves aside so that nothing of it is lost.
void Tracker::setAsideJournal(const std::string& entry, const std::string& traffic) {
    settings::write(services_.settings, {{settings::kBrokenJournalEntry, entry},
                                         {settings::kBrokenJournalTraffic, traffic},
                                         {settings::kJournalEntry, kEmptyJournal},
                                         {settings::kJournalTraffic, kEmptyJournal}});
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

bool Tracker::logHoldsConnection(const std::string& line) const {
    const LinesField& lines = form.logLines;
    if (lines.holds(line)) return true;
    const JournalledConnection journal(line);
    for (std::size_t i = lines.size(); i-- > 0;) {
        if (journal.closedLaterAs(lines.at(i))) return true;
    }
    return false;
}

bool Tracker::automaticSavingOn() const {
    return form.autoSave.checked() && !state.logFileName.empty();
}

void Tracker::emptyJournal() {
    settings::write(services_.settings, {{settings::kJournalEntry, kEmptyJournal},
                                         {settings::kJournalTraffic, kEmptyJournal}});
}

// ---- entries waiting for a save ----

// Entries whose save failed wait in the settings, apart from the journal that the next
// connection writes: a restart finds them there, takes them into the memo and saves them.
void Tracker::adoptWaitingEntries() {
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
    const std::string_view separator = settings::kWaitingSeparator;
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
        settings::write(services_.settings,
                        {{settings::kBrokenWaitingEntries,
                          before.empty() ? aside : before + settings::kWaitingSeparator + aside},
                         {settings::kWaitingEntries, joinedEntries(entries)}});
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
bool Tracker::keepWaitingEntries() {
    const std::string value = joinedEntries(logFile.waitingEntries());
    if (value != waitingStored_) {
        settings::write(services_.settings, settings::kWaitingEntries, value);
        waitingStored_ = settings::read(services_.settings, settings::kWaitingEntries);
    }
    return waitingStored_ == value;
}

bool Tracker::waitingEntriesKept() const {
    return waitingStored_ == joinedEntries(logFile.waitingEntries());
}

// Offline, at the retry's moment or at once after the log's folder changed: the disk
// may have room again, the file may read again. Between tries nothing reads the log.
void Tracker::retryWaitingEntries() {
    if (!logFile.holdsUnsavedEntries() || !automaticSavingOn()) return;
    // Before the automatic load has read the file, a save would go over its lines.
    if (form.autoLoad.checked() && state.settingsLoad != SettingsLoadState::Done) return;
    const std::int64_t now = momentOf(state.dateText, state.timeText);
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

void Tracker::saveFailed(std::int64_t now) {
    nextSaveRetry_ = now + saveRetryDelay_;
    saveRetryDelay_ = std::min(saveRetryDelay_ * 2, kLongestSaveRetry);
}

std::optional<std::int64_t> Tracker::nextSaveRetry() const {
    if (!logFile.holdsUnsavedEntries() || !form.autoSave.checked() || state.logFileName.empty())
        return std::nullopt;
    if (nextSaveRetry_) return nextSaveRetry_;
    return momentOf(state.dateText, state.timeText);
}

void Tracker::logFolderChanged() {
    nextSaveRetry_.reset();
}

// ---- the three shared procedures ----

void Tracker::openNewEntry() {
    state.openEntry = OpenEntry(state.dateText, state.timeText);
    state.entryOpen = true;
    state.clockSeconds = state.clockMinutes = state.clockHours = 0;
    form.onlineTime.setText("00:00:00");
    state.trafficFirstSample = true;
    state.trafficTotal = 0;
    state.trafficText = TrafficText(state.trafficTotal);  // not the entry before's traffic
}

void Tracker::closingText() {
    const Duration d = Duration::ofClock(state.clockHours, state.clockMinutes, state.clockSeconds);
    state.clockHours = d.hours;
    state.clockMinutes = d.minutes;
    // The journal as the entry is logged: a restart after a kill in the close that finds
    // this very line in the log knows its connection is there.
    settings::write(services_.settings,
                    {{settings::kJournalEntry, JournalText(state.openEntry, state.timeText, d)},
                     {settings::kJournalTraffic, state.trafficText}});
    state.openEntry = LogEntry::format(state.openEntry, state.timeText, d, state.trafficText);
}

void Tracker::completion(bool normalClose) {
    const std::string entry = state.openEntry;
    form.logLines.add(entry);
    if (LogEntry::parse(entry).startAndEndAreTimes()) logFile.listLoggedEntry();
    entryWithoutDelay_ = false;
    if (normalClose) form.startDelay.setText(settings::kStartDelay.fallback);
    // Until the file or the waiting entries hold the entry, the journal is its only copy
    // outside the memo: it is emptied only after that.
    bool kept = true;
    if (automaticSavingOn()) {
        const bool saved = logFile.saveAutomatically(entry);
        if (saved) {
            nextSaveRetry_.reset();
            saveRetryDelay_ = kFirstSaveRetry;
        } else if (!nextSaveRetry_) {
            saveFailed(momentOf(state.dateText, state.timeText));
        }
        kept = keepWaitingEntries() || saved;
    } else {
        logFile.noteAddedEntry(entry);
    }
    if (form.autoLoad.checked())
        form.startDelay.setText(settings::readAsTyped(services_.settings, settings::kStartDelay));
    if (kept) emptyJournal();
}

// ---- the online clock ----

void Tracker::everySecond() {
    const unsigned step = ++clockStepsStarted_;
    if (limitsLoaded()) watch.check();
    // A second that ran under the limit message counted the clock up to its moment;
    // this late step would count down the start delay once more. Under a box of a tariff
    // split the clock waits for the new entry, which then counts from the split on.
    if (clockStepsStarted_ != step || stages_.changingEntry()) return;
    onlineClockStep();
}

// A limit that still reads 0 because its dialog has not loaded it yet is no limit.
bool Tracker::limitsLoaded() const {
    return timeDialog_.load != DialogLoad::Pending && trafficDialog_.load != DialogLoad::Pending;
}

void Tracker::onlineClockStep() {
    if (!state.entryOpen) return;
    int delay = readInteger(form.startDelay.text()).value;
    if (delay > 0) {
        --delay;
        form.startDelay.setText(std::to_string(delay));
    }
    if (delay != 0) return;
    const std::string dateText = services_.clock.dateText();
    const std::string timeText = services_.clock.timeText();
    if (!state.clockStarted) {
        state.prevDateText = dateText;
        state.prevTimeText = timeText;
        state.clockStarted = true;
    }
    const std::int64_t elapsed =
        momentOf(dateText, timeText) - momentOf(state.prevDateText, state.prevTimeText);
    state.clockSeconds =
        static_cast<std::uint8_t>(state.clockSeconds + static_cast<std::uint8_t>(elapsed));
    if (state.clockSeconds >= 60) {
        state.clockSeconds = 0;
        ++state.clockMinutes;
        if (state.clockMinutes >= 60) {
            state.clockMinutes = 0;
            ++state.clockHours;
        }
    }
    form.onlineTime.setText(ClockText(state.clockHours, state.clockMinutes, state.clockSeconds));
    state.prevDateText = dateText;
    state.prevTimeText = timeText;
}

void Tracker::sampleTraffic(std::chrono::milliseconds sinceLastSample) {
    meter.sampleTraffic(sinceLastSample);
}

// ---- the window's handlers ----

bool Tracker::mayClose() {
    // A session that ends waits for no box: a connection still up is in the journal,
    // which the next start logs, and the list's entries wait in the settings.
    if (sessionEnding_) return true;
    if (state.online) {
        services_.ui.information("Treenen Sie zuerst die Verbindung");
        return false;
    }
    if (!offerToSaveUnfiledEntries()) return false;
    // Entries that wait are safe in the settings; the user may still want them in the file.
    while (logFile.holdsUnsavedEntries() && !state.logFileName.empty()) {
        static_cast<void>(logFile.saveWaitingEntries());
        static_cast<void>(keepWaitingEntries());
        const std::size_t waiting = logFile.waitingEntries().size();
        if (waiting == 0) break;
        const bool again = services_.ui.question(
            (waiting == 1 ? std::string("Eine Verbindung wartet")
                          : std::to_string(waiting) + " Verbindungen warten") +
            " noch darauf, in die Datei " + state.logFileName +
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
bool Tracker::offerToSaveUnfiledEntries() {
    const auto& added = logFile.addedEntries();
    const auto& waiting = logFile.waitingEntries();
    const bool fileKnown = !state.logFileName.empty();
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
        form.logFileName.setText(*name);
        state.scrambleKey = ScrambleKeyOf(*name);
    }
    try {
        logFile.saveLog();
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

void Tracker::sessionEnds() {
    sessionEnding_ = true;
    const std::vector<std::string> unfiled = logFile.addedEntries();
    logFile.adoptWaitingEntries(unfiled);
    static_cast<void>(keepWaitingEntries());
}

void Tracker::logFileNameChanged() {
    state.settingsChanged = true;
    state.logFileName = form.logFileName.text();
}

void Tracker::startDelayChanged() {
    const IntegerReading delay = readInteger(form.startDelay.text());
    if (delay.ok && delay.value >= 0) {
        state.settingsChanged = true;
        return;
    }
    form.startDelay.setText(settings::kStartDelay.fallback);
    reloadStoredCount();
    boxes_.message(delay.ok ? "Es können nur positive Zahlen eingegeben werden"
                            : "Es können nur Zahlen eingegeben werden");
}

// With automatic loading on, bad input falls back to the stored delay, but only to
// a stored delay that is itself valid: an invalid one would start the same repair again.
void Tracker::reloadStoredCount() {
    if (!form.autoLoad.checked()) return;
    const std::string stored = settings::readAsTyped(services_.settings, settings::kStartDelay);
    const IntegerReading reading = readInteger(stored);
    if (!reading.ok || reading.value < 0) return;
    form.startDelay.setText(stored);
}

void Tracker::autoSaveClicked() {
    state.settingsChanged = true;
}
// Ticked alone, after the others were stored, "Automatisch Laden" must reach the
// settings as well: otherwise the next start loads nothing and knows no file.
void Tracker::autoLoadClicked() {
    state.settingsChanged = true;
}
void Tracker::startMinimizedClicked() {
    state.settingsChanged = true;
}

// ---- the menu ----

void Tracker::loadLog() {
    logFile.loadLog();
}
void Tracker::newLog() {
    logFile.newLog();
}
void Tracker::saveLog() {
    logFile.saveLog();
    static_cast<void>(keepWaitingEntries());
}
void Tracker::showCostFigures() {
    minzaro::showCostFigures(form, logFile.figures(), state, tariffDialog_.table());
}
void Tracker::showTariffDialog() {
    minzaro::showTariffDialog(tariffDialog_, services_.ui);
}
void Tracker::showTimeLimitDialog() {
    minzaro::showTimeLimitDialog(timeDialog_, services_.settings, services_.ui);
}
void Tracker::showTrafficLimitDialog() {
    minzaro::showTrafficLimitDialog(trafficDialog_, services_.settings, services_.ui);
}
void Tracker::showHelp() {
    services_.ui.showModal(help_);
}

}  // namespace minzaro
