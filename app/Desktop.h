#pragma once

#include "core/DateText.h"
#include "core/Notifier.h"
#include "core/log/LogFiles.h"
#include "serial/PortList.h"

#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class QMessageBox;
class QWidget;

namespace tivrel {

// What a settings-file dialog is opened with.
struct FileDialogRequest {
    QString initialFolder;
    QString proposedName;  // a name, or the full path chosen the last time
    QString defaultSuffix; // added to a name typed without one; empty for none
    QString filter;        // description and pattern pairs joined by "|"
};

// Everything the window asks of the desktop around it: the screen, the clock and the user's
// date and time formats, the file system the log writes to, message windows, file dialogs, other
// programs, blocking pauses, notifications and the serial ports present. Tests replace it to set
// the screen, the time and the formats, to make the log's files fail, to answer the dialogs and
// to name the ports.
class Desktop : public Notifier {
public:
    // The formats the window writes dates and times in: the user's, read once at start.
    explicit Desktop(DateTimeFormats formats);
    Desktop();

    // The primary screen's size in pixels.
    virtual QSize screenSize() const;
    // The usable area of every screen (without panels and docks), the primary first.
    virtual QList<QRect> screenAreas() const;
    // The local date and time.
    virtual QDateTime now() const;
    // The user's short date and long time formats.
    virtual const DateTimeFormats& dateTimeFormats() const;
    // The file system the CSV log writes through.
    virtual LogFileSystem& logFileSystem();
    // A modal message window with the given caption, no icon and one OK button.
    virtual void showMessage(const QString& caption, const QString& text, QWidget* owner);
    // The error box: caption "Tivrel-7", a stop icon, OK, and the message with a full stop added
    // where it ends in a letter.
    virtual void showError(const QString& message, QWidget* owner);
    // A question with OK (the default) and Cancel and no icon. It has no owner window and
    // blocks no window: the main window stays usable while it waits for the answer, and what
    // the user does there meanwhile runs to its end. Asked again while it waits, the open box
    // comes to the front and the second asker gets Cancel at once. True only for OK.
    virtual bool askOkCancel(const QString& caption, const QString& text);
    // Answers a question that waits with Cancel: the window it was asked for is closing.
    virtual void cancelQuestion();
    // The save and open file dialogs: the full path chosen, or nothing when cancelled.
    virtual std::optional<QString> chooseSaveFile(const FileDialogRequest& request, QWidget* owner);
    virtual std::optional<QString> chooseOpenFile(const FileDialogRequest& request, QWidget* owner);
    // Starts a program with an argument list (never through a shell), detached. False when it
    // cannot be started.
    virtual bool startProgram(const QString& program, const QStringList& arguments);
    // The serial ports present now, found without opening any.
    virtual std::vector<SerialPortEntry> serialPorts() const;
    // Blocks the GUI thread: no event is handled meanwhile, so received bytes wait in the port.
    virtual void pause(int milliseconds);
    // A desktop notification (a lost device, silent readings, a failing log, the pH alarm): it
    // never blocks and never needs an answer, so a storm of events cannot bury the window under
    // boxes. Nothing happens where no notification service runs.
    void notify(const QString& summary, const QString& body) override;

private:
    DateTimeFormats formats_;
    TextFileSystem files_;
    QPointer<QMessageBox> question_; // the question waiting for its answer
};

} // namespace tivrel
