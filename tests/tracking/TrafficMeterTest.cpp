#include <gtest/gtest.h>

#include <vector>

#include "fakes/FakeInterfaceTable.h"
#include "fakes/FakeSettings.h"
#include "fakes/FakeUserInterface.h"
#include "model/NumberReading.h"
#include "model/TrafficText.h"
#include "tracking/TrafficMeter.h"

namespace minzaro::test {

TEST(TrafficText, converts_bytes_and_writes_the_largest_whole_unit) {
    EXPECT_EQ(Fixed2(ToKByte(114996)), "100.00");
    EXPECT_EQ(Fixed2(ToKByte(1000)), "0.87");

    const struct {
        long double kbyte;
        const char* text;
    } cases[] = {
        {0, "0.00 KByte"},       {1023.5L, "1023.50 KByte"},
        {1024, "1.00 MByte"},    {1536, "1.50 MByte"},
        {1048576, "1.00 GByte"}, {1024.0L * 1024 * 1024 * 3, "3.00 TByte"},
        {-20, "-20.00 KByte"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TrafficText(c.kbyte), c.text) << double(c.kbyte);
}

class TrafficMeterSampling : public ::testing::Test {
protected:
    TrafficMeterSampling() {
        table.rows = {{"lo", 0, 7000, 7000}, {"eth0", 6, 1000, 500}, {"wlan0", 6, 0, 0}};
    }

    // The start-up, then the tracker's reset as a new entry opens.
    void startAndOpen() {
        ASSERT_TRUE(meter.start());
        state.trafficFirstSample = true;
        state.trafficTotal = 0;
    }

    void setEth0(std::uint64_t in, std::uint64_t out = 500) {
        table.rows[1].inOctets = in;
        table.rows[1].outOctets = out;
    }

    MainWindowFields form;
    TrackerState state;
    FakeInterfaceTable table;
    FakeSettings settings;
    FakeUserInterface ui;
    TrafficMeter meter{form, state, table, settings, ui};
};

TEST_F(TrafficMeterSampling, measures_the_first_row_with_a_hardware_address) {
    startAndOpen();
    EXPECT_EQ(meter.measuredRow(), 2);
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(TrafficMeterSampling, first_sample_after_a_reset_takes_the_base_and_the_second_counts) {
    startAndOpen();
    setEth0(1000 + 50000);
    meter.sampleTraffic();
    EXPECT_EQ(form.trafficText.text(), "0 KByte");
    EXPECT_EQ(state.trafficTotal, 0);
    EXPECT_EQ(state.trafficFirstSample, 0);

    setEth0(1000 + 50000 + 114996, 500 + 1000);
    meter.sampleTraffic();
    EXPECT_EQ(form.trafficText.text(), "100.00 KByte");
    EXPECT_EQ(form.speed.text(), "100.00 KByte/s");
    EXPECT_EQ(form.sentKByte.text(), "0.87 KByte");
    EXPECT_EQ(form.sentBytes.text(), "1500");
    EXPECT_EQ(form.receivedBytes.text(), "165996 byte");
}

TEST(TrafficMeterSent, sent_bytes_count_only_while_the_user_counts_them) {
    const struct {
        const char* stored;  // "gesendet"; nullptr: never written
        long double kbyte;
    } cases[] = {{nullptr, 2}, {"0", 2}, {"1", 5}};
    for (const auto& c : cases) {
        MainWindowFields form;
        TrackerState state;
        FakeInterfaceTable table;
        FakeSettings settings;
        FakeUserInterface ui;
        if (c.stored) settings.values["gesendet"] = c.stored;
        table.rows = {{"eth0", 6, 1000, 500}};
        TrafficMeter meter{form, state, table, settings, ui};
        ASSERT_TRUE(meter.start());
        meter.sampleTraffic();  // the base
        table.rows[0].inOctets += 2048;
        table.rows[0].outOctets += 3072;
        meter.sampleTraffic();
        EXPECT_EQ(state.trafficTotal, ToKByte(c.kbyte * 1024)) << (c.stored ? c.stored : "absent");
        // The speed tells what came in, whatever counts.
        EXPECT_EQ(form.speed.text(), Fixed2(ToKByte(2048)) + " KByte/s");
    }
}

// The estimate leaves out an entry's first interval and takes off overhead; the exact
// count ("genau") counts that interval too, 1024 bytes to the KByte, and leaves
// "gesendet" its say. A new base has nothing to count in either way.
TEST(TrafficMeterExact, counts_every_byte_from_the_entrys_first_interval_on) {
    const struct {
        const char* genau;     // nullptr: never written
        const char* gesendet;  // nullptr: never written
        bool newBase;          // the interface restarted as the entry opened
        const char* afterFirst;
        const char* afterSecond;
        const char* speed;
    } cases[] = {
        {nullptr, nullptr, false, "0.00 KByte", "1.78 KByte", "1.78 KByte/s"},
        {"0", "1", false, "0.00 KByte", "2.67 KByte", "1.78 KByte/s"},
        {"1", nullptr, false, "2.00 KByte", "4.00 KByte", "2.00 KByte/s"},
        {"1", "0", false, "2.00 KByte", "4.00 KByte", "2.00 KByte/s"},
        {"1", "1", false, "3.00 KByte", "6.00 KByte", "2.00 KByte/s"},
        {"1", nullptr, true, "0.00 KByte", "2.00 KByte", "2.00 KByte/s"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("genau=") + (c.genau ? c.genau : "absent") + " gesendet=" +
                     (c.gesendet ? c.gesendet : "absent") + (c.newBase ? ", new base" : ""));
        MainWindowFields form;
        TrackerState state;
        FakeInterfaceTable table;
        FakeSettings settings;
        FakeUserInterface ui;
        if (c.genau) settings.values["genau"] = c.genau;
        if (c.gesendet) settings.values["gesendet"] = c.gesendet;
        table.rows = {{"eth0", 6, 1000, 500}};
        TrafficMeter meter{form, state, table, settings, ui};
        ASSERT_TRUE(meter.start());
        meter.sampleTraffic();
        // The tracker opens an entry between two samples.
        state.trafficFirstSample = true;
        state.trafficTotal = 0;
        if (c.newBase) ++table.rows[0].index;
        for (const char* expected : {c.afterFirst, c.afterSecond}) {
            table.rows[0].inOctets += 2048;
            table.rows[0].outOctets += 1024;
            meter.sampleTraffic();
            EXPECT_EQ(form.trafficText.text(), expected);
        }
        EXPECT_EQ(form.speed.text(), c.speed);
    }
}

TEST_F(TrafficMeterSampling,
       speed_tells_the_bytes_of_one_1020_ms_interval_however_long_the_sample) {
    // The same steady rate, sampled after 1020 ms, after the second's 1000 ms and after
    // a late 2040 ms: the speed reads the same; the total counts what really passed.
    const struct {
        int intervalMs;
        std::uint64_t bytes;
        const char* speed;
        const char* total;
    } cases[] = {
        {1020, 114996, "100.00 KByte/s", "100.00 KByte"},
        {1000, 112741, "100.00 KByte/s", "98.04 KByte"},
        {2040, 229992, "100.00 KByte/s", "200.00 KByte"},
        {1000, 0, "0.00 KByte/s", "0.00 KByte"},
    };
    for (const auto& c : cases) {
        startAndOpen();
        setEth0(1000);
        meter.sampleTraffic();  // the base
        state.trafficTotal = 0;
        setEth0(1000 + c.bytes);
        meter.sampleTraffic(std::chrono::milliseconds(c.intervalMs));
        EXPECT_EQ(form.speed.text(), c.speed) << c.intervalMs << " ms";
        EXPECT_EQ(form.trafficText.text(), c.total) << c.intervalMs << " ms";
    }
}

// A laptop with an Ethernet card that dials out over a modem: while the dial-up
// link is up its traffic counts, before and after it the adapter's again. Each
// change of link takes a new base, so neither link's counters leak into the other.
TEST_F(TrafficMeterSampling, follows_the_dial_up_link_while_it_is_up) {
    startAndOpen();
    meter.sampleTraffic();  // the base on eth0
    InterfaceRow ppp0{"ppp0", 0, 900000, 400000};
    ppp0.index = 9;
    ppp0.dialLink = true;
    table.rows.push_back(ppp0);
    setEth0(1000 + 5000);
    meter.sampleTraffic();  // a new base on ppp0
    EXPECT_EQ(form.trafficText.text(), "0.00 KByte");

    table.rows[3].inOctets += 114996;
    setEth0(1000 + 5000 + 50000);
    meter.sampleTraffic();
    EXPECT_EQ(form.trafficText.text(), "100.00 KByte") << "ppp0's traffic, not eth0's";

    table.rows.pop_back();  // hung up
    meter.sampleTraffic();  // a new base on eth0
    setEth0(1000 + 5000 + 50000 + 114996);
    meter.sampleTraffic();
    EXPECT_EQ(form.trafficText.text(), "200.00 KByte");
}

TEST_F(TrafficMeterSampling, counts_across_the_32_bit_wrap) {
    setEth0(4294967000u);
    startAndOpen();
    meter.sampleTraffic();  // the base after the reset
    setEth0(4294967296u + 200);
    std::int32_t in = -1, out = -1;
    meter.getPacketCounts(in, out);
    EXPECT_EQ(in, 496);
    EXPECT_EQ(state.trafficTotal, ToKByte(496));
    EXPECT_EQ(form.receivedBytes.text(), "200 byte");
}

TEST_F(TrafficMeterSampling, a_falling_counter_takes_a_new_base_and_counts_nothing) {
    startAndOpen();
    meter.sampleTraffic();
    setEth0(1000 + 114996 * 2);
    meter.sampleTraffic();
    setEth0(1000 + 114996);
    std::int32_t in = -1, out = -1;
    meter.getPacketCounts(in, out);
    EXPECT_EQ(in, 0);
    EXPECT_EQ(Fixed2(state.trafficTotal), "200.00");
    EXPECT_EQ(form.speed.text(), "0.00 KByte/s");
    setEth0(1000 + 114996 * 2);
    meter.sampleTraffic();  // counted from the new base
    EXPECT_EQ(Fixed2(state.trafficTotal), "300.00");
}

TEST_F(TrafficMeterSampling, a_failed_read_skips_the_sample_whole) {
    startAndOpen();
    meter.sampleTraffic();
    setEth0(1000 + 114996);
    table.failing = true;
    std::int32_t in = 7, out = 8;
    meter.getPacketCounts(in, out);
    EXPECT_EQ(in, 7);
    EXPECT_EQ(out, 8);
    EXPECT_EQ(form.trafficText.text(), "0 KByte");
    table.failing = false;
    meter.sampleTraffic();  // the bytes of the skipped sample are counted by the next
    EXPECT_EQ(form.trafficText.text(), "100.00 KByte");
}

TEST_F(TrafficMeterSampling, keeps_the_row_position_and_skips_samples_while_the_row_is_gone) {
    startAndOpen();
    meter.sampleTraffic();
    setEth0(7777);
    meter.sampleTraffic();
    table.rows.resize(1);  // only the loopback is left
    meter.sampleTraffic();
    EXPECT_EQ(form.receivedBytes.text(), "7777 byte");
    EXPECT_EQ(meter.measuredRow(), 2);
}

// Each step is what the table shows at one sample: the measured link's name,
// kernel index and incoming counter, or no link at all (a null name).
struct LinkStep {
    const char* name;
    int index;
    std::uint64_t in;
};

constexpr std::uint64_t k32 = 4294967296u;

TEST_F(TrafficMeterSampling, a_vanished_interface_adds_no_traffic) {
    const struct {
        const char* what;
        std::vector<LinkStep> steps;
        std::uint64_t countedBytes;
    } cases[] = {
        {"unplugged, then plugged in again",
         {{"ppp0", 5, 3000000000u},
          {"ppp0", 5, 3000114996u},
          {nullptr, 0, 0},
          {"ppp0", 6, 100},
          {"ppp0", 6, 100 + 114996}},
         2 * 114996},
        {"gone and back between two samples, counting from 0 again",
         {{"ppp0", 5, 3000000000u}, {"ppp0", 6, 100}, {"ppp0", 6, 100 + 114996}},
         114996},
        {"gone and back between two samples, its new counter above the old one",
         {{"ppp0", 5, 1000}, {"ppp0", 6, 900000}, {"ppp0", 6, 900000 + 114996}},
         114996},
        {"the counter restarts on the same link",
         {{"ppp0", 5, 3000000000u}, {"ppp0", 5, 10}, {"ppp0", 5, 10 + 114996}},
         114996},
        {"a real wrap of the 32-bit counter",
         {{"ppp0", 5, k32 - 296}, {"ppp0", 5, k32 + 200}},
         496},
    };
    settings.values["messen"] = "ppp0";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MainWindowFields freshForm;
        TrackerState freshState;
        FakeInterfaceTable links;
        TrafficMeter fresh{freshForm, freshState, links, settings, ui};
        ASSERT_TRUE(fresh.start());
        freshState.trafficFirstSample = 0;
        for (const LinkStep& step : c.steps) {
            links.rows.clear();
            if (step.name) links.rows.push_back({step.name, 0, step.in, 0, step.index});
            fresh.sampleTraffic();
            EXPECT_GE(freshState.trafficTotal, 0);
        }
        EXPECT_EQ(freshState.trafficTotal, ToKByte(static_cast<long double>(c.countedBytes)));
    }
}

TEST_F(TrafficMeterSampling, a_changed_messen_is_followed_at_the_next_sample) {
    startAndOpen();
    meter.sampleTraffic();
    table.rows.push_back({"wwan0", 0, 3000000000u, 0, 9});
    settings.values["messen"] = "wwan0";
    meter.sampleTraffic();  // another link: its counters are the base
    EXPECT_EQ(state.trafficTotal, 0);
    table.rows.back().inOctets += 114996;
    meter.sampleTraffic();
    EXPECT_EQ(form.trafficText.text(), "100.00 KByte");

    settings.values["messen"] = "";  // back to the row rule: eth0, from a new base
    setEth0(5000000);
    meter.sampleTraffic();
    EXPECT_EQ(form.trafficText.text(), "100.00 KByte");
}

TEST_F(TrafficMeterSampling, without_a_hardware_address_nothing_is_measured) {
    table.rows = {{"lo", 0, 100, 100}, {"ppp0", 0, 100, 100}};
    startAndOpen();
    EXPECT_EQ(meter.measuredRow(), TrafficMeter::kNoRow);
    table.rows[1].inOctets = 1000000;
    meter.sampleTraffic();
    meter.sampleTraffic();
    EXPECT_EQ(form.trafficText.text(), "0 KByte");
    EXPECT_EQ(form.speed.text(), "0.00 KByte/s");
    EXPECT_EQ(state.trafficTotal, 0);
}

TEST_F(TrafficMeterSampling, an_unreadable_table_stops_the_tick_but_a_long_one_does_not) {
    table.failing = true;
    EXPECT_FALSE(meter.start());
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].kind, "message");
    EXPECT_EQ(ui.boxes[0].text, "Cannot retrieve IP Info");

    FakeUserInterface quietUi;
    FakeInterfaceTable longTable;
    for (int i = 0; i < 40; ++i)
        longTable.rows.push_back({"veth" + std::to_string(i), 0, 0, 0});
    longTable.rows.push_back({"eth0", 6, 0, 0});
    TrafficMeter longMeter{form, state, longTable, settings, quietUi};
    EXPECT_TRUE(longMeter.start());
    EXPECT_EQ(longMeter.measuredRow(), 41);
    EXPECT_TRUE(quietUi.boxes.empty());
}

TEST_F(TrafficMeterSampling, a_named_interface_counts_only_while_present_and_starts_anew) {
    settings.values["messen"] = "ppp0";
    startAndOpen();
    meter.sampleTraffic();  // ppp0 not dialled: nothing counted
    setEth0(1000 + 114996);
    meter.sampleTraffic();
    EXPECT_EQ(state.trafficTotal, 0);
    EXPECT_EQ(form.speed.text(), "0.00 KByte/s");

    table.rows.push_back({"ppp0", 0, 5000, 300});
    meter.sampleTraffic();  // its counters are the base
    EXPECT_EQ(state.trafficTotal, 0);
    table.rows.back().inOctets = 5000 + 114996;
    meter.sampleTraffic();
    EXPECT_EQ(form.trafficText.text(), "100.00 KByte");

    table.rows.pop_back();  // hung up, then dialled again: the counters restart low
    meter.sampleTraffic();
    table.rows.push_back({"ppp0", 0, 10, 10});
    meter.sampleTraffic();
    table.rows.back().inOctets = 10 + 114996;
    meter.sampleTraffic();
    EXPECT_EQ(form.trafficText.text(), "200.00 KByte");
}

}  // namespace minzaro::test
