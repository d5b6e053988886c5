// The CSV measurement log's steps in the main window, and how the window tells of a log that
// cannot be written: its rows wait and are retried, and the user learns of it at once.
#include "app/Desktop.h"
#include "app/RedTint.h"
#include "app/TivrelMainForm.h"
#include "core/AppError.h"
#include "core/TextFile.h"
#include "core/log/CsvLog.h"
#include "core/log/LogRow.h"
#include "core/log/StateFolder.h"
#include "resources/Pictures.h"
#include "widgets/ClickLabel.h"

#include <QCheckBox>
#include <QFile>
#include <QTimer>
#include <cstdio>

namespace {

// Rows that wait are tried again this often besides with every new row: soon enough that a
// freed disk takes them within seconds, seldom enough that a failing disk costs nothing.
constexpr int kLogRetryMs = 5000;

// The window's clock, formats and file system as the log reads them.
tivrel::LogSurroundings logSurroundings(tivrel::Desktop& desktop) {
    return {[&desktop] { return tivrel::localTm(desktop.now()); }, desktop.dateTimeFormats(),
            desktop.logFileSystem()};
}

QString fileText(const std::string& path) {
    return QFile::decodeName(QByteArray::fromStdString(path));
}

// The file the log writes, or the folder it was to be made in while it has no name yet.
QString logPlace(const std::string& fileName) {
    if (!fileName.empty())
        return fileText(fileName);
    try {
        return fileText(tivrel::currentDirectory());
    } catch (const tivrel::AppError&) {
        return QString::fromUtf8("folder roboczy");
    }
}

// The spreadsheet icon as drawn while the log works and while it fails, each made once.
const QPixmap& spreadsheetPicture(bool red) {
    static const QPixmap normal = QPixmap::fromImage(tivrel::pictures::spreadsheet());
    static const QPixmap marked =
        QPixmap::fromImage(tivrel::redTinted(tivrel::pictures::spreadsheet()));
    return red ? marked : normal;
}

// Header and rows into the state folder, beside what an earlier close put there under the same
// name. The file's path, or empty when they could not be kept there either.
std::string setRowsAside(const std::string& fileName, const std::vector<std::string>& rows) {
    const std::string folder = tivrel::userStateFolder();
    if (folder.empty() || !tivrel::makeUserFolder(folder))
        return {};
    const std::string path = tivrel::joinPath(folder, fileName);
    std::vector<std::string> lines{tivrel::kLogHeader};
    lines.insert(lines.end(), rows.begin(), rows.end());
    try {
        if (!tivrel::createNewTextFile(path, lines))
            tivrel::appendTextLines(path, rows);
    } catch (const tivrel::AppError&) {
        return {};
    }
    return path;
}

} // namespace

void TForm1::LogFrame() {
    tivrel::logFrame({LogFileName, LogClosed, LogRowCount, LogBacklog},
                     {CheckBox1->isChecked(), ClockMinute, LastFrameMinute, LastFrame},
                     logSurroundings(desktop_));
}

void TForm1::FinishLog() {
    tivrel::finishLog({LogFileName, LogClosed, LogRowCount, LogBacklog}, logSurroundings(desktop_));
}

void TForm1::RunLogStep(const std::function<void()>& step) {
    std::string failure;
    try {
        step();
    } catch (const tivrel::AppError& error) {
        failure = error.what();
    }
    const tivrel::LogCondition condition{failure,
                                         logPlace(LogFileName),
                                         LogBacklog.rows.size(),
                                         LogBacklog.rows.dropped(),
                                         LogClosed && LogBacklog.rows.empty(),
                                         LogBacklog.remade};
    LogBacklog.remade = false;
    for (const tivrel::Notice& notice : logNotices_.after(condition))
        desktop_.notify(notice.summary, notice.body);
    ShowLogMark(logNotices_.failing());

    if (!LogRetryTimer) {
        LogRetryTimer = new QTimer(this);
        LogRetryTimer->setSingleShot(true);
        connect(LogRetryTimer, &QTimer::timeout, this, &TForm1::LogRetryTimerTimer);
    }
    if (LogClosed || LogBacklog.rows.empty())
        LogRetryTimer->stop();
    else if (!LogRetryTimer->isActive())
        LogRetryTimer->start(kLogRetryMs);
}

void TForm1::LogRetryTimerTimer() {
    RunLogStep([this] {
        tivrel::writePendingRows({LogFileName, LogClosed, LogRowCount, LogBacklog},
                                 logSurroundings(desktop_));
    });
}

void TForm1::ShowLogMark(bool failing) {
    if (failing == logMarked_)
        return;
    logMarked_ = failing;
    Image6->setPixmap(spreadsheetPicture(failing));
}

void TForm1::SaveLogRowsAside(const std::string& failure) {
    if (LogBacklog.rows.empty())
        return;
    const std::size_t count = LogBacklog.rows.size();
    const std::string aside =
        setRowsAside(tivrel::logStartFileName({LogFileName, LogClosed, LogRowCount, LogBacklog},
                                              logSurroundings(desktop_)),
                     LogBacklog.rows.front(count));
    const tivrel::Notice notice =
        tivrel::rowsSetAsideNotice(count, logPlace(LogFileName), failure, fileText(aside));
    desktop_.notify(notice.summary, notice.body);
    std::fprintf(stderr, "tivrel7: %s\n", notice.body.toLocal8Bit().constData());
    LogBacklog.rows.clear();
}
