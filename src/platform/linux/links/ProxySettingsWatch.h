#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace minzaro {

// Tells whether the desktop's settings may have changed since the last look: an inotify
// watch on the folders where they are kept. A folder that does not exist yet is
// awaited in the nearest folder above it that does. Looking never blocks.
class ProxySettingsWatch {
public:
    struct Place {
        std::string folder;
        std::string file;  // empty: every file in the folder counts
    };

    // Where the desktop keeps its settings: the user's database, the user's key file
    // (for a desktop that keeps its settings in one) and the system's databases.
    [[nodiscard]] static std::vector<Place> desktopPlaces();

    explicit ProxySettingsWatch(std::vector<Place> places = desktopPlaces());
    ~ProxySettingsWatch();
    ProxySettingsWatch(const ProxySettingsWatch&) = delete;
    ProxySettingsWatch& operator=(const ProxySettingsWatch&) = delete;

    // True when something happened in one of the places since the last call.
    [[nodiscard]] bool takeChanges();
    // Readable when there is something to take; -1 without inotify.
    [[nodiscard]] int descriptor() const { return fd_; }

private:
    struct Watch {
        int descriptor = -1;
        std::size_t place = 0;
        std::string awaited;  // the next folder on the way to the place; empty: the place
    };

    void watchAll();
    void watchPlace(std::size_t place);
    [[nodiscard]] const Watch* watchOf(int descriptor, std::string_view name) const;

    // Without inotify, the settings are guessed to have changed now and then.
    static constexpr std::chrono::seconds kGuessEvery{10};

    std::vector<Place> places_;
    std::vector<Watch> watches_;
    int fd_ = -1;
    std::chrono::steady_clock::time_point lastGuess_ = std::chrono::steady_clock::now();
};

}  // namespace minzaro
