// What a screen reader finds in the window: a name for every control that reacts (its hint),
// the switch as a toggle with its state, and nothing of the covers.
#include "tests/support/window/PtyWindow.h"
#include "widgets/ClickLabel.h"
#include "widgets/SpinEdit.h"
#include "widgets/Switch.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QCheckBox>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

using namespace tivrel::test;

namespace {

// queryAccessibleInterface can return null, so callers check the result before using it.
QAccessibleInterface* reader(QWidget* widget) {
    return QAccessible::queryAccessibleInterface(widget);
}

// A missing interface reads as a placeholder text, so the failing comparison shows it instead of
// the test crashing.
QString nameOf(QWidget* widget) {
    QAccessibleInterface* face = reader(widget);
    return face ? face->text(QAccessible::Name) : QStringLiteral("<no interface>");
}

class ReaderNames : public BasicPtyWindow<WindowFixture> {
protected:
    void SetUp() override {
        desktop.realPauses = false;
        createShownWithPort(pty.slavePath());
        ASSERT_TRUE(exposed());
    }
    void TearDown() override {
        expectOnlyTheExpectedBoxes();
        form.reset();
    }
};

TEST_F(ReaderNames, EveryControlThatReactsIsNamedByItsHint) {
    TForm1& w = *form;
    for (QWidget* control : std::initializer_list<QWidget*>{
             w.SpeedButton17, w.SpeedButton18, w.Edit1, w.SpeedButton1, w.SpeedButton2,
             w.SpeedButton3, w.SpeedButton4, w.SpeedButton6, w.CheckBox1, w.Image6, w.RxSpinEdit7,
             w.RxSpinEdit8, w.RxSpinEdit9, w.RxSpinEdit10, w.RxSpinEdit11, w.RxSpinEdit12}) {
        // An empty hint would match an empty name, so the hint must exist before the name is
        // compared with it.
        ASSERT_FALSE(control->toolTip().isEmpty());
        EXPECT_EQ(nameOf(control), control->toolTip());
    }
    // The port buttons read as what they do, not as "<" and ">".
    EXPECT_EQ(nameOf(w.SpeedButton17), QString::fromUtf8("Niższy numer"));
    // The command buttons must read as plain buttons.
    EXPECT_EQ(reader(w.SpeedButton3)->role(), QAccessible::Button);
}

TEST_F(ReaderNames, TheSwitchIsAToggleNamedByWhatItWillDo) {
    QAccessibleInterface* toggle = reader(form->RxSwitch1);
    ASSERT_NE(toggle, nullptr);
    EXPECT_EQ(toggle->role(), QAccessible::CheckBox);
    EXPECT_EQ(toggle->text(QAccessible::Name), QString::fromUtf8("Połącz z Tivrel-7"));
    EXPECT_TRUE(toggle->state().checkable);
    EXPECT_FALSE(toggle->state().checked);
    EXPECT_TRUE(toggle->state().focusable);

    // A reader's own press action connects as a click does, through the handler.
    QAccessibleActionInterface* actions = toggle->actionInterface();
    ASSERT_NE(actions, nullptr);
    // toggleAction and then pressAction each flip the switch, so the port opens and then closes
    // again.
    actions->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_TRUE(form->ComPort->isOpen());
    EXPECT_TRUE(toggle->state().checked);
    // Once connected, the name follows the tooltip and no longer offers to connect.
    EXPECT_EQ(toggle->text(QAccessible::Name), form->RxSwitch1->toolTip());
    EXPECT_NE(toggle->text(QAccessible::Name), QString::fromUtf8("Połącz z Tivrel-7"));
    actions->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_FALSE(form->ComPort->isOpen());
}

TEST_F(ReaderNames, ClockAndFileLabelsReadTheirCaptionAndWhatTheyShow) {
    TForm1& w = *form;
    // Label5's name is built from its caption and its shown text. Waiting until text is shown
    // keeps the comparison from passing on an empty label.
    ASSERT_TRUE(waitFor([&] { return !w.Label5->text().isEmpty(); }));
    EXPECT_EQ(nameOf(w.Label5), QString::fromUtf8("obecna godzina ") + w.Label5->text());
    EXPECT_EQ(nameOf(w.Label4), QString::fromUtf8("data ") + w.Label4->text());
    EXPECT_EQ(nameOf(w.Label3), QString::fromUtf8("dziś jest ") + w.Label3->text());
    EXPECT_EQ(nameOf(w.RxLabel1), QString::fromUtf8("Plik z konfiguracją *.*"));
    EXPECT_EQ(reader(w.Label5)->role(), QAccessible::Button);
}

TEST_F(ReaderNames, CoversAndDrawingsAreNotAnnounced) {
    TForm1& w = *form;
    for (QWidget* silent : std::initializer_list<QWidget*>{
             w.SpeedButton10, w.SpeedButton11, w.SpeedButton12, w.SpeedButton13, w.SpeedButton14,
             w.Panel2, w.Image3, w.Image5}) {
        QAccessibleInterface* face = reader(silent);
        ASSERT_NE(face, nullptr);
        // Each cover or drawing must be invisible to the reader, never take focus, and have no
        // name.
        EXPECT_TRUE(face->state().invisible);
        EXPECT_FALSE(face->state().focusable);
        EXPECT_EQ(face->text(QAccessible::Name), QString());
        EXPECT_EQ(silent->focusPolicy(), Qt::NoFocus);
    }
}

} // namespace
