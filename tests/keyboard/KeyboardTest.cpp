// The window without a mouse: the focus goes where Tab says, Space and Enter on the switch
// connect and disconnect through its handler, and a click on a command leaves the focus where
// the typing was.
#include "tests/support/window/PtyWindow.h"
#include "widgets/ClickLabel.h"
#include "widgets/SpinEdit.h"
#include "widgets/Switch.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using namespace tivrel::test;

namespace {

class Keyboard : public BasicPtyWindow<WindowFixture> {
protected:
    void SetUp() override {
        desktop.realPauses = false;
        createShownWithPort(pty.slavePath());
        ASSERT_TRUE(exposed());
        // QTest sends keys to a given widget, but the focus checks read QApplication::focusWidget.
        // That reports focus only within the active window, so the test waits for activation.
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
    void TearDown() override {
        expectOnlyTheExpectedBoxes();
        form.reset();
    }

    // The controls the focus visits from `first` on, one Tab at a time, until it comes back.
    QList<QWidget*> tabCycleFrom(QWidget* first, Qt::Key key = Qt::Key_Tab) {
        // Focus is given with TabFocusReason, as a Tab would give it. The start is then read back
        // from focusWidget, so a control that refuses focus shows up as whatever got it.
        first->setFocus(Qt::TabFocusReason);
        QList<QWidget*> visited{QApplication::focusWidget()};
        // At most 40 keys are sent. If the focus circles without coming back to the start, the
        // list ends with repeats instead of the loop never ending.
        for (int i = 0; i < 40; ++i) {
            QTest::keyClick(QApplication::focusWidget(), key);
            QWidget* now = QApplication::focusWidget();
            // Reaching the start ends the list, so the start appears only once, at the front.
            if (now == visited.front())
                break;
            visited.append(now);
        }
        return visited;
    }

    static QStringList names(const QList<QWidget*>& widgets) {
        QStringList out;
        for (QWidget* w : widgets)
            out << (w ? w->objectName() : QStringLiteral("<none>"));
        return out;
    }

    // These object names make the focus lists compare as readable names. nameControls must run
    // before names() is used on these controls.
    void nameControls() {
        TForm1& w = *form;
        const std::pair<QWidget*, const char*> named[] = {{w.SpeedButton17, "SpeedButton17"},
                                                          {w.Edit1, "Edit1"},
                                                          {w.SpeedButton18, "SpeedButton18"},
                                                          {w.RxSwitch1, "RxSwitch1"},
                                                          {w.SpeedButton1, "SpeedButton1"},
                                                          {w.RxLabel1, "RxLabel1"},
                                                          {w.SpeedButton2, "SpeedButton2"},
                                                          {w.SpeedButton4, "SpeedButton4"},
                                                          {w.SpeedButton6, "SpeedButton6"},
                                                          {w.SpeedButton3, "SpeedButton3"},
                                                          {w.Label4, "Label4"},
                                                          {w.Label3, "Label3"},
                                                          {w.Label5, "Label5"},
                                                          {w.CheckBox1, "CheckBox1"},
                                                          {w.Image6, "Image6"},
                                                          {w.RxSpinEdit9, "RxSpinEdit9"},
                                                          {w.RxSpinEdit10, "RxSpinEdit10"},
                                                          {w.RxSpinEdit7, "RxSpinEdit7"},
                                                          {w.RxSpinEdit8, "RxSpinEdit8"},
                                                          {w.RxSpinEdit11, "RxSpinEdit11"},
                                                          {w.RxSpinEdit12, "RxSpinEdit12"}};
        for (const auto& [widget, name] : named)
            widget->setObjectName(QString::fromLatin1(name));
    }
};

TEST_F(Keyboard, TabVisitsWhatReactsTopToBottomInEachState) {
    nameControls();
    // Disconnected, only the port row and the switch react.
    EXPECT_EQ(names(tabCycleFrom(form->SpeedButton17)),
              (QStringList{"SpeedButton17", "Edit1", "SpeedButton18", "RxSwitch1"}));

    // Space on the focused switch connects. That enables the controls of the connected state and
    // disables the port row, as the next list shows.
    QTest::keyClick(form->RxSwitch1, Qt::Key_Space);
    ASSERT_TRUE(form->ComPort->isOpen());
    const QStringList connected{"RxSwitch1",    "SpeedButton1", "RxLabel1",     "SpeedButton2",
                                "SpeedButton4", "SpeedButton6", "SpeedButton3", "Label4",
                                "Label3",       "Label5",       "CheckBox1",    "Image6",
                                "RxSpinEdit9",  "RxSpinEdit10", "RxSpinEdit7",  "RxSpinEdit8",
                                "RxSpinEdit11", "RxSpinEdit12"};
    EXPECT_EQ(names(tabCycleFrom(form->RxSwitch1)), connected);
    // Shift+Tab walks the same way back.
    QStringList backwards = names(tabCycleFrom(form->RxSwitch1, Qt::Key_Backtab));
    // Backtab visits [start, last, ..., second]. Reversing all but the start gives the forward
    // order; for example, [S, C, B, A] becomes [S, A, B, C].
    std::reverse(backwards.begin() + 1, backwards.end());
    EXPECT_EQ(backwards, connected);
}

TEST_F(Keyboard, SpaceAndEnterOnTheSwitchConnectAndDisconnectThroughItsHandler) {
    // Key_Return is the main Enter key and Key_Enter the keypad one. Each round ends disconnected,
    // so every key starts from the same state.
    for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter}) {
        SCOPED_TRACE(static_cast<int>(key)); // the key code: QTest::toString would have to be freed
        form->RxSwitch1->setFocus(Qt::TabFocusReason);
        QTest::keyClick(form->RxSwitch1, key);
        EXPECT_TRUE(form->RxSwitch1->isOn());
        EXPECT_TRUE(form->ComPort->isOpen());
        EXPECT_FALSE(form->Edit1->isEnabled()); // the connected state came with it
        EXPECT_TRUE(form->GroupBox14->isEnabled());

        QTest::keyClick(form->RxSwitch1, key);
        EXPECT_FALSE(form->RxSwitch1->isOn());
        EXPECT_FALSE(form->ComPort->isOpen());
        EXPECT_TRUE(form->Edit1->isEnabled());
    }
}

TEST_F(Keyboard, AHeldKeyChangesTheConnectionOnce) {
    form->RxSwitch1->setFocus(Qt::TabFocusReason);
    // This is one press, three auto-repeat presses (the true argument) and one release. If the
    // press and each repeat toggled, four changes would leave the switch off, so it must change
    // only once.
    QTest::keyPress(form->RxSwitch1, Qt::Key_Space);
    for (int i = 0; i < 3; ++i) {
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "),
                         true);
        QApplication::sendEvent(form->RxSwitch1, &repeat);
    }
    QTest::keyRelease(form->RxSwitch1, Qt::Key_Space);
    EXPECT_TRUE(form->RxSwitch1->isOn());
    EXPECT_TRUE(form->ComPort->isOpen());
    form->RxSwitch1->click(); // disconnect before the device goes
}

TEST_F(Keyboard, OtherKeysAndModifiedSpaceLeaveTheSwitchAlone) {
    form->RxSwitch1->setFocus(Qt::TabFocusReason);
    QTest::keyClick(form->RxSwitch1, Qt::Key_A);
    // Both a letter and Ctrl+Space must be ignored by the switch.
    QTest::keyClick(form->RxSwitch1, Qt::Key_Space, Qt::ControlModifier);
    EXPECT_FALSE(form->RxSwitch1->isOn());
    EXPECT_FALSE(form->ComPort->isOpen());
}

TEST_F(Keyboard, ACommandClickedWithTheMouseLeavesTheFocusInTheTypedField) {
    form->RxSwitch1->click();
    ASSERT_TRUE(form->ComPort->isOpen());
    // MouseFocusReason puts focus in the spin edit as if it had been clicked, standing for a value
    // being typed.
    form->RxSpinEdit12->setFocus(Qt::MouseFocusReason);
    for (QToolButton* command : {form->SpeedButton4, form->SpeedButton1, form->SpeedButton17}) {
        // Focus is checked while the button is held down as well as after release. A button that
        // took focus on press and gave it back on release would therefore still fail.
        QTest::mousePress(command, Qt::LeftButton);
        EXPECT_EQ(QApplication::focusWidget(), form->RxSpinEdit12);
        QTest::mouseRelease(command, Qt::LeftButton);
    }
    EXPECT_EQ(QApplication::focusWidget(), form->RxSpinEdit12);
    desktop.errors.clear(); // a fetch before any frame may say so
    form->RxSwitch1->click();
}

TEST_F(Keyboard, EnterOnAFocusedClockOrIconRunsItsClick) {
    form->RxSwitch1->click();
    ASSERT_TRUE(form->ComPort->isOpen());
    // The icon and the file label start the desktop's file viewer, which the test desktop
    // records; the clock's date settings exist on few machines, so its click is counted.
    for (tivrel::ClickLabel* label : {form->Image6, form->RxLabel1}) {
        // startedPrograms holds what the test desktop was asked to start, so its growth shows that
        // the label's click ran.
        const auto before = desktop.startedPrograms.size();
        label->setFocus(Qt::TabFocusReason);
        QTest::keyClick(label, Qt::Key_Return);
        EXPECT_GT(desktop.startedPrograms.size(), before) << label->toolTip().toStdString();
    }
    for (tivrel::ClickLabel* clock : {form->Label3, form->Label4, form->Label5}) {
        // The spy counts clicked signals, so a count of exactly 1 shows a single Space reached the
        // click once.
        QSignalSpy clicks(clock, &tivrel::ClickLabel::clicked);
        clock->setFocus(Qt::TabFocusReason);
        QTest::keyClick(clock, Qt::Key_Space);
        EXPECT_EQ(clicks.count(), 1);
    }
    form->RxSwitch1->click();
}

} // namespace
