/*
 * Checks the Linux interface table against the kernel, and the traffic meter on top of it. Apart
 * from the plain loopback test, the tests run in a private network namespace, where tun links can
 * be created, fed packets and removed at will. Code in there gathers its complaints as text and
 * returns it; an empty text is a pass, and expectPassed turns the outcome into a gtest result
 * outside. Meter tests follow a fixed order: link up, meter started, one sample as the base,
 * packets, then the sample that counts them.
 */
#include <gtest/gtest.h>
#include <net/if.h>

#include <memory>
#include <string>
#include <vector>

#include "fakes/FakeSettings.h"
#include "fakes/FakeUserInterface.h"
#include "platform/NetnsTun.h"
#include "platform/linux/links/LinuxInterfaceTable.h"
#include "tracking/TrafficMeter.h"

namespace minzaro::test {

namespace {

// Collects what went wrong inside a private namespace, where gtest cannot report.
struct Failures {
    std::string text;
    void check(bool held, const std::string& what) {
        // A failed check does not stop the body, so later checks must guard themselves, as the
        // tests do by testing for an empty list or a null row before reading it.
        if (!held) text += what + "\n";
    }
};

void expectPassed(const NetnsOutcome& outcome) {
    // GTEST_SKIP returns from this function only, not from the test that called it, so the call
    // has to be the last thing a test does.
    if (outcome.kind == NetnsOutcome::Kind::Skipped) GTEST_SKIP() << outcome.message;
    EXPECT_EQ(outcome.kind, NetnsOutcome::Kind::Passed) << outcome.message;
}

// The pointer leads into the caller's vector and is good only until that vector is filled again or
// destroyed; null means no row has the name.
const InterfaceRow* rowNamed(const std::vector<InterfaceRow>& rows, const std::string& name) {
    for (const auto& row : rows) {
        if (row.name == name) return &row;
    }
    return nullptr;
}

// Indexes must rise strictly: 1, 2, 5 passes, 1, 5, 2 does not. An empty list passes.
bool inIndexOrder(const std::vector<InterfaceRow>& rows) {
    unsigned previous = 0;
    for (const auto& row : rows) {
        const unsigned index = ::if_nametoindex(row.name.c_str());
        // if_nametoindex gives 0 for a name the kernel does not know, so starting from 0 makes
        // such a row fail too.
        if (index <= previous) return false;
        previous = index;
    }
    return true;
}

// Holds copies, because the form and the tracker state the meter writes to end with the helper
// that fills this.
struct MeterReading {
    bool started = false;
    std::string label26;
    long double total = 0;
};

// The meter's start-up and first sample, then 115 packets of 1000 bytes into the tun
// and a second sample: 115000 bytes are 100.0035 of the meter's KByte of 1149.96 bytes.
MeterReading meterAfter115000Bytes(InterfaceTable& table, SettingsStore& settings, NetnsTun& tun) {
    FakeUserInterface ui;
    MainWindowFields form;
    TrackerState state;
    TrafficMeter meter(form, state, table, settings, ui);
    MeterReading reading;
    reading.started = meter.start();
    // This sample sets the base: what the link received earlier stays out of the total.
    meter.sampleTraffic();
    for (int i = 0; i < 115; ++i)
        tun.receive(1000);
    meter.sampleTraffic();
    reading.label26 = form.trafficText.text();
    reading.total = state.trafficTotal;
    return reading;
}

}  // namespace

TEST(InterfaceTable, reads_the_loopback_first_and_without_hardware_address) {
    LinuxInterfaceTable table;
    std::vector<InterfaceRow> rows;
    // The two ASSERTs end the test on failure, so front() is never called on an empty list.
    ASSERT_TRUE(table.read(rows));
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.front().name, "lo");
    EXPECT_EQ(rows.front().physAddrLen, 0U);

    InterfaceRow row;
    EXPECT_TRUE(table.readByName("lo", row));
    EXPECT_EQ(row.name, "lo");
    EXPECT_FALSE(table.readByName("mz-absent0", row));
    EXPECT_FALSE(table.readByName("", row));
    // At 30 characters the name exceeds the 15 that Linux allows for an interface, so the lookup
    // has to fail rather than find a shortened name.
    EXPECT_FALSE(table.readByName("a-name-too-long-for-the-kernel", row));
}

TEST(InterfaceTable, bytes_written_into_a_tun_count_as_received_on_it) {
    expectPassed(runInPrivateNetns([] {
        Failures failures;
        NetnsTun tun("mzmeter0");
        tun.up();
        LinuxInterfaceTable table;

        std::vector<InterfaceRow> rows;
        failures.check(table.read(rows), "the table cannot be read");
        failures.check(!rows.empty() && rows[0].name == "lo", "the loopback is not the first row");
        failures.check(inIndexOrder(rows), "the rows are not in the order of their index");
        const auto* tunRow = rowNamed(rows, "mzmeter0");
        failures.check(tunRow != nullptr && tunRow->physAddrLen == 0,
                       "a point-to-point link shows a hardware address");

        // Only the difference between two readings is judged, so whatever the link counted before
        // the three packets does not matter.
        InterfaceRow before;
        failures.check(table.readByName("mzmeter0", before), "the tun cannot be read by name");
        for (int i = 0; i < 3; ++i)
            tun.receive(1000);
        InterfaceRow after;
        failures.check(table.readByName("mzmeter0", after), "the tun cannot be read again");
        failures.check(
            after.inOctets - before.inOctets == 3000,
            "received " + std::to_string(after.inOctets - before.inOctets) + " bytes, not 3000");

        // The list is as long as before, so a read that refills the vector in place keeps its
        // buffer address; building a new vector would change it.
        const auto* storage = rows.data();
        failures.check(table.read(rows) && rows.data() == storage,
                       "a second read did not reuse the rows");
        return failures.text;
    }));
}

TEST(InterfaceTable, traffic_meter_adds_what_the_named_link_receives) {
    expectPassed(runInPrivateNetns([] {
        Failures failures;
        NetnsTun tun("mzmeter0");
        tun.up();
        LinuxInterfaceTable table;
        FakeSettings settings;
        settings.values["messen"] = "mzmeter0";
        const MeterReading reading = meterAfter115000Bytes(table, settings, tun);
        failures.check(reading.started, "the meter's start-up failed");
        failures.check(reading.label26 == "100.00 KByte",
                       "Label26 reads \"" + reading.label26 + "\"");
        // The bounds catch a single packet lost or counted twice: 114 packets would give about
        // 99.13, 116 about 100.87.
        failures.check(reading.total > 100.0L && reading.total < 100.01L,
                       "TrafficTotal is " + std::to_string(static_cast<double>(reading.total)));
        return failures.text;
    }));
}

// A phone's tethering named in "dfue": while it is up its row is the dial-up link,
// and the meter counts its traffic without being told its name.
TEST(InterfaceTable, a_link_named_in_dfue_is_measured_while_it_is_up) {
    expectPassed(runInPrivateNetns([] {
        Failures failures;
        // Not brought up yet, since the first check needs the link to exist while it is down.
        NetnsTun tun("mzdial0");
        FakeSettings settings;
        settings.values["dfue"] = "mzdial*";
        LinuxInterfaceTable table(settings);
        LinuxInterfaceTable withoutPatterns;
        // Returns the flag rather than the row, which dies with the local list. An unreadable
        // table or a missing row also gives false.
        const auto dialLink = [&](LinuxInterfaceTable& t) {
            std::vector<InterfaceRow> rows;
            const auto* row = t.read(rows) ? rowNamed(rows, "mzdial0") : nullptr;
            return row != nullptr && row->dialLink;
        };
        failures.check(!dialLink(table), "a link that is down counts as dialled");
        tun.up();
        failures.check(dialLink(table), "the link named in dfue is not the dial-up link");
        failures.check(!dialLink(withoutPatterns), "a tun counts as dialled without dfue");

        const MeterReading reading = meterAfter115000Bytes(table, settings, tun);
        failures.check(reading.started, "the meter's start-up failed");
        failures.check(reading.label26 == "100.00 KByte",
                       "Label26 reads \"" + reading.label26 + "\"");
        return failures.text;
    }));
}

// A USB modem unplugged and plugged in again: the link is made anew under its
// name, with a new index and counters from 0. The meter counts on from there.
TEST(InterfaceTable, traffic_meter_adds_nothing_for_a_link_that_vanished_and_came_back) {
    expectPassed(runInPrivateNetns([] {
        Failures failures;
        auto tun = std::make_unique<NetnsTun>("mzmeter0");
        tun->up();
        LinuxInterfaceTable table;
        FakeSettings settings;
        settings.values["messen"] = "mzmeter0";
        FakeUserInterface ui;
        MainWindowFields form;
        TrackerState state;
        TrafficMeter meter(form, state, table, settings, ui);
        failures.check(meter.start(), "the meter's start-up failed");
        meter.sampleTraffic();
        for (int i = 0; i < 115; ++i)
            tun->receive(1000);
        meter.sampleTraffic();

        // The old link must go first: assigning a new one directly would create it while the old
        // one still held the name.
        tun.reset();  // unplugged, and back before the next sample
        tun = std::make_unique<NetnsTun>("mzmeter0");
        tun->up();
        tun->receive(500);
        // The new link's counter stands at 500, below the 115000 last seen. The sample takes 500
        // as the new base and adds nothing; adding it would make the label 100.44.
        meter.sampleTraffic();
        failures.check(
            form.trafficText.text() == "100.00 KByte",
            "after the link came back Label26 reads \"" + form.trafficText.text() + "\"");

        tun.reset();  // unplugged for a sample
        meter.sampleTraffic();
        tun = std::make_unique<NetnsTun>("mzmeter0");
        tun->up();
        // Sets the base for the third link before its packets come; without this sample they would
        // vanish into the base and the total would stay near 100.
        meter.sampleTraffic();
        for (int i = 0; i < 115; ++i)
            tun->receive(1000);
        meter.sampleTraffic();
        // Twice 115000 bytes are 200.007 KByte; the 500 bytes before the base would add 0.43.
        failures.check(state.trafficTotal > 200.0L && state.trafficTotal < 200.01L,
                       "the returned link's traffic gives \"" + form.trafficText.text() + "\"");
        return failures.text;
    }));
}

}  // namespace minzaro::test
