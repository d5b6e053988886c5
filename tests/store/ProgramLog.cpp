/*
 * Drives the program's own log step on a clock the test sets, to write real CSV logs into a chosen
 * folder. frame() and finish() each store the given UTC seconds in clock_ and build a
 * LogSurroundings whose clock turns clock_ into local time and whose file system gives the chosen
 * folder as the current one. They then call logFrame or finishLog with the state() gathered from
 * the members. fileName_ carries the log's name between calls, and lastFrameMinute_ hands each
 * frame the minute text of the one before.
 */
#include "tests/store/ProgramLog.h"

#include <QFile>
#include <QFileInfo>
#include <cstdlib>
#include <ctime>
#include <stdexcept>

namespace tivrel::test {

class ProgramLog::FolderFiles : public TextFileSystem {
public:
    explicit FolderFiles(std::string folder) : folder_(std::move(folder)) {}
    std::string currentFolder() override { return folder_; }

private:
    std::string folder_;
};

// tzset makes the C library's local-time functions read the new TZ at once.
void useWarsawTime() {
    ::setenv("TZ", "Europe/Warsaw", 1);
    ::tzset();
}

// Text Qt cannot read as an ISO date throws std::invalid_argument carrying that text.
qint64 utcOf(const char* isoUtc) {
    const QDateTime moment = QDateTime::fromString(QString::fromLatin1(isoUtc), Qt::ISODate);
    if (!moment.isValid())
        throw std::invalid_argument(isoUtc);
    return moment.toSecsSinceEpoch();
}

ProgramLog::ProgramLog(QString folder, DateTimeFormats formats)
    : folder_(std::move(folder)), formats_(std::move(formats)) {}

LogState ProgramLog::state() {
    return {fileName_, closed_, rowCount_, backlog_};
}

void ProgramLog::frame(qint64 utcSeconds, const DeviceFrame& frame) {
    clock_ = utcSeconds;
    FolderFiles files(QFile::encodeName(folder_).toStdString());
    const LogSurroundings around{[this] { return localTm(QDateTime::fromSecsSinceEpoch(clock_)); },
                                 formats_, files};
    const std::string clockMinute = timeText("nn", around.now(), "");
    Frame lines = asShown(frame.lines());
    logFrame(state(), {true, clockMinute, lastFrameMinute_, lines}, around);
    lastFrameMinute_ = clockMinute;
}

void ProgramLog::finish(qint64 utcSeconds) {
    clock_ = utcSeconds;
    FolderFiles files(QFile::encodeName(folder_).toStdString());
    const LogSurroundings around{[this] { return localTm(QDateTime::fromSecsSinceEpoch(clock_)); },
                                 formats_, files};
    finishLog(state(), around);
}

// Any folder part of fileName_ is dropped.
QString ProgramLog::fileName() const {
    return QFileInfo(QFile::decodeName(fileName_.c_str())).fileName();
}

void ProgramLog::appendBytes(const std::string& bytes) const {
    QFile file(QFile::decodeName(fileName_.c_str()));
    if (!file.open(QIODevice::Append) ||
        file.write(bytes.data(), static_cast<qint64>(bytes.size())) !=
            static_cast<qint64>(bytes.size()))
        throw std::runtime_error("cannot append to " + fileName_);
}

} // namespace tivrel::test
