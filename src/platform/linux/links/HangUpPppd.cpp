#include "platform/linux/links/HangUpPppd.h"

#include <signal.h>
#include <sys/types.h>

#include <charconv>
#include <fstream>
#include <optional>
#include <string_view>

namespace minzaro {

namespace {

std::string pidFileOf(std::string form, const std::string& interfaceName) {
    if (const auto at = form.find("{}"); at != std::string::npos) {
        form.replace(at, 2, interfaceName);
    }
    return form;
}

std::optional<pid_t> readPid(const std::string& path) {
    std::ifstream file(path);
    std::string line;
    if (!file || !std::getline(file, line)) return std::nullopt;
    const auto end = line.find_last_not_of(" \t\r");
    if (end == std::string::npos) return std::nullopt;
    pid_t pid = 0;
    const auto [rest, error] = std::from_chars(line.data(), line.data() + end + 1, pid);
    if (error != std::errc() || rest != line.data() + end + 1) return std::nullopt;
    return pid;
}

// A stale pid file may name a pid that now belongs to another program, and a pid
// of 0 or -1 would signal whole groups: only a running pppd is asked.
bool isPppd(pid_t pid) {
    if (pid <= 1) return false;
    std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
    std::string name;
    return comm && std::getline(comm, name) && name == "pppd";
}

}  // namespace

std::vector<std::string> HangUpPppd::standardPidFiles() {
    return {"/var/run/{}.pid", "/run/{}.pid", "/run/ppp-{}.pid"};
}

bool HangUpPppd::end(const std::string& interfaceName) const {
    for (const auto& form : pidFiles_) {
        const auto pid = readPid(pidFileOf(form, interfaceName));
        if (pid && isPppd(*pid) && ::kill(*pid, SIGTERM) == 0) return true;
    }
    return false;
}

}  // namespace minzaro
