#include <cmath>
#include <string>
#include <vector>

#include "FuzzInput.h"
#include "Properties.h"
#include "fakes/LimitWatchRig.h"
#include "model/NumberReading.h"

namespace minzaro::fuzz {

void limitWatchReadsLikeTheCosts(std::string_view bytes) {
    FuzzInput input(bytes);
    MainForm form;
    TrackerState state;
    test::LimitWatchRig rig{form, state};
    rig.settings.values["stunden"] = input.line();
    rig.settings.values["stunden2"] = input.line();
    rig.settings.values["schalter2"] = "1";
    std::vector<std::string> lines;
    while (!input.empty() && lines.size() < 50)
        lines.emplace_back(input.line());
    form.Memo1.assign(lines);

    // The sums add up line by line and hold no invented or negative traffic.
    const long double kbyte = rig.watch.trafficTotal();
    const std::int64_t minutes = rig.watch.minutesTotal();
    require(std::isfinite(kbyte) && kbyte >= 0, "the log's traffic is " + Fixed2(kbyte));
    long double kbyteByLine = 0;
    std::int64_t minutesByLine = 0;
    for (const std::string& line : lines) {
        form.Memo1.assign({line});
        kbyteByLine += rig.watch.trafficTotal();
        minutesByLine += rig.watch.minutesTotal();
    }
    require(kbyteByLine == kbyte, "the traffic does not add up line by line");
    require(minutesByLine == minutes, "the minutes do not add up line by line");
    form.Memo1.assign(lines);

    // Before the dialogs have loaded their limits nothing is judged.
    state.TimeLimitOn = 1;
    state.TrafficLimitOn = 1;
    rig.watch.check();
    require(rig.ui.boxes.empty() && rig.hangUp.calls == 0,
            "a limit was judged before it was loaded");

    rig.time.Timer1Timer();
    rig.traffic.Timer1Timer();
    if (rig.time.TimeLimitState == LimitState::Valid) {
        require(rig.time.TimeLimitHours > 0, "a valid time limit of no hours");
    }
    if (rig.traffic.TrafficLimitState == LimitState::Valid) {
        require(rig.traffic.TrafficLimitMByte > 0, "a valid traffic limit of no MByte");
    }
    rig.watch.check();
    rig.watch.check();
    if (rig.time.TimeLimitState == LimitState::Invalid) {
        require(rig.time.TimeAlarmFired == 0, "an invalid time limit fired");
    }
    if (rig.traffic.TrafficLimitState == LimitState::Invalid) {
        require(rig.traffic.TrafficAlarmFired == 0, "an invalid traffic limit fired");
    }
    // Offline there is no connection to end: an alarm only sounds and says so.
    require(rig.hangUp.calls == 0,
            "hung up " + std::to_string(rig.hangUp.calls) + " times with no connection");
}

}  // namespace minzaro::fuzz
