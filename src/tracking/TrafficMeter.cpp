#include "tracking/TrafficMeter.h"

#include <algorithm>
#include <exception>
#include <limits>

#include "model/NumberReading.h"
#include "model/TrafficText.h"
#include "platform/SettingsAccess.h"

namespace minzaro {

namespace {

// The hidden labels show the counters as a 32-bit signed number, as they always did.
std::string signedText(std::uint64_t counter) {
    return std::to_string(static_cast<std::int32_t>(static_cast<std::uint32_t>(counter)));
}

std::int32_t deltaOut(std::uint64_t bytes) {
    return static_cast<std::int32_t>(
        std::min<std::uint64_t>(bytes, std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

bool TrafficMeter::start() {
    followMeasuredName();
    MeasuredRow = kNoRow;
    const bool readable = table_.read(rows_);
    if (!readable) {
        ui_.message("Cannot retrieve IP Info");
    } else {
        // The loopback has no hardware address: the first row with one is an adapter.
        for (std::size_t i = 0; i < rows_.size(); ++i) {
            if (static_cast<std::int32_t>(rows_[i].physAddrLen) > 0) {
                MeasuredRow = static_cast<int>(i) + 1;
                break;
            }
        }
    }
    getPacketCounts(InDeltaWindow[DeltaWindowIndex], OutDeltaWindow[DeltaWindowIndex]);
    InDeltaWindow.fill(0);
    OutDeltaWindow.fill(0);
    DeltaWindowIndex = 0;
    return readable;
}

void TrafficMeter::sampleTraffic(std::chrono::milliseconds sinceLastSample) {
    sinceLastSample_ = sinceLastSample;
    getPacketCounts(InDeltaWindow[DeltaWindowIndex], OutDeltaWindow[DeltaWindowIndex]);
    sinceLastSample_ = kSampleInterval;
}

// "messen" may be changed while the program runs; the store answers from its
// cache, so asking at every sample costs no file access.
void TrafficMeter::followMeasuredName() {
    std::string name;
    try {
        name = settings::read(settings_, settings::kMeasuredInterface);
        countSent_ = settings::readFlag(settings_, settings::kCountSent);
        exact_ = settings::readFlag(settings_, settings::kExactTraffic);
    } catch (const std::exception&) {
        return;  // an unreadable store must not stop the meter: keep what it measured
    }
    if (name == measuredName_) return;
    measuredName_ = std::move(name);
    haveBase_ = false;
}

// False when the interface is away or the table cannot be read: the sample is
// skipped whole, and the base is kept for the interface's return.
bool TrafficMeter::readMeasured(InterfaceRow& row) {
    if (!measuredName_.empty()) return table_.readByName(measuredName_, row);
    if (!table_.read(rows_)) return false;
    // While a dial-up link is up, the connection's traffic is what passes it, however
    // many adapters the machine has.
    for (const InterfaceRow& candidate : rows_) {
        if (candidate.dialLink) {
            row = candidate;
            return true;
        }
    }
    if (MeasuredRow <= 0) return false;
    // The row keeps its position; whatever interface stands there is measured.
    const auto index = static_cast<std::size_t>(MeasuredRow - 1);
    if (index >= rows_.size()) return false;
    row = rows_[index];
    return true;
}

bool TrafficMeter::continuesBase(const InterfaceRow& row) const {
    return haveBase_ && row.name == baseName_ && row.index == baseIndex_ &&
           row.inOctets >= LastInOctets && row.outOctets >= LastOutOctets;
}

long double TrafficMeter::kbyteOf(long double bytes) const {
    return exact_ ? bytes / 1024.0L : ToKByte(bytes);
}

void TrafficMeter::getPacketCounts(std::int32_t& inDelta, std::int32_t& outDelta) {
    followMeasuredName();
    InterfaceRow row;
    if (!readMeasured(row)) {
        // A dial-up link exists only while dialled; while it is away nothing passes.
        // Whatever comes back under its name is judged by continuesBase.
        if (!measuredName_.empty()) form_.speed.setText("0.00 KByte/s");
        return;
    }
    const bool continued = continuesBase(row);
    if (!continued) {
        haveBase_ = true;
        baseName_ = row.name;
        baseIndex_ = row.index;
        LastInOctets = row.inOctets;
        LastOutOctets = row.outOctets;
    }
    const std::uint64_t in = row.inOctets - LastInOctets;
    const std::uint64_t out = row.outOctets - LastOutOctets;
    form_.receivedBytes.setText(signedText(row.inOctets) + " byte");
    // The estimate leaves out the entry's first interval, which began before the entry
    // did. The exact count keeps it: a connection's first second is billed too. A new
    // base has nothing to count either way.
    if (!state_.trafficFirstSample || (exact_ && continued)) {
        state_.trafficTotal += kbyteOf(static_cast<long double>(countSent_ ? in + out : in));
        state_.trafficText = TrafficText(state_.trafficTotal);
        form_.trafficText.setText(state_.trafficText);
        form_.sentBytes.setText(signedText(row.outOctets));
    }
    state_.trafficFirstSample = false;
    // The bytes of one sample interval: a sample taken sooner or later than that is
    // scaled to it, so that the speed reads the same for the same steady rate.
    const long double perInterval = sinceLastSample_.count() > 0
                                        ? static_cast<long double>(in) * kSampleInterval.count() /
                                              static_cast<long double>(sinceLastSample_.count())
                                        : static_cast<long double>(in);
    form_.speed.setText(Fixed2(kbyteOf(perInterval)) + " KByte/s");
    form_.sentKByte.setText(Fixed2(kbyteOf(static_cast<long double>(out))) + " KByte");
    outDelta = deltaOut(out);
    inDelta = deltaOut(in);
    LastInOctets = row.inOctets;
    LastOutOctets = row.outOctets;
}

}  // namespace minzaro
