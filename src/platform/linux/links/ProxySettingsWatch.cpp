#include "platform/linux/links/ProxySettingsWatch.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace minzaro {

namespace {

// The settings' files are replaced by a rename at every change; one written in place,
// removed or made anew counts too. The folder itself going away ends its watch.
constexpr std::uint32_t kPlaceEvents = IN_MOVED_TO | IN_MOVED_FROM | IN_CLOSE_WRITE | IN_CREATE |
                                       IN_DELETE | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
constexpr std::uint32_t kAboveEvents =
    IN_CREATE | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
// A folder above one place may be the place of another: the watch gets both.
constexpr std::uint32_t kShared = IN_MASK_ADD;
constexpr std::uint32_t kWatchEnded = IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF | IN_Q_OVERFLOW;

std::string configHome() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config != nullptr && *config != '\0') return config;
    const char* home = std::getenv("HOME");
    return std::string(home != nullptr ? home : "") + "/.config";
}

// inotify names folders by their path; ".." or a trailing slash would hide which
// folder is missing.
std::string plainPath(const std::string& path) {
    std::error_code ignored;
    std::string plain = std::filesystem::absolute(path, ignored).lexically_normal().string();
    if (plain.size() > 1 && plain.back() == '/') plain.pop_back();
    return plain;
}

}  // namespace

std::vector<ProxySettingsWatch::Place> ProxySettingsWatch::desktopPlaces() {
    const std::string config = configHome();
    return {{config + "/dconf", "user"},
            {config + "/glib-2.0/settings", "keyfile"},
            {"/etc/dconf/db", ""}};
}

ProxySettingsWatch::ProxySettingsWatch(std::vector<Place> places) : places_(std::move(places)) {
    for (Place& place : places_)
        place.folder = plainPath(place.folder);
    watchAll();
}

ProxySettingsWatch::~ProxySettingsWatch() {
    if (fd_ >= 0) ::close(fd_);
}

// Starting over with a fresh inotify instance leaves no watch on a folder that no
// longer leads to a place, and no late word from one.
void ProxySettingsWatch::watchAll() {
    if (fd_ >= 0) ::close(fd_);
    watches_.clear();
    fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ < 0) return;
    for (std::size_t place = 0; place < places_.size(); ++place)
        watchPlace(place);
}

void ProxySettingsWatch::watchPlace(std::size_t place) {
    std::string folder = places_[place].folder;
    std::string awaited;
    for (;;) {
        const std::uint32_t events = (awaited.empty() ? kPlaceEvents : kAboveEvents) | kShared;
        const int descriptor = ::inotify_add_watch(fd_, folder.c_str(), events);
        if (descriptor >= 0) {
            watches_.push_back({descriptor, place, awaited});
            return;
        }
        if ((errno != ENOENT && errno != ENOTDIR) || folder == "/") return;
        const std::size_t slash = folder.find_last_of('/');
        awaited = folder.substr(slash + 1);
        folder = slash == 0 ? "/" : folder.substr(0, slash);
    }
}

const ProxySettingsWatch::Watch* ProxySettingsWatch::watchOf(int descriptor,
                                                             std::string_view name) const {
    for (const Watch& watch : watches_) {
        if (watch.descriptor != descriptor) continue;
        const std::string& file = places_[watch.place].file;
        if (watch.awaited.empty() ? file.empty() || name == file : name == watch.awaited)
            return &watch;
    }
    return nullptr;
}

bool ProxySettingsWatch::takeChanges() {
    if (fd_ < 0) {
        const auto now = std::chrono::steady_clock::now();
        if (now - lastGuess_ < kGuessEvery) return false;
        lastGuess_ = now;
        watchAll();
        return true;
    }
    bool changed = false;
    bool watchAgain = false;
    alignas(inotify_event) std::array<char, 4096> buffer{};
    ssize_t length = 0;
    while ((length = ::read(fd_, buffer.data(), buffer.size())) > 0) {
        for (ssize_t offset = 0; offset < length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer.data() + offset);
            offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            if ((event->mask & kWatchEnded) != 0) {
                changed = watchAgain = true;
                continue;
            }
            const Watch* watch = watchOf(event->wd, event->len > 0 ? event->name : "");
            if (watch == nullptr) continue;
            changed = true;
            // A folder on the way to a place has come: the watch moves down to it.
            if (!watch->awaited.empty()) watchAgain = true;
        }
    }
    if (watchAgain) watchAll();
    return changed;
}

}  // namespace minzaro
