#pragma once

#include <functional>

namespace minzaro {

// Ends the dial-up connections that the connection state counts.
class HangUp {
public:
    // What became of the counted connections: true only when each of them was seen
    // to end (its manager said so, or its link went down).
    using Ended = std::function<void(bool ended)>;

    virtual ~HangUp() = default;
    // Asks every counted connection to end and returns at once, without waiting for an
    // answer. `ended` is called once, on this thread: before returning when the outcome
    // is known at once (nothing to end, no way to end it), else from the event loop.
    virtual void hangUp(Ended ended) = 0;
};

}  // namespace minzaro
