#include "platform/linux/desktop/SingleProgram.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDir>
#include <QFileInfo>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <future>
#include <system_error>
#include <thread>

namespace minzaro {

namespace {

const QString kPath = QStringLiteral("/Minzaro");
const QString kInterface = QStringLiteral("org.traskel.Minzaro");
const QString kShow = QStringLiteral("Zeigen");

QByteArray digestOf(const QString& text) {
    return QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha1).toHex();
}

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
    // Set by the thread that joins the bus once the bus knows this object.
    std::atomic<bool> joined{false};
};

SingleProgram::SingleProgram(std::string settingsPath)
    : settingsPath_(std::move(settingsPath)), listener_(std::make_shared<Listener>()) {}

SingleProgram::~SingleProgram() {
    listener_->show = nullptr;
    if (listener_->joined) {
        QDBusConnection::sessionBus().unregisterObject(kPath);
    } else if (joinStarted_) {
        // A join that hangs on the bus may still hand the listener to it: it stays.
        new std::shared_ptr<Listener>(listener_);
    }
    if (lockFd_ >= 0) ::close(lockFd_);
}

void SingleProgram::onShowWanted(std::function<void()> show) {
    listener_->show = std::move(show);
}

// A bus name's parts are letters, digits and "_", and none begins with a digit.
QString SingleProgram::busName() const {
    const QString absolute = QFileInfo(QString::fromStdString(settingsPath_)).absoluteFilePath();
    return QStringLiteral("org.traskel.Minzaro.p") +
           QString::fromLatin1(digestOf(QDir::cleanPath(absolute)).left(16));
}

// The real path, through every symbolic link, so that each way of naming one settings
// file (a linked folder, another $XDG_CONFIG_HOME spelling) gives one name. Parts that
// do not exist yet are taken as written: the folder made later has the same path.
std::string SingleProgram::lockName() const {
    namespace fs = std::filesystem;
    std::error_code error;
    fs::path path = fs::absolute(settingsPath_, error);
    if (error) path = settingsPath_;
    fs::path real = fs::weakly_canonical(path, error);
    if (error) real = path.lexically_normal();
    return "org.traskel.Minzaro.lock." +
           digestOf(QString::fromStdString(real.string())).left(32).toStdString();
}

SingleProgram::Outcome SingleProgram::claim() {
    switch (takeLock()) {
        case Lock::Taken:
            joinBus();
            return Outcome::First;
        case Lock::Held:
            return showOther() ? Outcome::FirstShown : Outcome::OtherWithoutBus;
        case Lock::Failed:
            break;
    }
    return Outcome::Undecided;
}

// A socket bound to a name in the abstract namespace holds it until it is closed, at
// the latest when the process ends; a second bind to it fails, whoever tries.
SingleProgram::Lock SingleProgram::takeLock() {
    const std::string name = lockName();
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The leading zero byte puts the name in the abstract namespace: no file, no rights.
    std::memcpy(address.sun_path + 1, name.data(), name.size());
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    // Close-on-exec: a program started from here (a hang-up) must not keep the lock.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        lockProblem_ = std::strerror(errno);
        return Lock::Failed;
    }
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), length) != 0) {
        const int error = errno;
        ::close(fd);
        if (error == EADDRINUSE) return Lock::Held;
        lockProblem_ = std::strerror(error);
        return Lock::Failed;
    }
    lockFd_ = fd;
    return Lock::Taken;
}

// The bus name only lets a later start find this program's window, so the start does
// not wait for it: a stopped bus keeps only its own thread.
void SingleProgram::joinBus() {
    joinStarted_ = true;
    std::thread([name = busName(), listener = listener_] {
        QDBusConnection bus = QDBusConnection::sessionBus();
        QDBusConnectionInterface* busInterface = bus.isConnected() ? bus.interface() : nullptr;
        if (busInterface == nullptr) return;
        // The object first: a later start that finds the name finds it to call.
        if (!bus.registerVirtualObject(kPath, listener.get())) return;
        const auto reply =
            busInterface->registerService(name, QDBusConnectionInterface::DontQueueService,
                                          QDBusConnectionInterface::DontAllowReplacement);
        if (reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered) {
            listener->joined = true;
            return;
        }
        bus.unregisterObject(kPath);
    }).detach();
}

// Asks the program that holds the lock to show its window; false when it cannot be
// reached within kBusWaitMs. The call runs on a thread of its own, so that a stopped
// bus holds up the start no longer than that.
bool SingleProgram::showOther() const {
    auto answer = std::make_shared<std::promise<bool>>();
    std::future<bool> shown = answer->get_future();
    std::thread([answer, name = busName()] {
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(kBusWaitMs);
        QDBusConnection bus = QDBusConnection::sessionBus();
        while (bus.isConnected()) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                                  deadline - std::chrono::steady_clock::now())
                                  .count();
            if (left <= 0) break;
            const QDBusMessage reply =
                bus.call(QDBusMessage::createMethodCall(name, kPath, kInterface, kShow),
                         QDBus::Block, static_cast<int>(left));
            if (reply.type() == QDBusMessage::ReplyMessage) {
                answer->set_value(true);
                return;
            }
            // The first program takes its name on the bus a moment after its lock.
            if (reply.errorName() != QStringLiteral("org.freedesktop.DBus.Error.ServiceUnknown") &&
                reply.errorName() != QStringLiteral("org.freedesktop.DBus.Error.NameHasNoOwner"))
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        answer->set_value(false);
    }).detach();
    return shown.wait_for(std::chrono::milliseconds(kBusWaitMs + 500)) ==
               std::future_status::ready &&
           shown.get();
}

}  // namespace minzaro
