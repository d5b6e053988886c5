/*
 * Drives one logger run on Qt signals: bytes from the ComPort go through Reception, and each valid
 * frame runs the shared CSV log step, feeds the readings store when that step queued a row, and
 * reaches the optional publisher. DeviceWatch reopens a port that was lost or could not open yet,
 * StaleWatch reports silence, and two single-shot timers retry the log's backlog and the store's
 * waiting readings. Flags and the LogNotices and StoreNotices objects keep repeated failures to
 * one message. stop runs the end in order: drain and close the port, finish the log, set rows
 * aside, finish the store, stop the publisher.
 */
#include "logger/LoggerRun.h"

#include "core/AppError.h"
#include "core/TextFile.h"
#include "core/link/ConnectionNotices.h"
#include "core/link/StaleWatch.h"
#include "core/log/LogRow.h"
#include "core/log/StateFolder.h"
#include "logger/LoggerTexts.h"
#include "mqtt/DeviceId.h"
#include "mqtt/ReadingsPublisher.h"
#include "serial/ComPort.h"
#include "serial/DeviceWatch.h"
#include "serial/PortName.h"
#include "serial/SerialIdentity.h"
#include "store/FrameReading.h"

#include <QDateTime>
#include <QFile>
#include <QTimer>
#include <cstdlib>

namespace tivrel::logger {

namespace {

QString text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// decodeName uses the local file-name encoding, so a path shows as the file system names it.
QString fileText(const std::string& path) {
    return QFile::decodeName(QByteArray::fromStdString(path));
}

// Where rows that cannot be written by the end go: the service's state folder under systemd,
// else the user's state folder, as the window does.
std::string asideFolder() {
    // Only an absolute STATE_DIRECTORY counts; an unset, empty or relative one falls back to the
    // user's state folder.
    if (const char* state = std::getenv("STATE_DIRECTORY"); state && *state == '/') {
        std::string folder = state;
        // systemd may list several, separated by ":"; the first is ours.
        return folder.substr(0, folder.find(':'));
    }
    return userStateFolder();
}

} // namespace

// The log's file system as the run counts it: rows that reached the disk.
class LoggerRun::CountingFiles : public LogFileSystem {
public:
    explicit CountingFiles(LogFileSystem& real) : real_(real) {}
    std::string currentFolder() override { return real_.currentFolder(); }
    // A file created with N lines counts N-1 rows; when createNew returns false nothing is
    // counted.
    bool createNew(const std::string& path, const std::vector<std::string>& lines) override {
        const bool made = real_.createNew(path, lines);
        if (made && !lines.empty())
            rows_ += static_cast<long>(lines.size()) - 1; // the header is no row
        return made;
    }
    void appendLines(const std::string& path, const std::vector<std::string>& lines) override {
        // If appendLines throws, the count is skipped, so only lines the real file system took are
        // counted.
        real_.appendLines(path, lines);
        rows_ += static_cast<long>(lines.size());
    }
    void rename(const std::string& from, const std::string& to) override { real_.rename(from, to); }
    bool exists(const std::string& path) override { return real_.exists(path); }
    long rows() const { return rows_; }

private:
    LogFileSystem& real_;
    long rows_ = 0;
};

// Every helper object has this run as its Qt parent and goes with it; the counting wrapper stands
// between the log step and around.files so rowsWritten sees each row.
LoggerRun::LoggerRun(const QString& portName, const RunSurroundings& around, QObject* parent)
    : QObject(parent), portName_(portName), around_(around),
      files_(std::make_unique<CountingFiles>(around.files)), port_(new ComPort(this)),
      watch_(new DeviceWatch(this)), staleWatch_(new StaleWatch(this)),
      retryTimer_(new QTimer(this)), storeRetryTimer_(new QTimer(this)) {
    port_->setPortName(portName_);
    staleWatch_->setStaleAfter(kStaleAfterMs);
    retryTimer_->setSingleShot(true);
    storeRetryTimer_->setSingleShot(true);
    connect(port_, &ComPort::rxChar, this, &LoggerRun::onRxChar);
    // Queued, as in the window: the port is released first, then the run changes.
    connect(port_, &ComPort::deviceLost, this, &LoggerRun::onDeviceLost, Qt::QueuedConnection);
    connect(watch_, &DeviceWatch::present, this, &LoggerRun::onDevicePresent);
    connect(staleWatch_, &StaleWatch::becameStale, this, &LoggerRun::onStale);
    connect(staleWatch_, &StaleWatch::becameLive, this,
            [this] { tell(readingsLiveNotice(portText())); });
    connect(retryTimer_, &QTimer::timeout, this, &LoggerRun::onRetry);
    // Each store retry writes the waiting readings again; tellStoreCondition then re-arms the
    // timer while any still wait.
    connect(storeRetryTimer_, &QTimer::timeout, this, [this] {
        if (store_)
            tellStoreCondition(store_->writePending());
    });
    // Reception calls this for each valid frame, which is how frames reach the log, store and
    // publisher.
    reception_.setValidFrameSteps([this](Frame& frame) { handleValidFrame(frame); });
}

LoggerRun::~LoggerRun() = default;

void LoggerRun::setStaleAfterMs(int ms) {
    staleWatch_->setStaleAfter(ms);
}

long LoggerRun::rowsWritten() const {
    return files_->rows();
}

bool LoggerRun::connected() const {
    return port_->isOpen();
}

void LoggerRun::tell(Priority priority, const QString& message) {
    around_.events.event(priority, message);
}

void LoggerRun::tell(const Notice& notice) {
    around_.events.tell(notice);
}

QString LoggerRun::portText() const {
    return portForNotice(portName_, device_);
}

// Three states (stopped, connected or silent, waiting for the device) then the rows written; the
// waiting count is added only when the backlog holds rows.
std::string LoggerRun::statusText() const {
    QString status;
    if (stopped_)
        status = QStringLiteral("Zakończono");
    else if (port_->isOpen())
        status = (staleWatch_->stale() ? QStringLiteral("Brak odczytów z ")
                                       : QStringLiteral("Połączono z ")) +
                 portText();
    else
        status = QStringLiteral("Czekam na urządzenie ") + portText();
    status += QStringLiteral("; wierszy zapisanych: %1").arg(rowsWritten());
    if (!backlog_.rows.empty())
        status += QStringLiteral(", czekających: %1").arg(backlog_.rows.size());
    return status.toStdString();
}

void LoggerRun::start() {
    std::string folder;
    try {
        // A folder that cannot be determined shows as "?" in the start message and does not stop
        // the run.
        folder = files_->currentFolder();
    } catch (const AppError&) {
        folder = "?";
    }
    // Resolved before the first message so portText can show the device a COM name leads to.
    device_ = devicePathForPortName(portName_);
    tell(Priority::Info, text(texts::kStarted).arg(portName_, fileText(folder)));
    QString error;
    if (tryOpen(&error)) {
        connectionMade();
        return;
    }
    // The open failure is told once per run; later failed tries from the watch stay quiet.
    if (!openFailureTold_) {
        openFailureTold_ = true;
        tell(Priority::Error, text(texts::kOpenFailed).arg(portText(), error));
    }
    // No identity is known before a first connection, so the watch gets an empty one.
    watch_->start(device_, {});
    emit statusChanged();
}

bool LoggerRun::tryOpen(QString* error) {
    try {
        port_->open();
    } catch (const AppError& failure) {
        if (error)
            *error = QString::fromUtf8(failure.what());
        return false;
    }
    // The open port's path and identity replace what start derived from the name; onDeviceLost
    // hands both to the watch.
    device_ = port_->devicePath();
    identity_ = serialIdentity(device_);
    return true;
}

void LoggerRun::connectionMade() {
    watch_->stop();
    staleWatch_->start();
    if (publisher_)
        publisher_->deviceConnected(portName_, identity_);
    // The first connection is told as a plain notice; a later one is told as a return only when a
    // loss was told and its return not yet.
    if (!everConnected_) {
        everConnected_ = true;
        tell(Priority::Notice, text(texts::kConnected).arg(portText()));
    } else if (lostTold_ && !backTold_) {
        backTold_ = true;
        tell(deviceBackNotice(portText()));
    }
    emit statusChanged();
}

void LoggerRun::onRxChar(int count) {
    // Reception assembles frames from these bytes and calls handleValidFrame for each valid one.
    reception_.receive(port_->read(count));
}

void LoggerRun::onDeviceLost() {
    // The connection is queued, so by now the port may be open again or the run stopped; either
    // way the loss is stale.
    if (port_->isOpen() || stopped_)
        return;
    reception_.frameValid() = false;
    // Stopping here means a silence before the loss is not carried into the next connection.
    staleWatch_->stop(); // a silence ends with the connection; a later one is told anew
    if (publisher_)
        publisher_->deviceOffline();
    if (!lostTold_) {
        lostTold_ = true;
        tell(deviceLostNotice(portText()));
    }
    watch_->start(device_, identity_);
    emit statusChanged();
}

void LoggerRun::onDevicePresent() {
    if (stopped_ || port_->isOpen())
        return;
    // As the window does without its error box: a device that is there but cannot be opened yet
    // is tried again at the watch's next look, quietly.
    if (!tryOpen(nullptr))
        return;
    connectionMade();
}

void LoggerRun::onStale() {
    // A silence signal that arrives while the port is closed is ignored.
    if (!port_->isOpen())
        return;
    reception_.frameValid() = false;
    if (publisher_)
        publisher_->deviceOffline();
    tell(readingsStaleNotice(portText(), staleWatch_->staleAfter()));
    emit statusChanged();
}

void LoggerRun::handleValidFrame(Frame& frame) {
    // The device speaks: a later loss or silence is a new one, told anew.
    lostTold_ = false;
    backTold_ = false;
    staleWatch_->frameHandled();
    // The clock minute is the minute of the moment the frame is handled.
    clockMinute_ = timeText("nn", around_.now(), "");
    // Comparing rowsQueued before and after shows whether the step queued a row: 40 then 41 sends
    // the frame to the store, 40 then 40 does not.
    const std::uint64_t rowsBefore = backlog_.rowsQueued;
    runLogStep([this, &frame] {
        logFrame(logState(), {true, clockMinute_, lastFrameMinute_, frame}, logSurroundings());
    });
    // The store takes what the log takes; its own failures are its own.
    if (backlog_.rowsQueued != rowsBefore)
        storeReading(frame);
    lastFrameMinute_ = clockMinute_;
    if (publisher_)
        publisher_->frameHandled(frame, QDateTime::currentDateTime());
    emit statusChanged();
}

LogState LoggerRun::logState() {
    return {logFileName_, logClosed_, logRowCount_, backlog_};
}

LogSurroundings LoggerRun::logSurroundings() {
    return {around_.now, around_.formats, *files_};
}

QString LoggerRun::logPlace() const {
    // The log's file name when one is open, else its folder, else a fixed Polish phrase when even
    // that cannot be determined.
    if (!logFileName_.empty())
        return fileText(logFileName_);
    try {
        return fileText(files_->currentFolder());
    } catch (const AppError&) {
        return QStringLiteral("folder roboczy");
    }
}

std::string LoggerRun::tryLogStep(const std::function<void()>& step) {
    try {
        step();
    } catch (const AppError& error) {
        return error.what();
    }
    return {};
}

void LoggerRun::tellLogCondition(const std::string& failure, bool ended) {
    // remade is cleared right after it is reported, so a remade log is told once.
    const LogCondition condition{
        failure, logPlace(), backlog_.rows.size(), backlog_.rows.dropped(), ended, backlog_.remade};
    backlog_.remade = false;
    for (const Notice& notice : logNotices_.after(condition))
        tell(notice);
}

void LoggerRun::runLogStep(const std::function<void()>& step) {
    const std::string failure = tryLogStep(step);
    // Nothing of the log is left to write once it is closed and no row waits.
    tellLogCondition(failure, logClosed_ && backlog_.rows.empty());
    // The retry timer starts only when idle, so a steady flow of new rows cannot keep pushing the
    // retry back; a closed log or empty backlog stops it.
    if (logClosed_ || backlog_.rows.empty())
        retryTimer_->stop();
    else if (!retryTimer_->isActive())
        retryTimer_->start(retryMs_);
}

void LoggerRun::onRetry() {
    runLogStep([this] { writePendingRows(logState(), logSurroundings()); });
    emit statusChanged();
}

void LoggerRun::stop(const QString& why) {
    // A second stop does nothing, since the port, log and store are already finished.
    if (stopped_)
        return;
    stopped_ = true;
    tell(Priority::Info, text(texts::kStopping).arg(why));
    watch_->stop();
    staleWatch_->stop();
    retryTimer_->stop();
    // Bytes already received are taken first: a frame that came whole is logged.
    if (port_->isOpen()) {
        // Asks for up to 1,048,576 bytes, taking whatever is buffered so a frame that arrived
        // whole still reaches the log before closing.
        onRxChar(1 << 20);
        port_->close();
    }
    if (!logClosed_) {
        const std::string failure =
            tryLogStep([this] { finishLog(logState(), logSurroundings()); });
        // The stop ends the log either way: what still cannot be written is set aside below.
        tellLogCondition(failure, true);
        if (failure.empty())
            tell(Priority::Notice, text(texts::kLogFinished).arg(fileText(logFileName_)));
        else
            setRowsAside(failure);
    }
    // Runs after the log is finished, so readings the store cannot take are already in the CSV log
    // or set aside.
    finishStore();
    if (publisher_)
        publisher_->stop(kPublisherGoodbyeMs);
    tell(Priority::Info, text(texts::kSummary)
                             .arg(reception_.framesTaken())
                             .arg(reception_.validFramesHandled())
                             .arg(rowsWritten()));
    emit statusChanged();
}

void LoggerRun::setRowsAside(const std::string& failure) {
    // With no rows waiting nothing is written and nothing is told.
    if (backlog_.rows.empty())
        return;
    const std::size_t count = backlog_.rows.size();
    const std::vector<std::string> rows = backlog_.rows.front(count);
    const std::string name = logStartFileName(logState(), logSurroundings());
    const std::string folder = asideFolder();
    std::string aside;
    // The rows go under the name the log started with; if that file exists, only the rows are
    // appended, without a second header.
    if (!folder.empty() && makeUserFolder(folder)) {
        const std::string path = joinPath(folder, name);
        std::vector<std::string> lines{kLogHeader};
        lines.insert(lines.end(), rows.begin(), rows.end());
        try {
            if (!createNewTextFile(path, lines))
                appendTextLines(path, rows);
            // aside stays empty when the folder cannot be made or writing throws; the notice is
            // still given and the backlog cleared either way.
            aside = path;
        } catch (const AppError&) {
        }
    }
    tell(rowsSetAsideNotice(count, logPlace(), failure, fileText(aside)));
    backlog_.rows.clear();
}

void LoggerRun::storeReading(const Frame& frame) {
    // The store is made at the first row and placed in the log's folder, or under its bare file
    // name when the folder cannot be determined.
    if (!store_) {
        // Beside the CSV logs: the working folder (the service's state folder under systemd).
        QString path = QString::fromLatin1(kReadingsStoreFileName);
        try {
            path = fileText(joinPath(files_->currentFolder(), kReadingsStoreFileName));
        } catch (const AppError&) {
        }
        store_ = std::make_unique<ReadingsStore>(path);
    }
    const QString device = QString::fromStdString(mqttDeviceId(portName_, identity_));
    StoredReading reading = frameReading(frame, localMoment(around_.now()), device);
    // Each reading records the log file it belongs to, by file name only.
    reading.source = logFileNameOnly(logFileName_);
    tellStoreCondition(store_->add(reading));
}

void LoggerRun::tellStoreCondition(const StoreCondition& condition) {
    for (const Notice& notice : storeNotices_.after(condition))
        tell(notice);
    // The retry timer runs while any reading waits and starts only when idle, as with the log's
    // timer.
    if (condition.waiting == 0)
        storeRetryTimer_->stop();
    else if (!storeRetryTimer_->isActive())
        storeRetryTimer_->start(retryMs_);
}

void LoggerRun::finishStore() {
    storeRetryTimer_->stop();
    // Nothing is told when no store was made or nothing waits.
    if (!store_ || store_->waiting() == 0)
        return;
    // One more try; what still cannot go in is in the CSV log, and the count is told.
    const StoreCondition condition = store_->writePending();
    if (condition.waiting > 0)
        tell(Priority::Warning,
             readingsLostText(condition.waiting, condition.where, condition.failure));
}

} // namespace tivrel::logger
