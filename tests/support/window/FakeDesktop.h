#pragma once

#include "app/Desktop.h"
#include "core/LocaleFormats.h"

#include <QStringList>
#include <functional>
#include <optional>

namespace tivrel::test {

// A desktop whose screen and clock the test sets and whose message windows and dialogs are
// answered at once and remembered.
class FakeDesktop : public Desktop {
public:
    QSize screen{1024, 768};
    // The screens' usable areas, the primary first; the whole of `screen` unless the test sets
    // them.
    QList<QRect> screenAreaList;
    QStringList messages; // "caption|text" of each message window
    QStringList errors;   // text of each error box
    int pausedMilliseconds = 0;
    bool realPauses = true;
    QStringList notifications; // "summary|body" of each desktop notification

    // The clock: real time unless the test sets one.
    std::optional<QDateTime> clock;
    // The user's date and time formats: those of the C library's present locale unless the test
    // sets them.
    DateTimeFormats formats = localeDateTimeFormats();
    // The file system the log writes through: the real one unless the test sets another.
    LogFileSystem* logFiles = nullptr;

    // Questions: "caption|text" of each, answered by `okAnswer` (or by `onQuestion` when set,
    // which may also act while the question is open).
    QStringList questions;
    bool okAnswer = true;
    std::function<bool()> onQuestion;

    // File dialogs: each request is remembered; answers are taken from the front of the lists
    // (an empty answer, or none left, means the user cancelled).
    std::vector<FileDialogRequest> saveRequests;
    std::vector<FileDialogRequest> openRequests;
    QStringList saveAnswers;
    QStringList openAnswers;

    // Programs started: "program arg1 arg2 ..." each; `canStart` decides whether they start.
    QList<QStringList> startedPrograms;
    bool canStart = true;

    // The serial ports present: none unless the test names some, whatever the machine has.
    std::vector<SerialPortEntry> ports;
    mutable int portListings = 0; // how often the window asked for them

    QSize screenSize() const override { return screen; }
    QList<QRect> screenAreas() const override {
        return screenAreaList.isEmpty() ? QList<QRect>{QRect(QPoint(0, 0), screen)}
                                        : screenAreaList;
    }
    QDateTime now() const override { return clock ? *clock : QDateTime::currentDateTime(); }
    const DateTimeFormats& dateTimeFormats() const override { return formats; }
    LogFileSystem& logFileSystem() override {
        return logFiles ? *logFiles : Desktop::logFileSystem();
    }
    void showMessage(const QString& caption, const QString& text, QWidget*) override {
        messages << caption + u'|' + text;
    }
    void showError(const QString& message, QWidget*) override { errors << message; }
    bool askOkCancel(const QString& caption, const QString& text) override {
        questions << caption + u'|' + text;
        return onQuestion ? onQuestion() : okAnswer;
    }
    std::optional<QString> chooseSaveFile(const FileDialogRequest& request, QWidget*) override {
        saveRequests.push_back(request);
        return takeAnswer(saveAnswers);
    }
    std::optional<QString> chooseOpenFile(const FileDialogRequest& request, QWidget*) override {
        openRequests.push_back(request);
        return takeAnswer(openAnswers);
    }
    bool startProgram(const QString& program, const QStringList& arguments) override {
        startedPrograms << (QStringList{program} + arguments);
        return canStart;
    }
    std::vector<SerialPortEntry> serialPorts() const override {
        ++portListings;
        return ports;
    }
    void pause(int milliseconds) override {
        pausedMilliseconds += milliseconds;
        if (realPauses)
            Desktop::pause(milliseconds);
    }
    void notify(const QString& summary, const QString& body) override {
        notifications << summary + u'|' + body;
    }

private:
    static std::optional<QString> takeAnswer(QStringList& answers) {
        const QString answer = answers.isEmpty() ? QString() : answers.takeFirst();
        if (answer.isEmpty())
            return std::nullopt;
        return answer;
    }
};

} // namespace tivrel::test
