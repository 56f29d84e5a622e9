#pragma once

#include <chrono>

typedef struct _GSettings GSettings;
typedef struct _GSettingsBackend GSettingsBackend;

namespace minzaro {

// The desktop's proxy setting, where the desktop has one: GNOME's
// org.gnome.system.proxy in mode "manual" with an HTTP host. Asked at every tick, it
// looks at the settings at most once per recheck interval: a little under a second, so
// that the tick at each second's start always looks and a change shows within a second.
class ProxySettings {
public:
    static constexpr std::chrono::milliseconds kRecheckAfter{900};

    // The backend is the desktop's own unless a test hands in another.
    explicit ProxySettings(GSettingsBackend* backend = nullptr,
                           std::chrono::milliseconds recheckAfter = kRecheckAfter);
    ~ProxySettings();
    ProxySettings(const ProxySettings&) = delete;
    ProxySettings& operator=(const ProxySettings&) = delete;

    // False where the schema is not installed; never an error.
    [[nodiscard]] bool manualHttpProxy();

private:
    void lookUp();
    [[nodiscard]] bool readSettings();

    GSettingsBackend* backend_ = nullptr;
    GSettings* proxy_ = nullptr;
    GSettings* http_ = nullptr;
    bool lookedUp_ = false;
    std::chrono::milliseconds recheckAfter_;
    std::chrono::steady_clock::time_point lastLook_;
    bool inUse_ = false;
};

}  // namespace minzaro
