/*
 * Runs a limit watch on limit texts and up to 50 log lines from the input. Its sums for the whole
 * log are compared with those of the single lines, then its check is run before and after the
 * timer steps of the two dialogs. The watch reads the same form throughout, so the order of the
 * steps and the lines left in the form matter.
 */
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
    MainWindowFields form;
    TrackerState state;
    test::LimitWatchRig rig{form, state};
    rig.settings.values["stunden"] = input.line();
    rig.settings.values["stunden2"] = input.line();
    rig.settings.values["schalter2"] = "1";
    std::vector<std::string> lines;
    while (!input.empty() && lines.size() < 50)
        lines.emplace_back(input.line());
    form.logLines.assign(lines);

    // The sums add up line by line and hold no invented or negative traffic.
    const long double kbyte = rig.watch.trafficTotal();
    const std::int64_t minutes = rig.watch.minutesTotal();
    require(std::isfinite(kbyte) && kbyte >= 0, "the log's traffic is " + Fixed2(kbyte));
    long double kbyteByLine = 0;
    std::int64_t minutesByLine = 0;
    for (const std::string& line : lines) {
        form.logLines.assign({line});
        kbyteByLine += rig.watch.trafficTotal();
        minutesByLine += rig.watch.minutesTotal();
    }
    // Asked for exactly, without slack, since the sums come straight from the watch and not from
    // labels rounded to hundredths.
    require(kbyteByLine == kbyte, "the traffic does not add up line by line");
    require(minutesByLine == minutes, "the minutes do not add up line by line");
    // The loop leaves only the last line in the form, but the checks below are to judge the whole
    // log.
    form.logLines.assign(lines);

    // Before the dialogs have loaded their limits nothing is judged.
    rig.watch.limits().time.on = true;
    rig.watch.limits().traffic.on = true;
    // Both limits are switched on by hand but not loaded, so a check that went by the switch alone
    // would show a box or hang up here.
    rig.watch.check();
    require(rig.ui.boxes.empty() && rig.hangUp.calls == 0,
            "a limit was judged before it was loaded");

    rig.time.timerStep();
    rig.traffic.timerStep();
    if (rig.time.limit().state == LimitState::Valid) {
        // A limit of 0 must not pass as valid.
        require(rig.time.limit().value > 0, "a valid time limit of no hours");
    }
    if (rig.traffic.limit().state == LimitState::Valid) {
        require(rig.traffic.limit().value > 0, "a valid traffic limit of no MByte");
    }
    // Checked twice, so that an alarm that comes only on a repeated check is caught as well.
    rig.watch.check();
    rig.watch.check();
    if (rig.time.limit().state == LimitState::Invalid) {
        // The count covers both checks above.
        require(rig.time.limit().alarmFired == 0, "an invalid time limit fired");
    }
    if (rig.traffic.limit().state == LimitState::Invalid) {
        require(rig.traffic.limit().alarmFired == 0, "an invalid traffic limit fired");
    }
    // Offline there is no connection to end: an alarm only sounds and says so.
    require(rig.hangUp.calls == 0,
            "hung up " + std::to_string(rig.hangUp.calls) + " times with no connection");
}

}  // namespace minzaro::fuzz
