#pragma once

#include <cstdint>

namespace minzaro {

// What the limit watch may judge. A limit is known only once its dialog has
// loaded it, and only a stored text that the dialog's OK would accept is a limit:
// an empty, negative or garbled value leaves the limit off rather than at 0.
enum class LimitState : std::uint8_t { NotLoaded, Valid, Invalid };

// One limit as the watch judges it.
struct Limit {
    bool on = false;  // switched on from its menu ("zeit-aktiv", "traffic-aktiv")
    // Hours or MByte: the integer reading of the stored text, even of a refused one.
    std::int32_t value = 0;
    LimitState state = LimitState::NotLoaded;
    bool functionOn = false;  // the dialog's "Funktion anschalten" as loaded or ticked
    bool alarmFired = false;  // its message was given in this billing period
};

// The limits the watch owns. The dialogs' first load reads them from the settings;
// a dialog's OK hands its edit back here.
struct Limits {
    Limit time;
    Limit traffic;
    // The time dialog's hidden "Verbindung Trennen?": a reached limit of either kind ends
    // the connection and holds.
    bool hangUp = false;
};

}  // namespace minzaro
