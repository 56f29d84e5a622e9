#include <cmath>
#include <string>
#include <vector>

#include "FuzzInput.h"
#include "Properties.h"
#include "fakes/FakeHangUpSound.h"
#include "fakes/FakeSettings.h"
#include "fakes/FakeUserInterface.h"
#include "limits/LimitWatch.h"
#include "model/NumberReading.h"

namespace minzaro::fuzz {

void limitWatchReadsLikeTheCosts(std::string_view bytes) {
    FuzzInput input(bytes);
    test::FakeSettings settings;
    settings.values["stunden"] = input.line();
    settings.values["stunden2"] = input.line();
    settings.values["schalter2"] = "1";
    MainForm form;
    TrackerState state;
    test::FakeUserInterface ui;
    test::FakeHangUp hangUp;
    test::FakeSound sound;
    TAboutBox1 timeDialog{settings, ui};
    TAboutBox3 trafficDialog{settings, ui};
    LimitWatch watch{form, state, timeDialog, trafficDialog, hangUp, sound, ui};
    std::vector<std::string> lines;
    while (!input.empty() && lines.size() < 50)
        lines.emplace_back(input.line());
    form.Memo1.assign(lines);

    // The sums add up line by line and hold no invented or negative traffic.
    const long double kbyte = watch.trafficTotal();
    const std::int64_t minutes = watch.minutesTotal();
    require(std::isfinite(kbyte) && kbyte >= 0, "the log's traffic is " + Fixed2(kbyte));
    long double kbyteByLine = 0;
    std::int64_t minutesByLine = 0;
    for (const std::string& line : lines) {
        form.Memo1.assign({line});
        kbyteByLine += watch.trafficTotal();
        minutesByLine += watch.minutesTotal();
    }
    require(kbyteByLine == kbyte, "the traffic does not add up line by line");
    require(minutesByLine == minutes, "the minutes do not add up line by line");
    form.Memo1.assign(lines);

    // Before the dialogs have loaded their limits nothing is judged.
    state.TimeLimitOn = 1;
    state.TrafficLimitOn = 1;
    watch.check();
    require(ui.boxes.empty() && hangUp.calls == 0, "a limit was judged before it was loaded");

    timeDialog.Timer1Timer();
    trafficDialog.Timer1Timer();
    if (timeDialog.TimeLimitState == LimitState::Valid) {
        require(timeDialog.TimeLimitHours > 0, "a valid time limit of no hours");
    }
    if (trafficDialog.TrafficLimitState == LimitState::Valid) {
        require(trafficDialog.TrafficLimitMByte > 0, "a valid traffic limit of no MByte");
    }
    watch.check();
    watch.check();
    if (timeDialog.TimeLimitState == LimitState::Invalid) {
        require(timeDialog.TimeAlarmFired == 0, "an invalid time limit fired");
    }
    if (trafficDialog.TrafficLimitState == LimitState::Invalid) {
        require(trafficDialog.TrafficAlarmFired == 0, "an invalid traffic limit fired");
    }
    const int fired = timeDialog.TimeAlarmFired + trafficDialog.TrafficAlarmFired;
    require(hangUp.calls == fired, "hung up " + std::to_string(hangUp.calls) + " times for " +
                                       std::to_string(fired) + " alarms");
}

}  // namespace minzaro::fuzz
