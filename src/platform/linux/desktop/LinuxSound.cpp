#include "platform/linux/desktop/LinuxSound.h"

#include <canberra.h>
#include <dlfcn.h>

#include <utility>

#include "platform/linux/desktop/SoundFile.h"

namespace minzaro {

// libcanberra is opened at the first sound rather than linked: most days no limit is
// reached, and the library with its decoders would sit in memory all day for nothing.
struct LinuxSound::Canberra {
    using Create = int (*)(ca_context**);
    using Destroy = int (*)(ca_context*);
    using Props = int (*)(ca_context*, ...);
    using Play = int (*)(ca_context*, uint32_t, ...);

    void* library = nullptr;
    Create create = nullptr;
    Destroy destroy = nullptr;
    Props changeProps = nullptr;
    Play play = nullptr;

    Canberra() {
        // A fixed name, looked up only in the system's library folders.
        library = dlopen("libcanberra.so.0", RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr) return;
        create = reinterpret_cast<Create>(dlsym(library, "ca_context_create"));
        destroy = reinterpret_cast<Destroy>(dlsym(library, "ca_context_destroy"));
        changeProps = reinterpret_cast<Props>(dlsym(library, "ca_context_change_props"));
        play = reinterpret_cast<Play>(dlsym(library, "ca_context_play"));
    }
    ~Canberra() {
        if (library != nullptr) dlclose(library);
    }
    Canberra(const Canberra&) = delete;
    Canberra& operator=(const Canberra&) = delete;

    [[nodiscard]] bool usable() const {
        return create != nullptr && destroy != nullptr && changeProps != nullptr && play != nullptr;
    }
};

LinuxSound::~LinuxSound() {
    {
        const std::lock_guard lock(mutex_);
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
        if (!worker_.joinable()) worker_ = std::thread([this] { run(); });
    }
    wake_.notify_one();
}

void LinuxSound::run() {
    Canberra canberra;
    canberra_ = &canberra;
    if (canberra.usable() && canberra.create(&context_) == CA_SUCCESS) {
        canberra.changeProps(context_, CA_PROP_APPLICATION_NAME, "Minzaro", nullptr);
    } else {
        context_ = nullptr;
    }
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !pending_.empty(); });
        if (stopping_) break;
        auto path = std::move(pending_.front());
        pending_.pop_front();
        lock.unlock();
        playOne(path);
        lock.lock();
    }
    lock.unlock();
    if (context_ != nullptr) canberra.destroy(context_);
    context_ = nullptr;
    canberra_ = nullptr;
}

// Return codes are ignored: a machine without a sound device is no error.
void LinuxSound::playOne(const std::string& path) {
    if (context_ == nullptr) return;
    const auto play = canberra_->play;
    if (!path.empty()) {
        play(context_, 0, CA_PROP_MEDIA_FILENAME, path.c_str(), nullptr);
        return;
    }
    if (play(context_, 0, CA_PROP_EVENT_ID, "alarm-clock-elapsed", nullptr) == CA_ERROR_NOTFOUND) {
        play(context_, 0, CA_PROP_EVENT_ID, "bell", nullptr);
    }
}

}  // namespace minzaro
