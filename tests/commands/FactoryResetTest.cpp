// The factory reset through the real window: the question, the command on the wire and the
// spin edits afterwards.
#include "app/GracefulEnd.h"
#include "serial/ComPort.h"
#include "tests/support/Pty.h"
#include "tests/support/window/CommandWindow.h"
#include "widgets/ClickLabel.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <chrono>
#include <csignal>

using namespace std::chrono_literals;
using tivrel::test::CommandWindow;
using tivrel::test::kFactoryTexts;
using tivrel::test::Pty;
using tivrel::test::SpinTexts;

namespace {

// Texts that differ from kFactoryTexts, so shownAll() shows whether a reset rewrote the spin
// edits. Order: pH minimum, pH maximum, margin, KH, brightness, contrast.
const SpinTexts kOwnTexts{QStringLiteral("6,05"), QStringLiteral("7,45"), QStringLiteral("1,15"),
                          QStringLiteral("12"),   QStringLiteral("55"),   QStringLiteral("3")};

class FactoryReset : public CommandWindow {
protected:
    // A connected window whose spin edits, label and state differ from what a reset gives.
    TForm1& prepared() {
        // Sets the label, a settings field and a last-frame field to values a reset would not
        // give. Later checks can then tell whether the reset touched them.
        TForm1& window = connectTo(pty.slavePath());
        typeAll(kOwnTexts);
        TForm1::setLabelText(window.RxLabel1, QStringLiteral("akwarium.tvr"));
        window.SettingsFields[5] = "5";
        window.LastFrame[1] = "5,55";
        return window;
    }
    void expectUntouchedState(TForm1& window) {
        EXPECT_EQ(window.SettingsFields[5], "5");
        EXPECT_EQ(window.LastFrame[1], "5,55");
    }

    Pty pty;
};

// The caption begins with a space. The question holds three spaces, two CRLFs and 21 spaces. Both
// are compared exactly.
const QString kCaption = QString::fromUtf8(" Przywracanie ustawień fabrycznych");
const QString kQuestion =
    QString::fromUtf8("Czy jesteś pewnien, że chcesz przywrócić ustawienia fabryczne ?") +
    QString(3, u' ') + QStringLiteral("\r\n\r\n") + QString(21, u' ') +
    QString::fromUtf8("Bieżące ustawienia będą wykasowane ...");

TEST_F(FactoryReset, AsksWithTheExactCaptionAndText) {
    prepared();
    desktop.okAnswer = false;
    // The fake records each question as caption, "|", then text.
    click(form->SpeedButton6);
    EXPECT_EQ(desktop.questions, QStringList{kCaption + u'|' + kQuestion});
}

TEST_F(FactoryReset, CancelWritesNothingAndChangesNothing) {
    TForm1& window = prepared();
    desktop.okAnswer = false;
    click(window.SpeedButton6);
    // Waits for 300 ms of silence on the device side, so a late write would still be caught.
    EXPECT_EQ(pty.readUntilQuiet(300ms), "");
    EXPECT_EQ(shownAll(), kOwnTexts);
    EXPECT_EQ(window.RxLabel1->text(), QStringLiteral("akwarium.tvr"));
    expectUntouchedState(window);
    EXPECT_TRUE(desktop.errors.isEmpty());
}

TEST_F(FactoryReset, OkWritesTheResetTenTimesAndShowsTheFactoryValues) {
    TForm1& window = prepared();
    click(window.SpeedButton6);
    // OK puts thirty '2' bytes on the wire, then nothing more. The spin edits take the factory
    // texts and the label shows "*.*".
    EXPECT_EQ(pty.read(30, 2s), std::string(30, '2'));
    EXPECT_EQ(pty.readUntilQuiet(200ms), "");
    EXPECT_EQ(shownAll(), kFactoryTexts);
    EXPECT_EQ(window.RxLabel1->text(), QStringLiteral("*.*"));
    // The reset sends no settings: the fields and the last frame wait for the device's word.
    expectUntouchedState(window);
    EXPECT_TRUE(desktop.errors.isEmpty());
}

TEST_F(FactoryReset, ADeviceGoneBeforeOkShowsTheErrorAndKeepsTheSpinEdits) {
    TForm1& window = prepared();
    desktop.onQuestion = [&] {
        // The device side closes while the question is open, so the write after OK fails. The spin
        // edits keep their texts, yet the label still shows "*.*".
        pty.closeMaster();
        return true;
    };
    click(window.SpeedButton6);
    ASSERT_EQ(desktop.errors.size(), 1);
    EXPECT_TRUE(desktop.errors[0].startsWith(QStringLiteral("WriteFile function failed")))
        << desktop.errors[0].toStdString();
    EXPECT_EQ(shownAll(), kOwnTexts);
    EXPECT_EQ(window.RxLabel1->text(), QStringLiteral("*.*"));
    expectUntouchedState(window);
}

// While the question waits, the window stays usable: the reset goes to whatever port is open
// when the user answers OK.
TEST_F(FactoryReset, GoesToThePortOpenAtTheMomentOfOk) {
    TForm1& window = prepared();
    Pty other;
    desktop.onQuestion = [&] {
        // Each click at this point toggles the connection. Off, a new port name, then on again
        // means OK writes to the other pseudo-terminal, not the one open at the click.
        QTest::mouseClick(window.RxSwitch1, Qt::LeftButton, {},
                          QPoint(24, 14)); // the user switches to another device meanwhile
        window.ComPort->setPortName(QString::fromStdString(other.slavePath()));
        QTest::mouseClick(window.RxSwitch1, Qt::LeftButton, {}, QPoint(24, 14));
        return true;
    };
    click(window.SpeedButton6);
    EXPECT_TRUE(desktop.errors.isEmpty()) << desktop.errors.join(u'\n').toStdString();
    EXPECT_EQ(other.read(30, 2s), std::string(30, '2'));
    EXPECT_EQ(pty.readUntilQuiet(300ms), "");
    EXPECT_EQ(shownAll(), kFactoryTexts);
}

TEST_F(FactoryReset, AfterADisconnectMeanwhileOkFailsOnTheClosedPort) {
    TForm1& window = prepared();
    // A single toggle leaves the port closed. OK then gives "Port not open" and writes nothing.
    desktop.onQuestion = [&] {
        QTest::mouseClick(window.RxSwitch1, Qt::LeftButton, {}, QPoint(24, 14));
        return true;
    };
    click(window.SpeedButton6);
    EXPECT_EQ(desktop.errors, QStringList{QStringLiteral("Port not open")});
    EXPECT_EQ(pty.readUntilQuiet(300ms), "");
    EXPECT_EQ(shownAll(), kOwnTexts);
    EXPECT_EQ(window.RxLabel1->text(), QStringLiteral("*.*"));
}

// The real question box, answered through its buttons by the test from inside the wait.
class FactoryResetQuestion : public FactoryReset {
protected:
    void SetUp() override {
        desktop.realPauses = false;
        // The qualified call skips the fake's override and shows the real box, which the test then
        // answers through its buttons.
        desktop.onQuestion = [this] { return desktop.Desktop::askOkCancel(kCaption, kQuestion); };
    }
    // Rejecting a box left open lets the click that waits on it return, so the test ends.
    void TearDown() override {
        // A question left open must fail the test, not hang it.
        if (QMessageBox* box = openQuestion())
            box->reject();
    }

    // Returns the first visible top-level message box, or null when none is up.
    static QMessageBox* openQuestion() {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible())
                return box;
        return nullptr;
    }
    static int openQuestions() {
        int count = 0;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (qobject_cast<QMessageBox*>(widget) && widget->isVisible())
                ++count;
        return count;
    }
    // Clicks the reset button; `whileOpen` runs once the question is up. The wait is answered
    // with Cancel should the test leave the question open far longer than any machine needs.
    void resetAsking(const std::function<void(QMessageBox&)>& whileOpen) {
        // The click does not return until the question is answered. The zero-delay timer therefore
        // runs inside that wait, once the box is up. `ran` shows it got there, because the
        // ASSERT_NE inside only leaves the lambda. The 60-second guard rejects a box still open
        // and marks a failure.
        bool ran = false;
        QTimer::singleShot(0, form.get(), [&] {
            QMessageBox* box = openQuestion();
            ASSERT_NE(box, nullptr);
            ran = true;
            whileOpen(*box);
        });
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [&] {
            if (QMessageBox* box = openQuestion()) {
                ADD_FAILURE() << "the question was still waiting";
                box->reject();
            }
        });
        guard.start(60000);
        click(form->SpeedButton6);
        EXPECT_TRUE(ran);
    }
    static void answer(QMessageBox& box, QMessageBox::StandardButton button) {
        QTest::mouseClick(box.button(button), Qt::LeftButton);
    }
};

TEST_F(FactoryResetQuestion, LeavesTheWindowUsableAndACommandGivenMeanwhileRunsToItsEnd) {
    TForm1& window = prepared();
    std::string sentWhileOpen;
    resetAsking([&](QMessageBox& box) {
        // The box must be parentless, non-modal and without an icon, with OK as its default
        // button. Its text has CRLF shown as LF.
        EXPECT_EQ(box.windowTitle(), kCaption);
        EXPECT_EQ(box.text(),
                  QString(kQuestion).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        EXPECT_EQ(box.icon(), QMessageBox::NoIcon);
        EXPECT_EQ(box.defaultButton(), box.button(QMessageBox::Ok));
        EXPECT_EQ(box.parentWidget(), nullptr);
        EXPECT_EQ(box.windowModality(), Qt::NonModal);
        EXPECT_EQ(QGuiApplication::modalWindow(), nullptr);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        // Through the window system, which holds back input from windows a modal box blocks.
        const QPoint sendButton = window.SpeedButton3->mapTo(&window, QPoint(44, 20));
        // Clicking through the window handle proves input still reaches the window. The 90 bytes
        // are the two passes and the thirty-'1' commit. Worked example: brightness 55 gives 055,
        // contrast 3 gives 003, maximum 7,45 gives 007 045, minimum 6,05 gives 006 005, margin
        // 1,15 gives 115, and KH 12 gives 012.
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, sendButton);
        sentWhileOpen = pty.read(90, 3s);
        answer(box, QMessageBox::Ok);
    });
    const std::string pass = "055003007045006005115012000000";
    EXPECT_EQ(sentWhileOpen, pass + pass + std::string(30, '1'));
    EXPECT_EQ(pty.read(30, 3s), std::string(30, '2'));
    EXPECT_EQ(shownAll(), kFactoryTexts);
    EXPECT_TRUE(desktop.errors.isEmpty()) << desktop.errors.join(u'\n').toStdString();
}

TEST_F(FactoryResetQuestion, ASecondClickBringsTheOpenBoxToTheFront) {
    TForm1& window = prepared();
    resetAsking([&](QMessageBox& box) {
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        // The second click is recorded as a question but opens no second box. It brings the first
        // one to the front. Only one reset reaches the wire.
        click(window.SpeedButton6); // returns at once: the first click's question is open
        EXPECT_EQ(openQuestions(), 1);
        EXPECT_EQ(openQuestion(), &box);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&box));
        answer(box, QMessageBox::Ok);
    });
    EXPECT_EQ(desktop.questions.size(), 2);
    EXPECT_EQ(pty.read(30, 3s), std::string(30, '2'));
    EXPECT_EQ(pty.readUntilQuiet(300ms), ""); // one reset, not two
}

TEST_F(FactoryResetQuestion, CancelInTheBoxWritesNothing) {
    TForm1& window = prepared();
    // Cancel through the box leaves the wire silent and the spin edits and label as they were.
    resetAsking([&](QMessageBox& box) { answer(box, QMessageBox::Cancel); });
    EXPECT_EQ(pty.readUntilQuiet(300ms), "");
    EXPECT_EQ(shownAll(), kOwnTexts);
    EXPECT_EQ(window.RxLabel1->text(), QStringLiteral("akwarium.tvr"));
}

TEST_F(FactoryResetQuestion, ClosingTheWindowAnswersCancel) {
    TForm1& window = prepared();
    // Closing the window while the question waits ends the wait as Cancel, so nothing is written
    // and no error shows.
    resetAsking([&](QMessageBox&) { window.close(); });
    EXPECT_EQ(openQuestion(), nullptr);
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(desktop.errors.isEmpty()) << desktop.errors.join(u'\n').toStdString();
    EXPECT_EQ(shownAll(), kOwnTexts);
    EXPECT_EQ(window.RxLabel1->text(), QStringLiteral("akwarium.tvr"));
}

TEST_F(FactoryResetQuestion, ATerminationSignalAnswersCancel) {
    TForm1& window = prepared();
    tivrel::GracefulEnd end(window);
    // With GracefulEnd installed, SIGTERM closes the window and dismisses the open question as
    // Cancel, the same as closing by hand.
    resetAsking([&](QMessageBox&) { ASSERT_EQ(std::raise(SIGTERM), 0); });
    EXPECT_EQ(openQuestion(), nullptr);
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(desktop.errors.isEmpty()) << desktop.errors.join(u'\n').toStdString();
    EXPECT_EQ(shownAll(), kOwnTexts);
    EXPECT_EQ(window.RxLabel1->text(), QStringLiteral("akwarium.tvr"));
}

} // namespace
