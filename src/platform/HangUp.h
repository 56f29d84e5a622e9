#pragma once

namespace minzaro {

// Ends the dial-up connections that the connection state counts.
class HangUp {
public:
    virtual ~HangUp() = default;
    // True when every counted connection was asked to end and none refused.
    [[nodiscard]] virtual bool hangUp() = 0;
};

}  // namespace minzaro
