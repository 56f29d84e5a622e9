#pragma once

#include <stdexcept>

namespace minzaro {

// The one error class of the program's own: dial-up links cannot be counted.
class ERasError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Where the machine's online state comes from.
class ConnectionSource {
public:
    virtual ~ConnectionSource() = default;
    // Dial-up links that are up and running; throws ERasError when the list of
    // links cannot be read at all.
    [[nodiscard]] virtual int countDialConnections() = 0;
    // True when the desktop's settings name a proxy server in use; never throws.
    [[nodiscard]] virtual bool proxyCheck() = 0;
};

}  // namespace minzaro
