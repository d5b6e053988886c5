#include "logger/LoggerRun.h"

#include "core/log/LogRow.h"
#include "core/log/StateFolder.h"
#include "logger/LoggerTexts.h"
#include "core/AppError.h"
#include "serial/ComPort.h"
#include "serial/DeviceWatch.h"
#include "serial/PortName.h"
#include "serial/SerialIdentity.h"
#include "core/TextFile.h"

#include <QFile>
#include <QTimer>
#include <cstdlib>

namespace tivrel::logger {

namespace {

QString text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

QString fileText(const std::string& path) {
    return QFile::decodeName(QByteArray::fromStdString(path));
}

// Where rows that cannot be written by the end go: the service's state folder under systemd,
// else the user's state folder, as the window does.
std::string asideFolder() {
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
    bool createNew(const std::string& path, const std::vector<std::string>& lines) override {
        const bool made = real_.createNew(path, lines);
        if (made && !lines.empty())
            rows_ += static_cast<long>(lines.size()) - 1; // the header is no row
        return made;
    }
    void appendLines(const std::string& path, const std::vector<std::string>& lines) override {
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

LoggerRun::LoggerRun(const QString& portName, const RunSurroundings& around, QObject* parent)
    : QObject(parent), portName_(portName), around_(around),
      files_(std::make_unique<CountingFiles>(around.files)), port_(new ComPort(this)),
      watch_(new DeviceWatch(this)), staleTimer_(new QTimer(this)), retryTimer_(new QTimer(this)) {
    port_->setPortName(portName_);
    staleTimer_->setSingleShot(true);
    staleTimer_->setTimerType(Qt::PreciseTimer);
    retryTimer_->setSingleShot(true);
    connect(port_, &ComPort::rxChar, this, &LoggerRun::onRxChar);
    // Queued, as in the window: the port is released first, then the run changes.
    connect(port_, &ComPort::deviceLost, this, &LoggerRun::onDeviceLost, Qt::QueuedConnection);
    connect(watch_, &DeviceWatch::present, this, &LoggerRun::onDevicePresent);
    connect(staleTimer_, &QTimer::timeout, this, &LoggerRun::onStale);
    connect(retryTimer_, &QTimer::timeout, this, &LoggerRun::onRetry);
    reception_.setValidFrameSteps([this](Frame& frame) { handleValidFrame(frame); });
}

LoggerRun::~LoggerRun() = default;

void LoggerRun::setStaleAfterMs(int ms) {
    staleAfterMs_ = ms;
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

QString LoggerRun::portText() const {
    if (device_.isEmpty() || device_ == portName_)
        return portName_;
    return portName_ + QStringLiteral(" (") + device_ + u')';
}

std::string LoggerRun::statusText() const {
    QString status;
    if (stopped_)
        status = QStringLiteral("Zakończono");
    else if (port_->isOpen())
        status =
            (staleTold_ ? QStringLiteral("Brak odczytów z ") : QStringLiteral("Połączono z ")) +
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
        folder = files_->currentFolder();
    } catch (const AppError&) {
        folder = "?";
    }
    device_ = devicePathForPortName(portName_);
    tell(Priority::Info, text(texts::kStarted).arg(portName_, fileText(folder)));
    QString error;
    if (tryOpen(&error)) {
        connectionMade();
        return;
    }
    if (!openFailureTold_) {
        openFailureTold_ = true;
        tell(Priority::Error, text(texts::kOpenFailed).arg(portText(), error));
    }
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
    device_ = port_->devicePath();
    identity_ = serialIdentity(device_);
    return true;
}

void LoggerRun::connectionMade() {
    watch_->stop();
    staleTimer_->start(staleAfterMs_);
    if (!everConnected_) {
        everConnected_ = true;
        tell(Priority::Notice, text(texts::kConnected).arg(portText()));
    } else if (lostTold_ && !backTold_) {
        backTold_ = true;
        tell(Priority::Notice, text(texts::kBack).arg(portText()));
    }
    emit statusChanged();
}

void LoggerRun::onRxChar(int count) {
    reception_.receive(port_->read(count));
}

void LoggerRun::onDeviceLost() {
    if (port_->isOpen() || stopped_)
        return;
    reception_.frameValid() = false;
    staleTimer_->stop();
    staleTold_ = false; // a silence ends with the connection; a later one is told anew
    if (!lostTold_) {
        lostTold_ = true;
        tell(Priority::Warning, text(texts::kLost).arg(portText()));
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
    if (!port_->isOpen() || staleTold_)
        return;
    reception_.frameValid() = false;
    staleTold_ = true;
    tell(Priority::Warning,
         text(texts::kStale).arg(portText(), QString::number((staleAfterMs_ + 999) / 1000)));
    emit statusChanged();
}

void LoggerRun::handleValidFrame(Frame& frame) {
    // The device speaks: a later loss or silence is a new one, told anew.
    lostTold_ = false;
    backTold_ = false;
    if (port_->isOpen())
        staleTimer_->start(staleAfterMs_);
    if (staleTold_) {
        staleTold_ = false;
        tell(Priority::Notice, text(texts::kLive).arg(portText()));
    }
    // The clock minute is the minute of the moment the frame is handled.
    clockMinute_ = timeText("nn", around_.now(), "");
    runLogStep([this, &frame] {
        logFrame(logState(), {true, clockMinute_, lastFrameMinute_, frame}, logSurroundings());
    });
    lastFrameMinute_ = clockMinute_;
    emit statusChanged();
}

LogState LoggerRun::logState() {
    return {logFileName_, logClosed_, logRowCount_, backlog_};
}

LogSurroundings LoggerRun::logSurroundings() {
    return {around_.now, around_.formats, *files_};
}

QString LoggerRun::logPlace() const {
    if (!logFileName_.empty())
        return fileText(logFileName_);
    try {
        return fileText(files_->currentFolder());
    } catch (const AppError&) {
        return QStringLiteral("folder roboczy");
    }
}

void LoggerRun::runLogStep(const std::function<void()>& step) {
    std::string failure;
    try {
        step();
    } catch (const AppError& error) {
        failure = error.what();
    }
    if (backlog_.remade) {
        backlog_.remade = false;
        tell(Priority::Warning, text(texts::kLogRemade).arg(logPlace()));
    }
    if (!failure.empty()) {
        if (!logFailing_) {
            logFailing_ = true;
            tell(Priority::Error,
                 text(texts::kLogFailing).arg(logPlace(), QString::fromLatin1(failure)));
        }
        if (backlog_.rows.dropped() > 0 && !toldDropping_) {
            toldDropping_ = true;
            tell(Priority::Warning,
                 text(texts::kLogDropping).arg(logPlace()).arg(backlog_.rows.size()));
        }
        dropped_ = std::max(dropped_, backlog_.rows.dropped());
    } else if (logFailing_) {
        tell(Priority::Notice, dropped_ > 0
                                   ? text(texts::kLogWrittenDropped).arg(logPlace()).arg(dropped_)
                                   : text(texts::kLogWritten).arg(logPlace()));
        logFailing_ = false;
        toldDropping_ = false;
        dropped_ = 0;
    }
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
    if (stopped_)
        return;
    stopped_ = true;
    tell(Priority::Info, text(texts::kStopping).arg(why));
    watch_->stop();
    staleTimer_->stop();
    retryTimer_->stop();
    // Bytes already received are taken first: a frame that came whole is logged.
    if (port_->isOpen()) {
        onRxChar(1 << 20);
        port_->close();
    }
    if (!logClosed_) {
        std::string failure;
        try {
            finishLog(logState(), logSurroundings());
        } catch (const AppError& error) {
            failure = error.what();
        }
        if (failure.empty()) {
            tell(Priority::Notice, text(texts::kLogFinished).arg(fileText(logFileName_)));
        } else {
            tell(Priority::Error,
                 text(texts::kLogNotFinished).arg(logPlace(), QString::fromLatin1(failure)));
            setRowsAside(failure);
        }
    }
    tell(Priority::Info, text(texts::kSummary)
                             .arg(reception_.framesTaken())
                             .arg(reception_.validFramesHandled())
                             .arg(rowsWritten()));
    emit statusChanged();
}

void LoggerRun::setRowsAside(const std::string& failure) {
    if (backlog_.rows.empty())
        return;
    const std::size_t count = backlog_.rows.size();
    const std::vector<std::string> rows = backlog_.rows.front(count);
    const std::string name = logStartFileName(logState(), logSurroundings());
    const std::string folder = asideFolder();
    std::string aside;
    if (!folder.empty() && makeUserFolder(folder)) {
        const std::string path = joinPath(folder, name);
        std::vector<std::string> lines{kLogHeader};
        lines.insert(lines.end(), rows.begin(), rows.end());
        try {
            if (!createNewTextFile(path, lines))
                appendTextLines(path, rows);
            aside = path;
        } catch (const AppError&) {
        }
    }
    const QString where = logPlace();
    if (aside.empty())
        tell(Priority::Error,
             text(texts::kRowsLost).arg(count).arg(where, QString::fromLatin1(failure)));
    else
        tell(Priority::Warning, text(texts::kRowsAside)
                                    .arg(count)
                                    .arg(where, QString::fromLatin1(failure), fileText(aside)));
    backlog_.rows.clear();
}

} // namespace tivrel::logger
