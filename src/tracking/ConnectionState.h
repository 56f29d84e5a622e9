#pragma once

#include <cstdint>

#include "platform/ConnectionSource.h"

namespace minzaro {

enum class ConnectionState : std::uint8_t { Offline = 0, Proxyserver = 1, Online = 2 };

// A proxy in use wins; otherwise any running dial-up link means Online.
// ERasError from the source passes through to the tick.
[[nodiscard]] inline ConnectionState GetConnectionState(ConnectionSource& source) {
    if (source.proxyCheck()) return ConnectionState::Proxyserver;
    if (source.countDialConnections() > 0) return ConnectionState::Online;
    return ConnectionState::Offline;
}

}  // namespace minzaro
