#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace minzaro::test {

// The real program, started as a user starts it, on a settings folder of its own
// ($XDG_CONFIG_HOME) and with no display; killed when it goes out of scope, however
// the test ends. Given a file, its messages go there, "shown" among them once its
// window is shown and the event loop runs. The given environment comes last.
class RunningProgram {
public:
    // `sessionBus`: the session bus's address; empty: none at all.
    explicit RunningProgram(
        const std::filesystem::path& configHome,
        std::optional<std::string> sessionBus = std::nullopt,
        const std::vector<std::string>& arguments = {}, const std::filesystem::path& messages = {},
        const std::vector<std::pair<std::string, std::string>>& environment = {})
        : pid_(::fork()) {
        if (pid_ != 0) return;
        ::setenv("XDG_CONFIG_HOME", configHome.c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        if (!messages.empty()) {
            ::setenv("MINZARO_REPORT_SHOWN", "1", 1);
            const int file = ::open(messages.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (file >= 0) ::dup2(file, STDERR_FILENO);
        }
        if (sessionBus && sessionBus->empty())
            ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
        else if (sessionBus)
            ::setenv("DBUS_SESSION_BUS_ADDRESS", sessionBus->c_str(), 1);
        // Last, so that a test may give it a display after all.
        for (const auto& [name, value] : environment)
            ::setenv(name.c_str(), value.c_str(), 1);
        std::vector<char*> argv{const_cast<char*>(MINZARO_BINARY)};
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        ::execv(MINZARO_BINARY, argv.data());
        ::_exit(127);
    }
    ~RunningProgram() { kill(); }
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    [[nodiscard]] bool running() {
        if (ended_) return false;
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == 0) return true;
        ended_ = true;  // reaped: its id may be another process's soon
        return false;
    }
    [[nodiscard]] pid_t pid() const { return pid_; }
    // Its exit status once it has ended by itself within the time; nothing otherwise.
    [[nodiscard]] std::optional<int> endsWithin(std::chrono::milliseconds time) {
        const auto deadline = std::chrono::steady_clock::now() + time;
        while (std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            if (!ended_ && ::waitpid(pid_, &status, WNOHANG) == pid_) {
                ended_ = true;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            ::usleep(20000);
        }
        return std::nullopt;
    }
    // Freezes it where it is: what it wrote last stays the last.
    void stop() const { ::kill(pid_, SIGSTOP); }
    // Ends it at once, as a crash or a power cut would.
    void kill() {
        if (ended_) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        ended_ = true;
    }

private:
    pid_t pid_;
    bool ended_ = false;
};

}  // namespace minzaro::test
