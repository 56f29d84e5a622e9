#pragma once

#include <string>
#include <utility>
#include <vector>

namespace minzaro {

// Ends a link the way pppd expects: SIGTERM to the pid in its pid file.
class HangUpPppd {
public:
    // Where pppd writes a link's pid; "{}" stands for the interface name.
    static std::vector<std::string> standardPidFiles();

    HangUpPppd() : HangUpPppd(standardPidFiles()) {}
    explicit HangUpPppd(std::vector<std::string> pidFiles) : pidFiles_(std::move(pidFiles)) {}

    // True when a pppd serving the interface was found and signalled.
    [[nodiscard]] bool end(const std::string& interfaceName) const;

private:
    std::vector<std::string> pidFiles_;
};

}  // namespace minzaro
