#include "platform/linux/desktop/SingleProgram.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDir>
#include <QFileInfo>
#include <chrono>
#include <future>
#include <thread>

namespace minzaro {

namespace {

const QString kPath = QStringLiteral("/Minzaro");
const QString kInterface = QStringLiteral("org.traskel.Minzaro");
const QString kShow = QStringLiteral("Zeigen");

enum class BusClaim { NoBus, Held, HeldElsewhere, ShownElsewhere };

}  // namespace

// Answers a later start's call on the bus. The call may arrive on the bus's own thread;
// the window is shown on the thread the listener lives in.
class SingleProgram::Listener : public QDBusVirtualObject {
public:
    QString introspect(const QString&) const override {
        return QStringLiteral(
            "<interface name=\"org.traskel.Minzaro\">"
            "<method name=\"Zeigen\"/></interface>");
    }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.interface() != kInterface || message.member() != kShow) return false;
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (show) show();
            },
            Qt::QueuedConnection);
        QDBusConnection(connection).send(message.createReply());
        return true;
    }

    std::function<void()> show;
};

SingleProgram::SingleProgram(std::string settingsPath)
    : settingsPath_(std::move(settingsPath)), listener_(std::make_shared<Listener>()) {}

SingleProgram::~SingleProgram() {
    if (onBus_) QDBusConnection::sessionBus().unregisterObject(kPath);
    if (lockFd_ >= 0) ::close(lockFd_);
}

void SingleProgram::onShowWanted(std::function<void()> show) {
    listener_->show = std::move(show);
}

// A bus name's parts are letters, digits and "_", and none begins with a digit.
QString SingleProgram::busName() const {
    const QString absolute = QFileInfo(QString::fromStdString(settingsPath_)).absoluteFilePath();
    const QByteArray digest =
        QCryptographicHash::hash(QDir::cleanPath(absolute).toUtf8(), QCryptographicHash::Sha1)
            .toHex()
            .left(16);
    return QStringLiteral("org.traskel.Minzaro.p") + QString::fromLatin1(digest);
}

SingleProgram::Outcome SingleProgram::claim() {
    // The bus is joined on a thread of its own, so that a stopped bus holds up the
    // start no longer than kBusWaitMs.
    auto answer = std::make_shared<std::promise<BusClaim>>();
    std::future<BusClaim> claimed = answer->get_future();
    std::thread([answer, name = busName(), listener = listener_] {
        QDBusConnection bus = QDBusConnection::sessionBus();
        QDBusConnectionInterface* busInterface = bus.isConnected() ? bus.interface() : nullptr;
        if (busInterface == nullptr) {
            answer->set_value(BusClaim::NoBus);
            return;
        }
        // The object first: a later start that finds the name finds it to call.
        bus.registerVirtualObject(kPath, listener.get());
        const auto reply =
            busInterface->registerService(name, QDBusConnectionInterface::DontQueueService,
                                          QDBusConnectionInterface::DontAllowReplacement);
        if (reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered) {
            answer->set_value(BusClaim::Held);
            return;
        }
        bus.unregisterObject(kPath);
        if (!reply.isValid()) {
            answer->set_value(BusClaim::NoBus);
            return;
        }
        const QDBusMessage shown = bus.call(
            QDBusMessage::createMethodCall(name, kPath, kInterface, kShow), QDBus::Block, 5000);
        answer->set_value(shown.type() == QDBusMessage::ReplyMessage ? BusClaim::ShownElsewhere
                                                                     : BusClaim::HeldElsewhere);
    }).detach();
    const BusClaim bus =
        claimed.wait_for(std::chrono::milliseconds(kBusWaitMs)) == std::future_status::ready
            ? claimed.get()
            : BusClaim::NoBus;
    switch (bus) {
        case BusClaim::Held:
            onBus_ = true;
            return Outcome::First;
        case BusClaim::ShownElsewhere:
        case BusClaim::HeldElsewhere:
            return Outcome::FirstShown;
        case BusClaim::NoBus:
            break;
    }
    return takeLockFile() ? Outcome::First : Outcome::OtherWithoutBus;
}

// A lock file that cannot be made (no folder may be made, no permission) stops no start.
bool SingleProgram::takeLockFile() {
    QDir().mkpath(QFileInfo(QString::fromStdString(settingsPath_)).absolutePath());
    lockFd_ = ::open(lockPath().c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (lockFd_ < 0) return true;
    if (::flock(lockFd_, LOCK_EX | LOCK_NB) != 0) {
        const bool held = errno == EWOULDBLOCK;
        ::close(lockFd_);
        lockFd_ = -1;
        return !held;
    }
    // The holder's process id only tells a reader who holds the lock: the lock decides,
    // so a write that fails changes nothing.
    const std::string holder = std::to_string(::getpid()) + "\n";
    [[maybe_unused]] const bool told =
        ::ftruncate(lockFd_, 0) == 0 &&
        ::pwrite(lockFd_, holder.data(), holder.size(), 0) == static_cast<ssize_t>(holder.size());
    return true;
}

}  // namespace minzaro
