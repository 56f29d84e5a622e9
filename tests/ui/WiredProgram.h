#pragma once

#include <QString>
#include <optional>
#include <string>
#include <utility>

#include "fakes/FakeDevices.h"
#include "platform/linux/desktop/LinuxClock.h"
#include "platform/linux/links/LinuxConnectionSource.h"
#include "platform/linux/settings/LinuxSettingsStore.h"
#include "tracking/HandlerGuard.h"
#include "tracking/Program.h"
#include "ui/RecordingUserInterface.h"
#include "ui/notices/SettingsProblemReport.h"
#include "ui/ticks/TickSources.h"
#include "ui/windows/Windows.h"

namespace minzaro::test {

// The program wired as it runs: its real settings file and clock, its windows with the
// main window's timers, the watches that wake the tick, and its settings problems told
// as it tells them. The connection is the test's, or the real one on the settings as
// in the program; the other services are fakes.
struct WiredProgram : FakeDevices<RecordingUserInterface> {
    WiredProgram(const std::string& settingsPath, ConnectionSource& connectionToUse,
                 ui::LinkWatch::Source links)
        : WiredProgram(settingsPath, &connectionToUse, std::move(links)) {}
    explicit WiredProgram(const std::string& settingsPath)
        : WiredProgram(settingsPath, nullptr,
                       {[this] { return ownConnection->linkEventSocket(); },
                        [this] { ownConnection->takeLinkEvents(); }}) {}

    LinuxSettingsStore settings;
    LinuxClock clock;
    std::optional<LinuxConnectionSource> ownConnection;
    ConnectionSource& connection;
    Services services = servicesWith(clock, settings, connection);
    Program program{services};
    HandlerGuard guard{ui};
    ui::Windows windows{program, guard, ui};
    ui::MainWindow& window = windows.mainWindow();
    ui::TickSources sources;
    ui::SettingsProblemReport settingsProblems;

    [[nodiscard]] unsigned ticks() const { return program.tracker.ticksStarted(); }

private:
    WiredProgram(const std::string& settingsPath, ConnectionSource* given,
                 ui::LinkWatch::Source links)
        : settings(settingsPath),
          connection(given != nullptr ? *given : ownConnection.emplace(settings)),
          sources(window.timers(), std::move(links),
                  ui::SettingsFileWatch::Source::of(settings.folderWatch())),
          settingsProblems(window.timers(), settings, guard) {
        program.start();
    }
};

// For a test whose links come from a fake: no kernel link events to watch.
inline const ui::LinkWatch::Source kNoLinkEvents{[] { return -1; }, [] {}};

}  // namespace minzaro::test
