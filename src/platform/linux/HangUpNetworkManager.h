#pragma once

#include <string>

namespace minzaro {

// Ends links through NetworkManager on the system bus. Every call waits at most
// a short time for an answer, so a hanging bus cannot freeze the program.
class HangUpNetworkManager {
public:
    // True when the system bus is reachable and NetworkManager owns its name there.
    [[nodiscard]] static bool running();
    // Deactivates the connection active on the interface; false when NetworkManager
    // does not know the interface, has no connection active on it, or refuses.
    [[nodiscard]] static bool deactivate(const std::string& interfaceName);
};

}  // namespace minzaro
