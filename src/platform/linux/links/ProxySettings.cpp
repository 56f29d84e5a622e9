#include "platform/linux/links/ProxySettings.h"

#include <QStandardPaths>

#include "platform/linux/links/ProxySettingsListing.h"

namespace minzaro {

QString ProxySettings::desktopTool() {
    return QStandardPaths::findExecutable(QStringLiteral("gsettings"));
}

// The watch is set before the first reading, so that no change slips between them.
ProxySettings::ProxySettings(QString tool) : tool_(std::move(tool)) {
    reading_.setStandardInputFile(QProcess::nullDevice());
    // "No such schema" and the like mean no proxy; nobody needs to read them.
    reading_.setStandardErrorFile(QProcess::nullDevice());
    startReading();
}

ProxySettings::~ProxySettings() {
    if (reading_.state() == QProcess::NotRunning) return;
    reading_.kill();
    static_cast<void>(reading_.waitForFinished(1000));
}

void ProxySettings::takeWatchEvents() {
    if (watch_.takeChanges()) readAgain_ = true;
}

void ProxySettings::onReadingEnded(std::function<void()> ended) {
    QObject::connect(&reading_, &QProcess::finished, [ended = std::move(ended)] { ended(); });
}

void ProxySettings::startReading() {
    readAgain_ = false;
    if (tool_.isEmpty()) {
        inUse_ = false;
        return;
    }
    reads_ = true;
    readingStarted_ = std::chrono::steady_clock::now();
    reading_.start(tool_,
                   {QStringLiteral("list-recursively"), QStringLiteral("org.gnome.system.proxy")});
}

// A tool that could not start, failed or crashed leaves no output worth reading.
void ProxySettings::takeReading() {
    reads_ = false;
    const bool read = reading_.exitStatus() == QProcess::NormalExit && reading_.exitCode() == 0;
    const QByteArray listing = reading_.readAllStandardOutput();
    inUse_ = read && listingShowsManualHttpProxy(
                         {listing.constData(), static_cast<std::size_t>(listing.size())});
}

bool ProxySettings::manualHttpProxy() {
    // The event loop notices the reading's end; only the first answer waits for it.
    if (reads_ && !answered_ && reading_.state() != QProcess::NotRunning)
        static_cast<void>(reading_.waitForFinished(static_cast<int>(kFirstReadingWait.count())));
    answered_ = true;
    if (reads_ && reading_.state() == QProcess::NotRunning) takeReading();
    if (watch_.takeChanges()) readAgain_ = true;
    if (!reads_ && readAgain_)
        startReading();
    else if (reads_ && std::chrono::steady_clock::now() - readingStarted_ > kReadingLimit)
        reading_.kill();
    return inUse_;
}

}  // namespace minzaro
