#pragma once

#include <QDBusVirtualObject>
#include <QString>
#include <functional>
#include <memory>
#include <string>

namespace minzaro {

// One program per settings file, as a desktop program runs once per user: the first
// start holds a name on the session bus, made from the settings file's path, so that
// programs on other settings folders never meet. A second start asks the first to show
// its window and ends. Where there is no session bus, a lock file beside the settings
// file (name.lock, held with flock and naming the holder's process id) decides; the
// second start then cannot reach the first and only says so.
class SingleProgram {
public:
    // How long a start waits for the bus before it takes the lock file instead: a bus
    // that is stopped would hold the join for half a minute.
    static constexpr int kBusWaitMs = 3000;

    explicit SingleProgram(std::string settingsPath);
    ~SingleProgram();
    SingleProgram(const SingleProgram&) = delete;
    SingleProgram& operator=(const SingleProgram&) = delete;

    enum class Outcome { First, FirstShown, OtherWithoutBus };
    // Claims the settings file. FirstShown: another program holds it and was asked to
    // show its window; OtherWithoutBus: another holds the lock file.
    [[nodiscard]] Outcome claim();
    // What a later start asks of this program; runs on the thread that claimed.
    void onShowWanted(std::function<void()> show);

    [[nodiscard]] QString busName() const;
    [[nodiscard]] std::string lockPath() const { return settingsPath_ + ".lock"; }

private:
    class Listener;

    [[nodiscard]] bool takeLockFile();

    std::string settingsPath_;
    // Shared with the thread that joins the bus, which may outlast a claim that gave up.
    std::shared_ptr<Listener> listener_;
    bool onBus_ = false;
    int lockFd_ = -1;
};

}  // namespace minzaro
