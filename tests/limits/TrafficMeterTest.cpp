/*
 * Checks the conversion of byte counts to KByte text and the meter that samples one network
 * interface. FormCreate chooses the row to measure, the tracker's reset marks the next sample as
 * the first, and each Timer3Timer then reads the table and updates the labels and the running
 * total. The order matters: the first sample after a reset just sets the base, and counting starts
 * with the second. The remaining tests cover counters that wrap, fall, fail to read or disappear.
 */
#include <gtest/gtest.h>

#include "fakes/FakeInterfaceTable.h"
#include "fakes/FakeSettings.h"
#include "fakes/FakeUserInterface.h"
#include "limits/TrafficMeter.h"
#include "limits/TrafficText.h"
#include "tracking/NumberReading.h"

namespace minzaro::test {

// 114996 bytes make 100.00 KByte, so about 1150 bytes go into one KByte here, not 1024; 1000 bytes
// give 0.87. The tests below use 114996 as a step because it shows as a round 100.00.
TEST(TrafficTextTest, converts_bytes_and_writes_the_largest_whole_unit) {
    EXPECT_EQ(Fixed2(ToKByte(114996)), "100.00");
    EXPECT_EQ(Fixed2(ToKByte(1000)), "0.87");

    // Between units the factor is 1024, and the change comes exactly there: 1023.5 stays in KByte,
    // 1024 becomes 1.00 MByte. A negative amount is written in KByte.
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

class TrafficMeterTest : public ::testing::Test {
protected:
    // lo has the larger counters but 0 in the second field, so it is passed over. eth0 is the row
    // measured by default.
    TrafficMeterTest() {
        table.rows = {{"lo", 0, 7000, 7000}, {"eth0", 6, 1000, 500}, {"wlan0", 6, 0, 0}};
    }

    // The start-up, then the tracker's reset as a new entry opens.
    void startAndOpen() {
        // ASSERT_TRUE returns from the function it stands in, which is why this helper has to be
        // void.
        ASSERT_TRUE(meter.FormCreate());
        state.TrafficFirstSample = 1;
        state.TrafficTotal = 0;
    }

    // The default for out equals the starting value, so a test that moves the received bytes
    // leaves the sent ones unchanged.
    void setEth0(std::uint32_t in, std::uint32_t out = 500) {
        table.rows[1].inOctets = in;
        table.rows[1].outOctets = out;
    }

    MainForm form;
    TrackerState state;
    FakeInterfaceTable table;
    FakeSettings settings;
    FakeUserInterface ui;
    // Declared last because it is built on the members above.
    TrafficMeter meter{form, state, table, settings, ui};
};

TEST_F(TrafficMeterTest, measures_the_first_row_with_a_hardware_address) {
    startAndOpen();
    // Rows are numbered from 1: eth0 sits at index 1 of the table and is row 2.
    EXPECT_EQ(meter.measuredRow(), 2);
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(TrafficMeterTest, first_sample_after_a_reset_takes_the_base_and_the_second_counts) {
    startAndOpen();
    setEth0(1000 + 50000);
    meter.Timer3Timer();
    EXPECT_EQ(form.Label26.text(), "0 KByte");
    EXPECT_EQ(state.TrafficTotal, 0);
    EXPECT_EQ(state.TrafficFirstSample, 0);

    // The total takes the received bytes alone: 114996 give 100.00, while the 1000 sent bytes
    // appear separately as 0.87. Label30 and Label27 show the raw counters, 1000 + 50000 + 114996
    // = 165996 and 500 + 1000 = 1500.
    setEth0(1000 + 50000 + 114996, 500 + 1000);
    meter.Timer3Timer();
    EXPECT_EQ(form.Label26.text(), "100.00 KByte");
    EXPECT_EQ(form.Label28.text(), "100.00 KByte/s");
    EXPECT_EQ(form.Label29.text(), "0.87 KByte");
    EXPECT_EQ(form.Label27.text(), "1500");
    EXPECT_EQ(form.Label30.text(), "165996 byte");
}

TEST_F(TrafficMeterTest, counts_across_the_32_bit_wrap) {
    setEth0(4294967000u);
    startAndOpen();
    meter.Timer3Timer();  // the base after the reset
    // From 4294967000 it is 296 bytes to the wrap at 4294967296, and 200 more follow, which makes
    // 496.
    setEth0(200);
    std::int32_t in = -1, out = -1;
    meter.getPacketCounts(in, out);
    EXPECT_EQ(in, 496);
    EXPECT_EQ(state.TrafficTotal, ToKByte(496));
    EXPECT_EQ(form.Label30.text(), "200 byte");
}

// The total goes from 200.00 back to 100.00 and the rate turns negative, but the delta handed out
// is held at 0. As signed 32-bit differences the two cases stay apart: -114996 here, +496 at the
// wrap.
TEST_F(TrafficMeterTest, a_falling_counter_lowers_the_total_and_gives_no_delta) {
    startAndOpen();
    meter.Timer3Timer();
    setEth0(1000 + 114996 * 2);
    meter.Timer3Timer();
    setEth0(1000 + 114996);
    std::int32_t in = -1, out = -1;
    meter.getPacketCounts(in, out);
    EXPECT_EQ(in, 0);
    EXPECT_EQ(Fixed2(state.TrafficTotal), "100.00");
    EXPECT_EQ(form.Label28.text(), "-100.00 KByte/s");
}

TEST_F(TrafficMeterTest, a_failed_read_skips_the_sample_whole) {
    startAndOpen();
    meter.Timer3Timer();
    setEth0(1000 + 114996);
    table.failing = true;
    // 7 and 8 are marks: a failed read must leave the caller's variables untouched, and the base
    // as well, or the next sample would miss these bytes.
    std::int32_t in = 7, out = 8;
    meter.getPacketCounts(in, out);
    EXPECT_EQ(in, 7);
    EXPECT_EQ(out, 8);
    EXPECT_EQ(form.Label26.text(), "0 KByte");
    table.failing = false;
    meter.Timer3Timer();  // the bytes of the skipped sample are counted by the next
    EXPECT_EQ(form.Label26.text(), "100.00 KByte");
}

TEST_F(TrafficMeterTest, keeps_the_row_position_and_reads_a_vanished_row_as_zeros) {
    startAndOpen();
    meter.Timer3Timer();
    // Row 2 now lies past the end of the table. It reads as zeros, and the meter does not switch
    // to another row.
    table.rows.resize(1);  // only the loopback is left
    meter.Timer3Timer();
    EXPECT_EQ(form.Label30.text(), "0 byte");
    EXPECT_EQ(meter.measuredRow(), 2);
}

TEST_F(TrafficMeterTest, without_a_hardware_address_nothing_is_measured) {
    table.rows = {{"lo", 0, 100, 100}, {"ppp0", 0, 100, 100}};
    startAndOpen();
    EXPECT_EQ(meter.measuredRow(), TrafficMeter::kNoRow);
    table.rows[1].inOctets = 1000000;
    meter.Timer3Timer();
    meter.Timer3Timer();
    EXPECT_EQ(form.Label26.text(), "0 KByte");
    EXPECT_EQ(form.Label28.text(), "0.00 KByte/s");
    EXPECT_EQ(state.TrafficTotal, 0);
}

TEST_F(TrafficMeterTest, an_unreadable_table_stops_the_tick_but_a_long_one_does_not) {
    table.failing = true;
    EXPECT_FALSE(meter.FormCreate());
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].kind, "message");
    EXPECT_EQ(ui.boxes[0].text, "Cannot retrieve IP Info");

    // A user interface of its own keeps the message raised above out of the count for the long
    // table. The 40 rows without an address put eth0 at row 41.
    FakeUserInterface quietUi;
    FakeInterfaceTable longTable;
    for (int i = 0; i < 40; ++i)
        longTable.rows.push_back({"veth" + std::to_string(i), 0, 0, 0});
    longTable.rows.push_back({"eth0", 6, 0, 0});
    TrafficMeter longMeter{form, state, longTable, settings, quietUi};
    EXPECT_TRUE(longMeter.FormCreate());
    EXPECT_EQ(longMeter.measuredRow(), 41);
    EXPECT_TRUE(quietUi.boxes.empty());
}

// The name decides here, not the hardware address, which ppp0 lacks. While ppp0 is absent the
// meter does not fall back to eth0, whose 114996 new bytes go uncounted.
TEST_F(TrafficMeterTest, a_named_interface_counts_only_while_present_and_starts_anew) {
    settings.values["messen"] = "ppp0";
    startAndOpen();
    meter.Timer3Timer();  // ppp0 not dialled: nothing counted
    setEth0(1000 + 114996);
    meter.Timer3Timer();
    EXPECT_EQ(state.TrafficTotal, 0);
    EXPECT_EQ(form.Label28.text(), "0.00 KByte/s");

    table.rows.push_back({"ppp0", 0, 5000, 300});
    meter.Timer3Timer();  // its counters are the base
    EXPECT_EQ(state.TrafficTotal, 0);
    table.rows.back().inOctets = 5000 + 114996;
    meter.Timer3Timer();
    EXPECT_EQ(form.Label26.text(), "100.00 KByte");

    table.rows.pop_back();  // hung up, then dialled again: the counters restart low
    // This tick sees the interface gone, so its return starts from a new base of 10. Measured
    // against the old 119996 the total would drop; instead the second 100.00 is added to the
    // first.
    meter.Timer3Timer();
    table.rows.push_back({"ppp0", 0, 10, 10});
    meter.Timer3Timer();
    table.rows.back().inOctets = 10 + 114996;
    meter.Timer3Timer();
    EXPECT_EQ(form.Label26.text(), "200.00 KByte");
}

}  // namespace minzaro::test
