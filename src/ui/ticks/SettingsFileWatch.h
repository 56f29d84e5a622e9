#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <QString>
#include <functional>
#include <memory>
#include <string>

namespace minzaro::ui {

// Wakes the tick when the settings file is changed by another hand: an edit, a
// replacement, a removal. An inotify watch on the file (which follows a link to where
// the file really lies) and one on its folder, or, while the folder does not exist
// yet, on the nearest folder above it.
//
// The tick writes the file itself, once a second while online. Those writes must not
// wake anything: after each tick the events they queued are taken unread, before the
// event loop looks at the watch again, and the file's state is noted; only a state the
// tick has not seen wakes it.
class SettingsFileWatch : public QObject {
    Q_OBJECT
public:
    SettingsFileWatch(const QString& path, std::function<void()> changed);
    ~SettingsFileWatch() override;
    SettingsFileWatch(const SettingsFileWatch&) = delete;
    SettingsFileWatch& operator=(const SettingsFileWatch&) = delete;

    // After each tick: the file as the tick left it.
    void seen();

private:
    struct Stamp {
        bool exists = false;
        unsigned long long device = 0, inode = 0;
        long long size = 0, modifiedNs = 0, changedNs = 0;
        friend bool operator==(const Stamp&, const Stamp&) = default;
    };

    [[nodiscard]] Stamp stampNow() const;
    void watch();
    void takeEvents();
    void activated();

    std::string path_;
    std::string folder_;
    std::function<void()> changed_;
    int fd_ = -1;
    int folderWatch_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
    Stamp seen_;
};

}  // namespace minzaro::ui
