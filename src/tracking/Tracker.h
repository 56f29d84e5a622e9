#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "limits/LimitWatch.h"
#include "limits/TimeLimitDialog.h"
#include "limits/TrafficLimitDialog.h"
#include "log/LogEntry.h"
#include "log/LogFile.h"
#include "model/MainWindowFields.h"
#include "model/TrackerState.h"
#include "tariffs/TariffDialog.h"
#include "tracking/HeldBoxes.h"
#include "tracking/HelpPage.h"
#include "tracking/Services.h"
#include "tracking/TickStages.h"
#include "tracking/TrafficMeter.h"

namespace minzaro {

// A journalled connection ("tz" and "tz1" as one line) looked for among logged lines:
// the same line, or the same connection closed a moment later than the journal last
// counted it (a close that was killed before it emptied the journal).
class JournalledConnection {
public:
    explicit JournalledConnection(std::string line);
    [[nodiscard]] bool loggedAs(std::string_view logged) const {
        return logged == line_ || closedLaterAs(logged);
    }
    [[nodiscard]] bool closedLaterAs(std::string_view logged) const;

private:
    std::string line_;
    LogEntry entry_;
};

// The main window's behaviour: the tick that tracks connections, the online
// clock, the handlers of its controls and its menu.
class Tracker {
public:
    Tracker(Services& services, HelpPage& help, TimeLimitDialog& timeDialog,
            TariffDialog& tariffDialog, TrafficLimitDialog& trafficDialog);
    Tracker(const Tracker&) = delete;
    Tracker& operator=(const Tracker&) = delete;

    MainWindowFields form;
    TrackerState state;

    // Creation: the traffic meter's start. A table that cannot be read stops the tick.
    void start();

    // The tick: its stages in order (see tickStages). The boxes they meet (a failed save,
    // a journal set aside, a bad stored delay) are shown after the last one, so that every
    // tick under any box still reads the time, opens and closes entries and writes the
    // journal.
    void tick();
    void everySecond();  // each second: the limit watch, then the online clock
    // Each 1020 ms, or with the second's wake-up: one traffic sample.
    void sampleTraffic(std::chrono::milliseconds sinceLastSample = TrafficMeter::kSampleInterval);
    [[nodiscard]] bool tickEnabled() const { return tickEnabled_; }
    // Ticks begun so far. A tick that ran under a box of another one shows as a jump
    // of more than one across that other tick.
    [[nodiscard]] unsigned ticksStarted() const { return stages_.started(); }
    // While nothing else wakes the tick (no connection, nothing shown): how long from
    // the start of the clock's current second until the next moment a tick must meet.
    [[nodiscard]] std::chrono::seconds untilNeededTick();
    // The stored "start minimised": the window need not be shown at all.
    [[nodiscard]] bool startsMinimized();

    // True when the window may close; refused with a message while not offline.
    // Entries of the list that no file holds are offered for a save first ("Abbrechen"
    // keeps the window). Entries still waiting for a save are tried once more; while
    // they still wait, the user is told so and may have them tried again.
    [[nodiscard]] bool mayClose();
    // The desktop session ends (a logout, a shutdown): nothing may wait for an answer.
    // Entries that no file holds go to the waiting entries in the settings, and the
    // close that follows asks nothing and refuses nothing.
    void sessionEnds();

    void logFileNameChanged();
    void startDelayChanged();
    void autoSaveClicked();
    void autoLoadClicked();
    void startMinimizedClicked();

    void loadLog();
    void newLog();
    void saveLog();
    void showCostFigures();  // "&Berechnen", in the menu and on the button
    void showTariffDialog();
    void showTimeLimitDialog();
    void showTrafficLimitDialog();
    void showHelp();

    // Hides the window to the notification area; the window sets it.
    std::function<void()> hideToTray;

    void onlineClockStep();

    // When the waiting entries are next tried for the log file, in seconds since 1970
    // of the clock's date and time texts; none while nothing waits to be tried. A tick
    // at or after that moment tries; nothing else needs to wake for it.
    [[nodiscard]] std::optional<std::int64_t> nextSaveRetry() const;
    // The log's folder changed (space freed, the folder made again): the waiting
    // entries are tried at the next tick instead of at their retry's moment.
    void logFolderChanged();

    static constexpr std::int64_t kFirstSaveRetry = 5;      // seconds after a failed save
    static constexpr std::int64_t kLongestSaveRetry = 300;  // the doubling stops here

    // True when the log holds this connection already, as the journal's restore asks
    // before it logs one; the report asks the same of a journal it counts.
    [[nodiscard]] bool logHoldsConnection(const std::string& line) const;

private:
    void tickStages();
    void showEntry();
    void startMinimized();
    void splitAtTariffEnd();
    void tariffSplit(int weekday, const std::string& boundary);
    void billingDay();
    void splitAtBillingPeriod();
    void splitEntry();
    void limitSwitches();
    void settingsControls();
    void firstTickSettingsLoad();
    void loadLogAutomatically();
    void readConnectionState();
    void dateAndTime();
    void clearOverlongEntry();
    void openEntryWhenOnline();
    void closeEntryWhenOffline();
    void saveChangedSettings();
    void restoreJournalAtStart();
    void journal();
    void writeJournal();
    [[nodiscard]] bool restoreJournal();
    void setAsideJournal(const std::string& entry, const std::string& traffic);
    [[nodiscard]] bool automaticSavingOn() const;
    void emptyJournal();
    void adoptWaitingEntries();
    [[nodiscard]] bool keepWaitingEntries();
    [[nodiscard]] bool waitingEntriesKept() const;
    void retryWaitingEntries();
    void saveFailed(std::int64_t now);
    [[nodiscard]] bool offerToSaveUnfiledEntries();

    void openNewEntry();
    void closingText();
    void completion(bool normalClose);
    void reloadStoredCount();

    Services& services_;
    HelpPage& help_;
    TimeLimitDialog& timeDialog_;
    TariffDialog& tariffDialog_;
    TrafficLimitDialog& trafficDialog_;
    HeldBoxes boxes_{services_.ui};

public:
    LogFile logFile{form, state, boxes_};
    TrafficMeter meter{form, state, services_.interfaces, services_.settings, services_.ui};
    LimitWatch watch{form,        logFile.figures(), state, services_.hangUp, services_.sound,
                     services_.ui};

private:
    [[nodiscard]] bool limitsLoaded() const;

    bool tickEnabled_ = true;
    // A box shown inside a handler runs a nested event loop in which the timers go on:
    // ticks and clock steps then run inside an unfinished one.
    TickStages stages_;
    unsigned clockStepsStarted_ = 0;
    bool journalSetAsideShown_ = false;
    bool waitingSetAsideShown_ = false;
    bool waitingAdopted_ = false;
    std::string waitingStored_;  // the waiting entries as the settings read back
    bool journalLookedAtStart_ = false;
    // The journal held a connection at start while the link was up: the program's own
    // restart is no new dial-in, so the entry opened then counts from its first second.
    bool linkUpAcrossRestart_ = false;
    bool entryWithoutDelay_ = false;             // the open entry is that one: its delay stays 0
    std::optional<std::int64_t> nextSaveRetry_;  // none: a waiting save is tried at once
    std::int64_t saveRetryDelay_ = kFirstSaveRetry;
    std::optional<std::string> toldBillingDay_;  // the unreadable "abrechnungstag" said
    bool sessionEnding_ = false;
};

}  // namespace minzaro
