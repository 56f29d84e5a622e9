#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "model/MainWindowFields.h"
#include "model/TrackerState.h"
#include "platform/InterfaceTable.h"
#include "platform/SettingsStore.h"
#include "platform/UserInterface.h"

namespace minzaro {

// Traffic and speed of the measured interface into "Traffic ca." and "Speed ca.". The
// incoming bytes count towards TrafficTotal, and the outgoing ones too while the
// user counts sent data ("gesendet", for a provider that bills both); the speed
// tells the incoming ones, and the outgoing ones go to hidden labels.
//
// Two ways of counting. The estimate ("Traffic ca.", the default) takes off some
// protocol overhead (a KByte of 1149.96 bytes) and leaves out the first interval of
// each entry. The exact count ("genau") is what a provider bills: a KByte of 1024
// bytes, and from the entry's first sample on, so that the log agrees with the
// interface's own counters.
//
// Only bytes that really passed are counted. A sample counts the rise of the
// counters since the previous one when it reads the same interface (same name and
// kernel index) and neither counter fell; a wrap of the 32-bit view counts, since
// the kernel's 64-bit counter still rose. An interface that vanished, came back
// or restarted its counters gives a new base instead, and the sample counts 0.
class TrafficMeter {
public:
    static constexpr int kNoRow = -1;
    static constexpr std::size_t kDeltaSlots = 31;
    // The speed text tells the KByte of one such interval, however long the sample's
    // own interval was: the program takes its samples with the second's wake-up.
    static constexpr std::chrono::milliseconds kSampleInterval{1020};

    TrafficMeter(MainWindowFields& form, TrackerState& state, InterfaceTable& table,
                 SettingsStore& settings, UserInterface& ui)
        : form_(form), state_(state), table_(table), settings_(settings), ui_(ui) {}

    // The start-up: chooses the interface and takes the counters' base. False when
    // the interface table cannot be read at all, which stops the tracker's tick.
    [[nodiscard]] bool start();
    // One sample, taken the given time after the one before.
    void sampleTraffic(std::chrono::milliseconds sinceLastSample = kSampleInterval);

    // One sample. The deltas are the bytes since the previous sample, 0 when a new
    // base was taken; when nothing could be read they keep their values.
    void getPacketCounts(std::int32_t& inDelta, std::int32_t& outDelta);

    // 1-based position of the measured row in the table; kNoRow when none qualifies.
    [[nodiscard]] int measuredRow() const { return MeasuredRow; }

private:
    [[nodiscard]] bool readMeasured(InterfaceRow& row);
    void followMeasuredName();
    [[nodiscard]] bool continuesBase(const InterfaceRow& row) const;
    [[nodiscard]] long double kbyteOf(long double bytes) const;

    MainWindowFields& form_;
    TrackerState& state_;
    InterfaceTable& table_;
    SettingsStore& settings_;
    UserInterface& ui_;

    std::vector<InterfaceRow> rows_;  // reused by every sample
    std::string measuredName_;        // "messen": an interface chosen by name, else the row rule
    bool countSent_ = false;          // "gesendet": sent bytes count as traffic
    bool exact_ = false;              // "genau": bytes counted as the provider bills them
    bool haveBase_ = false;           // the Last* counters belong to baseName_ and baseIndex_
    std::string baseName_;
    int baseIndex_ = 0;
    int MeasuredRow = 0;
    std::uint64_t LastInOctets = 0;
    std::uint64_t LastOutOctets = 0;
    std::array<std::int32_t, kDeltaSlots> InDeltaWindow{};
    std::array<std::int32_t, kDeltaSlots> OutDeltaWindow{};
    std::size_t DeltaWindowIndex = 0;
    std::chrono::milliseconds sinceLastSample_ = kSampleInterval;
};

}  // namespace minzaro
