#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "platform/Notifier.h"

namespace minzaro {

// The desktop's notification service (org.freedesktop.Notifications) on the session
// bus. Nothing here waits on the caller's thread: the bus is joined on a thread of its
// own at the first message (a bus that is stopped can hold a join for half a minute),
// and the message is an asynchronous call that gives up after kCallTimeoutMs. A message
// that finds no bus, no service, or a call still unanswered is told as not shown, so
// that the caller can show it another way. A program that never warns keeps no bus
// connection.
class DesktopNotifications : public Notifier {
public:
    static constexpr int kCallTimeoutMs = 2000;

    DesktopNotifications();  // the session bus
    // The bus at an address (a private bus in tests).
    explicit DesktopNotifications(QString busAddress);
    ~DesktopNotifications() override;
    DesktopNotifications(const DesktopNotifications&) = delete;
    DesktopNotifications& operator=(const DesktopNotifications&) = delete;

    void notify(const std::string& title, const std::string& body, Shown shown) override;

private:
    struct Message {
        std::string title;
        std::string body;
        Shown shown;
    };
    struct Joining;

    void join();
    void joined(bool connected);
    void send(Message message);

    std::optional<QString> address_;
    QString connectionName_;
    enum class Bus { NotJoined, Joining, Joined, Missing } state_ = Bus::NotJoined;
    std::unique_ptr<QDBusConnection> bus_;
    std::vector<Message> waiting_;  // while the bus is being joined
    bool callUnanswered_ = false;
    QObject context_;  // receives the answers; they die with it
    std::shared_ptr<Joining> joining_;
};

}  // namespace minzaro
