#include "limits/TrafficMeter.h"

#include <exception>

#include "limits/TrafficText.h"
#include "tracking/NumberReading.h"

namespace minzaro {

namespace {

// The counters wrap at 2^32; the difference taken modulo 2^32 and read as signed
// counts a wrap correctly and shows a fallen counter as negative.
std::int32_t difference(std::uint32_t now, std::uint32_t before) {
    return static_cast<std::int32_t>(now - before);
}

std::string signedText(std::uint32_t counter) {
    return std::to_string(static_cast<std::int32_t>(counter));
}

}  // namespace

bool TrafficMeter::FormCreate() {
    try {
        measuredName_ = settings_.read("messen");
    } catch (const std::exception&) {
        // An unreadable store must not stop the meter: measure by the row rule.
        measuredName_.clear();
    }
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

void TrafficMeter::Timer3Timer() {
    getPacketCounts(InDeltaWindow[DeltaWindowIndex], OutDeltaWindow[DeltaWindowIndex]);
}

bool TrafficMeter::readMeasured(InterfaceRow& row) {
    if (!measuredName_.empty()) {
        if (table_.readByName(measuredName_, row)) return true;
        // A dial-up link exists only while dialled; while it is away nothing passes.
        rebase_ = true;
        form_.Label28.setText("0.00 KByte/s");
        return false;
    }
    if (MeasuredRow <= 0) return false;
    if (!table_.read(rows_)) return false;
    // The row keeps its position; a table that has shrunk below it reads as zeros.
    const auto index = static_cast<std::size_t>(MeasuredRow - 1);
    row = index < rows_.size() ? rows_[index] : InterfaceRow{};
    return true;
}

void TrafficMeter::getPacketCounts(std::int32_t& inDelta, std::int32_t& outDelta) {
    InterfaceRow row;
    if (!readMeasured(row)) return;
    if (rebase_) {
        // A link that came back counts from zero again: take its counters as the base.
        rebase_ = false;
        LastInOctets = row.inOctets;
        LastOutOctets = row.outOctets;
    }
    const std::int32_t in = difference(row.inOctets, LastInOctets);
    const std::int32_t out = difference(row.outOctets, LastOutOctets);
    form_.Label30.setText(signedText(row.inOctets) + " byte");
    if (state_.TrafficFirstSample == 0) {
        state_.TrafficTotal += ToKByte(in);
        form_.Label26.setText(TrafficText(state_.TrafficTotal));
        form_.Label27.setText(signedText(row.outOctets));
    } else {
        state_.TrafficFirstSample = 0;
    }
    form_.Label28.setText(Fixed2(ToKByte(in)) + " KByte/s");
    form_.Label29.setText(Fixed2(ToKByte(out)) + " KByte");
    outDelta = out < 0 ? 0 : out;
    inDelta = in < 0 ? 0 : in;
    LastInOctets = row.inOctets;
    LastOutOctets = row.outOctets;
}

}  // namespace minzaro
