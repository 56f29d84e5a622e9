/*
 * Passes messages to the desktop's notification service over D-Bus and tells the caller through a
 * callback whether the call succeeded. state_ steers notify: the first message starts the join on
 * a detached thread, whose result returns as a queued call to joined, which then sends or refuses
 * what waits. Only the Joining block is guarded by a mutex; the other members have no lock, so
 * notify and the destructor belong on the thread of context_.
 */
#include "platform/linux/desktop/DesktopNotifications.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QStringList>
#include <QVariantMap>
#include <mutex>
#include <thread>

namespace minzaro {

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");

// How long the desktop shows the message: its own choice.
constexpr int kDesktopDefaultTimeout = -1;

// Qt keeps bus connections by name, so each notifier needs a name of its own in the process.
int connections = 0;

}  // namespace

// What the joining thread shares with the window's thread: where to send its answer,
// gone once the notifier has ended.
struct DesktopNotifications::Joining {
    std::mutex mutex;
    QObject* receiver = nullptr;
    DesktopNotifications* notifier = nullptr;
};

DesktopNotifications::DesktopNotifications()
    : connectionName_(QStringLiteral("minzaro-notifications-") + QString::number(++connections)) {}

DesktopNotifications::DesktopNotifications(QString busAddress)
    : address_(std::move(busAddress)),
      connectionName_(QStringLiteral("minzaro-notifications-") + QString::number(++connections)) {}

// Taking the lock waits for a joining thread that is just posting its answer; afterwards that
// thread finds no receiver and stops. An answer already queued is dropped with context_. Callbacks
// of waiting messages are discarded without being called.
DesktopNotifications::~DesktopNotifications() {
    if (joining_) {
        const std::lock_guard lock(joining_->mutex);
        joining_->receiver = nullptr;
        joining_->notifier = nullptr;
    }
    for (Message& message : waiting_)
        message.shown = nullptr;
}

void DesktopNotifications::notify(const std::string& title, const std::string& body, Shown shown) {
    switch (state_) {
        case Bus::Missing:
            shown(false);
            return;
        case Bus::NotJoined:
            waiting_.push_back({title, body, std::move(shown)});
            join();
            return;
        case Bus::Joining:
            // One message waits for the bus; a second is shown another way meanwhile.
            if (!waiting_.empty()) {
                shown(false);
                return;
            }
            waiting_.push_back({title, body, std::move(shown)});
            return;
        case Bus::Joined:
            send({title, body, std::move(shown)});
            return;
    }
}

void DesktopNotifications::join() {
    state_ = Bus::Joining;
    joining_ = std::make_shared<Joining>();
    joining_->receiver = &context_;
    joining_->notifier = this;
    // The thread may outlive the notifier, so it holds copies and a share of Joining and never
    // captures this.
    std::thread([joining = joining_, address = address_, name = connectionName_] {
        const QDBusConnection bus =
            address ? QDBusConnection::connectToBus(*address, name) : QDBusConnection::sessionBus();
        const bool connected = bus.isConnected();
        // Held until the call is posted, so the receiver cannot be destroyed between the check and
        // its use.
        const std::lock_guard lock(joining->mutex);
        if (joining->receiver == nullptr) return;
        DesktopNotifications* notifier = joining->notifier;
        QMetaObject::invokeMethod(
            joining->receiver, [notifier, connected] { notifier->joined(connected); },
            Qt::QueuedConnection);
    }).detach();
}

void DesktopNotifications::joined(bool connected) {
    if (connected) {
        state_ = Bus::Joined;
        bus_ = std::make_unique<QDBusConnection>(address_ ? QDBusConnection(connectionName_)
                                                          : QDBusConnection::sessionBus());
    } else {
        state_ = Bus::Missing;
    }
    std::vector<Message> waiting = std::move(waiting_);
    waiting_.clear();
    for (Message& message : waiting) {
        if (state_ == Bus::Joined)
            send(std::move(message));
        else
            message.shown(false);
    }
}

void DesktopNotifications::send(Message message) {
    // A service that has not answered the last call yet would keep this one waiting too.
    if (callUnanswered_) {
        message.shown(false);
        return;
    }
    QDBusMessage call =
        QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("Notify"));
    call << QStringLiteral("Minzaro") << quint32{0} << QStringLiteral("dialog-information")
         << QString::fromStdString(message.title) << QString::fromStdString(message.body)
         << QStringList{} << QVariantMap{} << qint32{kDesktopDefaultTimeout};
    // Stays set until the answer, an error or the timeout arrives; until then, further messages
    // are refused at once.
    callUnanswered_ = true;
    auto* watcher = new QDBusPendingCallWatcher(bus_->asyncCall(call, kCallTimeoutMs), &context_);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, &context_,
                     [this, watcher, shown = std::move(message.shown)] {
                         // The watcher is still emitting its signal here, so it must not be
                         // deleted directly. The flag is cleared before the callback runs, so that
                         // the callback may send another message.
                         watcher->deleteLater();
                         callUnanswered_ = false;
                         shown(!watcher->isError());
                     });
}

}  // namespace minzaro
