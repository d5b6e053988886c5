#pragma once

#include "app/TivrelMainForm.h"
#include "core/TextFile.h"
#include "serial/ComPort.h"
#include "tests/support/Pty.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/WaitFor.h"
#include "tests/support/WindowStateText.h"
#include "tests/support/window/FakeDesktop.h"
#include "widgets/Switch.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <thread>

namespace tivrel::test {

// Runs each test in a fresh working folder, where the window reads and writes tivrel7.ini, with
// a window whose desktop the test answers.
template <typename DesktopType> class BasicWindowFixture : public ::testing::Test {
protected:
    BasicWindowFixture() : previous_(QDir::currentPath()) { QDir::setCurrent(folder_.path()); }
    ~BasicWindowFixture() override {
        form.reset();
        QDir::setCurrent(previous_);
    }

    std::string statePath() const { return folder_.filePath("tivrel7.ini").toStdString(); }
    std::string folderPath() const { return folder_.path().toStdString(); }
    QString pathIn(const QString& name) const { return folder_.filePath(name); }

    void writeState(const std::string& bytes) {
        QFile file(QString::fromStdString(statePath()));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    }
    std::string readState() const {
        QFile file(QString::fromStdString(statePath()));
        if (!file.open(QIODevice::ReadOnly))
            return "<missing>";
        return file.readAll().toStdString();
    }

    TForm1& create() {
        form = std::make_unique<TForm1>(desktop);
        return *form;
    }
    TForm1& createShown() {
        TForm1& window = create();
        window.show();
        return window;
    }
    // A shown window whose state file names the port, not yet connected.
    TForm1& createShownWithPort(const std::string& port) {
        writeState(stateNamingPort(port));
        return createShown();
    }
    bool exposed() { return QTest::qWaitForWindowExposed(form.get()); }
    // A click on the connection switch, where its knob is.
    void clickSwitch() { QTest::mouseClick(form->RxSwitch1, Qt::LeftButton, {}, QPoint(24, 14)); }
    void closeWindow() { form->close(); }

    template <typename Condition> static bool waitFor(Condition condition, int ms = 2000) {
        return test::waitFor(condition, ms);
    }

    // Counts the window's receive events and the bytes they handled. Hooked to the port after
    // the window's own handler, so the counts (and `afterEach`) see each event's outcome.
    void countReceiveEvents(std::function<void()> afterEach = {}) {
        QObject::connect(form->ComPort, &ComPort::rxChar, form.get(),
                         [this, afterEach = std::move(afterEach)](int count) {
                             ++receiveEvents;
                             bytesHandled += count;
                             if (afterEach)
                                 afterEach();
                         });
    }

    // Writes the bytes on the device side and waits until the window has handled them. The GUI
    // thread sleeps while they pass the pseudo-terminal, so they reach the window in one receive
    // event, as frames do from the real device, or as after a pause of the program.
    void deliverInOneEvent(Pty& device, const std::string& bytes) {
        const long target = bytesHandled + handledCount(bytes);
        const long eventsBefore = receiveEvents;
        device.write(bytes);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ASSERT_TRUE(waitFor([&] { return bytesHandled >= target; }))
            << "handled " << bytesHandled << " of " << target << " bytes";
        ASSERT_EQ(receiveEvents, eventsBefore + 1) << "the bytes did not come in one receive event";
    }

    // The bytes of these that reach the window: the port drops NUL bytes before it sees them.
    static long handledCount(const std::string& bytes) {
        return static_cast<long>(
            std::count_if(bytes.begin(), bytes.end(), [](char c) { return c != '\0'; }));
    }

    // For fixtures whose tests end without a message window, and with no error box but those
    // the test names in `expectedErrors`.
    void expectOnlyTheExpectedBoxes() const {
        EXPECT_EQ(desktop.messages, QStringList());
        EXPECT_EQ(desktop.errors, expectedErrors);
    }

    DesktopType desktop;
    std::unique_ptr<TForm1> form;
    long receiveEvents = 0;
    long bytesHandled = 0;
    QStringList expectedErrors;

private:
    QTemporaryDir folder_;
    QString previous_;
};

using WindowFixture = BasicWindowFixture<FakeDesktop>;

} // namespace tivrel::test
