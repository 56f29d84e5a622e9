#include <cmath>
#include <string>

#include "FuzzInput.h"
#include "Properties.h"
#include "fakes/FakeInterfaceTable.h"
#include "fakes/FakeSettings.h"
#include "fakes/FakeUserInterface.h"
#include "model/NumberReading.h"
#include "model/TrafficText.h"
#include "tracking/TrafficMeter.h"

namespace minzaro::fuzz {

namespace {

// What the meter should have counted: the rises of one link's counter between
// samples that both saw that link, none of what a link brings along when it
// (re)appears, and nothing in the first sample after the tracker's reset.
struct MeterModel {
    bool haveBase = false;
    int index = 0;
    std::uint64_t last = 0;
    long double total = 0;
    bool firstSample = true;

    void sample(int linkIndex, std::uint64_t in) {
        if (!haveBase || linkIndex != index || in < last) {
            haveBase = true;
            index = linkIndex;
            last = in;
        }
        if (!firstSample) total += ToKByte(static_cast<long double>(in - last));
        firstSample = false;
        last = in;
    }
};

}  // namespace

void meterCountsOnlyRealTraffic(std::string_view bytes) {
    FuzzInput input(bytes);
    MainWindowFields form;
    TrackerState state;
    test::FakeInterfaceTable table;
    test::FakeSettings settings;
    settings.values["messen"] = "ppp0";
    test::FakeUserInterface ui;
    TrafficMeter meter{form, state, table, settings, ui};
    (void)meter.start();
    state.trafficFirstSample = true;
    state.trafficTotal = 0;

    MeterModel model;
    int index = 1;
    std::uint64_t in = 0;
    while (!input.empty()) {
        const std::uint8_t op = input.byte();
        const std::uint64_t number = input.number();
        if (op & 0x04U) {  // the tracker opens a new entry
            state.trafficFirstSample = true;
            state.trafficTotal = 0;
            model.firstSample = true;
            model.total = 0;
        }
        if (op & 0x02U) {  // the link is made anew: new index, counters from 0
            ++index;
            in = 0;
        }
        if (op & 0x08U) {
            in = number;  // the counter jumps anywhere
        } else if (op & 0x10U) {
            in = (in & ~0xFFFFFFFFull) + (number & 0xFFFFFFFFull);  // anywhere in its 32 bits
        } else {
            in += number & 0xFFFFFF;
        }
        table.rows.clear();
        if (op & 0x01U) {
            table.rows.push_back({"ppp0", 0, in, in / 3, index});
            model.sample(index, in);
        }
        std::int32_t inDelta = -1, outDelta = -1;
        meter.getPacketCounts(inDelta, outDelta);
        require(state.trafficTotal >= 0 && std::isfinite(state.trafficTotal),
                "the traffic total is " + Fixed2(state.trafficTotal));
        require(state.trafficTotal == model.total, "the meter counted " +
                                                       Fixed2(state.trafficTotal) +
                                                       " KByte, really " + Fixed2(model.total));
        require(inDelta >= -1 && outDelta >= -1, "a negative delta");
    }
}

}  // namespace minzaro::fuzz
