#pragma once

#include <chrono>
#include <thread>

namespace minzaro::test {

// Looks at the condition until it holds or the time is up, for what another process
// does; true when it held.
template <typename Condition>
bool waitFor(Condition condition,
             std::chrono::milliseconds limit = std::chrono::milliseconds(30000)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return condition();
}

}  // namespace minzaro::test
