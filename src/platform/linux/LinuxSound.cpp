/*
 * Plays sounds on one worker thread, so that play() does not wait for the sound system. play()
 * queues a path under the mutex and wakes run(), which alone creates, uses and destroys the sound
 * context.
 */
#include "platform/linux/LinuxSound.h"

#include <canberra.h>

#include <utility>

#include "platform/linux/SoundFile.h"

namespace minzaro {

LinuxSound::~LinuxSound() {
    {
        const std::lock_guard lock(mutex_);
        // Set under the mutex, so the worker cannot miss it between testing its condition and
        // falling asleep. Sounds still queued are dropped.
        stopping_ = true;
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
}

void LinuxSound::play(const std::string& fileName) {
    // Looked up here, in the caller's current directory at the moment of the call.
    auto path = soundFileFor(fileName);
    {
        const std::lock_guard lock(mutex_);
        pending_.push_back(std::move(path));
        // The thread starts with the first sound; a program that plays none has nothing to join.
        if (!worker_.joinable()) worker_ = std::thread([this] { run(); });
    }
    wake_.notify_one();
}

void LinuxSound::run() {
    if (ca_context_create(&context_) == CA_SUCCESS) {
        ca_context_change_props(context_, CA_PROP_APPLICATION_NAME, "Minzaro", nullptr);
    } else {
        // The loop still runs without a context and empties the queue silently.
        context_ = nullptr;
    }
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !pending_.empty(); });
        if (stopping_) break;
        auto path = std::move(pending_.front());
        pending_.pop_front();
        // Released while playing, so that play() can queue meanwhile.
        lock.unlock();
        playOne(path);
        lock.lock();
    }
    lock.unlock();
    if (context_ != nullptr) ca_context_destroy(context_);
    context_ = nullptr;
}

// Return codes are ignored: a machine without a sound device is no error.
void LinuxSound::playOne(const std::string& path) {
    if (context_ == nullptr) return;
    if (!path.empty()) {
        ca_context_play(context_, 0, CA_PROP_MEDIA_FILENAME, path.c_str(), nullptr);
        return;
    }
    // The bell stands in only when the alarm sound is not found, not after other errors.
    if (ca_context_play(context_, 0, CA_PROP_EVENT_ID, "alarm-clock-elapsed", nullptr) ==
        CA_ERROR_NOTFOUND) {
        ca_context_play(context_, 0, CA_PROP_EVENT_ID, "bell", nullptr);
    }
}

}  // namespace minzaro
