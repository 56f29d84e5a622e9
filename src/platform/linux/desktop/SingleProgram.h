#pragma once

#include <QDBusVirtualObject>
#include <QString>
#include <functional>
#include <memory>
#include <string>

namespace minzaro {

// One program per settings file, as a desktop program runs once per user. One lock
// decides, taken at the start and held for the program's life: a socket name in the
// kernel's abstract namespace, made from the settings file's real path. Every start that
// reaches the same file meets it, with or without a session bus or $XDG_RUNTIME_DIR,
// as another user, and in a settings folder it may not write; it needs no file, and the
// kernel frees it when the program ends, however it ends. (A flock on the settings
// folder would do as much, but the settings store takes that one for each of its writes,
// and a log may lie in the same folder.) The session bus only finds the running program:
// the first start holds a name there made from the settings file's path, and a second
// start asks it to show its window, or, where it cannot reach it, says that it runs.
class SingleProgram {
public:
    // How long a second start tries to reach the first over the bus: a bus that is
    // stopped would hold a call for half a minute.
    static constexpr int kBusWaitMs = 3000;

    explicit SingleProgram(std::string settingsPath);
    ~SingleProgram();
    SingleProgram(const SingleProgram&) = delete;
    SingleProgram& operator=(const SingleProgram&) = delete;

    enum class Outcome { First, FirstShown, OtherWithoutBus, Undecided };
    // Claims the settings file. First: this program runs. FirstShown: another holds it
    // and was asked to show its window; OtherWithoutBus: another holds it and could not
    // be reached. Undecided: the lock could not be taken (lockProblem() says why); the
    // start must not run either, as another may.
    [[nodiscard]] Outcome claim();
    [[nodiscard]] const std::string& lockProblem() const { return lockProblem_; }
    // What a later start asks of this program; runs on the thread that claimed.
    void onShowWanted(std::function<void()> show);

    [[nodiscard]] QString busName() const;
    // The lock's name in the abstract namespace, without its leading zero byte.
    [[nodiscard]] std::string lockName() const;

private:
    class Listener;

    enum class Lock { Taken, Held, Failed };
    [[nodiscard]] Lock takeLock();
    void joinBus();
    [[nodiscard]] bool showOther() const;

    std::string settingsPath_;
    // Shared with the thread that joins the bus, which may outlast the program's start.
    std::shared_ptr<Listener> listener_;
    int lockFd_ = -1;
    bool joinStarted_ = false;
    std::string lockProblem_;
};

}  // namespace minzaro
