#pragma once

#include <QProcess>
#include <QString>
#include <chrono>
#include <functional>

#include "platform/linux/links/ProxySettingsWatch.h"

namespace minzaro {

// The desktop's proxy setting, where the desktop has one: GNOME's
// org.gnome.system.proxy in mode "manual" with an HTTP host. The desktop's own tool
// (gsettings) reads it in a process of its own, so that its libraries never come into
// this one: once from the start, then whenever the places where the desktop keeps its
// settings have changed. Asked at every tick, it answers from the last reading and
// never waits, except for the first reading at the first ask.
class ProxySettings {
public:
    static constexpr std::chrono::milliseconds kFirstReadingWait{2000};
    // A reading that takes longer has hung; it is ended and counts as no proxy.
    static constexpr std::chrono::seconds kReadingLimit{20};

    // The tool as found on the PATH; empty when there is none.
    [[nodiscard]] static QString desktopTool();

    // Without the tool, no proxy is in use.
    explicit ProxySettings(QString tool = desktopTool());
    ~ProxySettings();
    ProxySettings(const ProxySettings&) = delete;
    ProxySettings& operator=(const ProxySettings&) = delete;

    // False where the tool or the schema is missing; never an error.
    [[nodiscard]] bool manualHttpProxy();

    // For a program that sleeps between ticks: the watch's descriptor, readable when the
    // settings may have changed; taking its news has the next answer read them again.
    [[nodiscard]] int watchDescriptor() const { return watch_.descriptor(); }
    void takeWatchEvents();
    // Called when a reading has ended, so that a tick can take its answer; given once.
    void onReadingEnded(std::function<void()> ended);

private:
    void startReading();
    void takeReading();

    QString tool_;
    ProxySettingsWatch watch_;
    QProcess reading_;
    bool reads_ = false;     // a reading has been started and not yet taken
    bool answered_ = false;  // a first answer has been given
    bool readAgain_ = false;
    bool inUse_ = false;
    std::chrono::steady_clock::time_point readingStarted_;
};

}  // namespace minzaro
