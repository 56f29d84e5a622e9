#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include "platform/Sound.h"

struct ca_context;

namespace minzaro {

// Plays sounds through libcanberra on a thread of its own: opening the sound
// server can take a while and the caller is the GUI thread. The thread, the library
// and the context are made at the first sound.
class LinuxSound : public Sound {
public:
    LinuxSound() = default;
    ~LinuxSound() override;
    LinuxSound(const LinuxSound&) = delete;
    LinuxSound& operator=(const LinuxSound&) = delete;

    void play(const std::string& fileName) override;

private:
    struct Canberra;

    void run();
    void playOne(const std::string& path);

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::string> pending_;  // absolute file paths; empty = the desktop's alarm
    bool stopping_ = false;
    std::thread worker_;
    ca_context* context_ = nullptr;  // used by the worker only
    Canberra* canberra_ = nullptr;   // used by the worker only
};

}  // namespace minzaro
