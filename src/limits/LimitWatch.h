#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>

#include "log/BillingPeriod.h"
#include "log/LimitSums.h"
#include "log/LogFigures.h"

#include "limits/Limits.h"
#include "model/MainWindowFields.h"
#include "model/TrackerState.h"
#include "platform/HangUp.h"
#include "platform/Notifier.h"
#include "platform/Sound.h"
#include "platform/UserInterface.h"

namespace minzaro {

// The traffic and the time check, the first work of every second. Each limit
// covers the whole log plus the connection in progress; with a billing day, only
// the lines of the current billing period, and a new period re-arms both alarms.
//
// With hanging up switched on, a reached limit holds: while the total stands at or
// over it, every connection that comes up is ended again, until the total falls below
// (a raised limit, a new period, another log) or hanging up is switched off.
class LimitWatch {
public:
    LimitWatch(MainWindowFields& form, const LogFigures& log, TrackerState& state, HangUp& hangUp,
               Sound& sound, UserInterface& ui)
        : form_(form), log_(log), state_(state), hangUp_(hangUp), sound_(sound), ui_(ui) {}

    // How long a limit's message waits for the hang-up's answer before it says that
    // the connection could not be ended.
    std::chrono::milliseconds answerWait{5000};

    void check();

    // The limits judged: the dialogs load and edit them, the tick switches them on.
    [[nodiscard]] Limits& limits() { return limits_; }
    [[nodiscard]] const Limits& limits() const { return limits_; }

    // Where a hold tells that it ended a connection, without a box: the desktop's
    // notification and its fallbacks. Without one, only the status bar says it.
    void setNotifier(Notifier* notifier) { notifier_ = notifier; }
    // While a limit holds and has ended a connection: a line saying so, for the tray's
    // tooltip; else empty.
    [[nodiscard]] const std::string& holdText() const { return holdText_; }

    // KByte of the period's lines and of the connection in progress. Reads, changes nothing.
    [[nodiscard]] long double trafficTotal() const;
    // Whole minutes of the log and of the connection in progress. Reads, changes nothing.
    [[nodiscard]] std::int64_t minutesTotal() const;
    // The connection in progress counts in the period it started in.
    [[nodiscard]] bool openEntryCounts() const;

private:
    // The sums of the log's lines, worked out again only when the log changed: the
    // watch, the warnings and the daily budget ask every second.
    struct LogSums {
        bool valid = false;
        std::uint64_t revision = 0;
        std::size_t lines = 0;  // counted so far, as long as the memo was only added to
        std::uint64_t resets = 0;
        std::string period;
        LimitSums counted;
    };
    [[nodiscard]] const LogSums& logSums() const;

    // What one limit says when it is reached.
    struct LimitTexts {
        const char* reached;  // the limit's own sentence
        const char* cut;      // the same, the connection confirmed ended
        const char* name;     // for the status bar and the notice
        int panel;
    };
    static const LimitTexts kTimeTexts;
    static const LimitTexts kTrafficTexts;
    // A limit's message waiting for the hang-up's answer.
    struct PendingAlarm {
        const LimitTexts* texts;
        std::chrono::steady_clock::time_point asked;
        std::shared_ptr<std::optional<bool>> answer;
    };
    // One stretch of time over a limit with hanging up on.
    struct Hold {
        bool on = false;
        std::string connection;  // the connection last hung up, by its entry's start
        const LimitTexts* texts = nullptr;
        int ended = 0;
        bool noticeGiven = false;
        bool failureSaid = false;
        std::string lastText;
    };

    void trafficCheck();
    void timeCheck();
    void alarm(bool& fired, const LimitTexts& texts);
    [[nodiscard]] bool trafficReached() const;
    [[nodiscard]] bool timeReached() const;
    [[nodiscard]] std::string connectionUnderWay() const;
    void showAnsweredAlarms();
    void holdLimit();
    void holdAnswered(bool ended);
    [[nodiscard]] bool mayJudge(LimitState limit, bool& said, int panel, const char* offText,
                                const char* invalidText);

    MainWindowFields& form_;
    const LogFigures& log_;
    TrackerState& state_;
    Limits limits_;
    HangUp& hangUp_;
    Sound& sound_;
    UserInterface& ui_;
    bool timeInvalidSaid_ = false;
    bool trafficInvalidSaid_ = false;
    mutable LogSums sums_;
    std::string periodSeen_;  // the billing period of the last check
    Notifier* notifier_ = nullptr;
    std::deque<PendingAlarm> pending_;
    Hold hold_;
    // The answers of the hold's hang-ups arrive later, on the event loop; the
    // generation keeps an answer from reaching a later hold.
    std::shared_ptr<std::deque<bool>> holdAnswers_ = std::make_shared<std::deque<bool>>();
    std::shared_ptr<std::uint64_t> holdGeneration_ = std::make_shared<std::uint64_t>(0);
    std::string holdText_;
};

}  // namespace minzaro
