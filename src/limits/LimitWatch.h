#pragma once

#include <cstdint>
#include <string>

#include "log/BillingPeriod.h"

#include "limits/TAboutBox1.h"
#include "limits/TAboutBox3.h"
#include "model/MainForm.h"
#include "model/TrackerState.h"
#include "platform/HangUp.h"
#include "platform/Sound.h"
#include "platform/UserInterface.h"

namespace minzaro {

// The traffic and the time check, the first work of every Timer2 tick. Each limit
// covers the whole log plus the connection in progress; with a billing day, only
// the lines of the current billing period, and a new period re-arms both alarms.
class LimitWatch {
public:
    LimitWatch(MainForm& form, TrackerState& state, TAboutBox1& timeDialog,
               TAboutBox3& trafficDialog, HangUp& hangUp, Sound& sound, UserInterface& ui)
        : form_(form),
          state_(state),
          timeDialog_(timeDialog),
          trafficDialog_(trafficDialog),
          hangUp_(hangUp),
          sound_(sound),
          ui_(ui) {}

    void check();

    // KByte of the period's lines and of the connection in progress. Reads, changes nothing.
    [[nodiscard]] long double trafficTotal() const;
    // Whole minutes of the log and of the connection in progress. Reads, changes nothing.
    [[nodiscard]] std::int64_t minutesTotal() const;

private:
    // The sums of the log's lines, worked out again only when the log changed: the
    // watch, the warnings and the daily budget ask every second.
    struct LogSums {
        bool valid = false;
        std::uint64_t revision = 0;
        std::string period;
        long double kbyte = 0;
        std::int64_t hours = 0;
        std::int64_t minutes = 0;
    };
    [[nodiscard]] const LogSums& logSums() const;
    // The connection in progress counts in the period it started in.
    [[nodiscard]] bool openEntryCounts() const;

    void trafficCheck();
    void timeCheck();
    void alarm(std::uint8_t& fired, const char* cutText, const char* reachedText);
    [[nodiscard]] bool mayJudge(LimitState limit, bool& said, int panel, const char* offText,
                                const char* invalidText);

    MainForm& form_;
    TrackerState& state_;
    TAboutBox1& timeDialog_;
    TAboutBox3& trafficDialog_;
    HangUp& hangUp_;
    Sound& sound_;
    UserInterface& ui_;
    bool timeInvalidSaid_ = false;
    bool trafficInvalidSaid_ = false;
    mutable LogSums sums_;
    std::string periodSeen_;  // the billing period of the last check
};

}  // namespace minzaro
