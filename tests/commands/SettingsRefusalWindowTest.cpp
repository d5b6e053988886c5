// Settings typed into the real window's spin edits that must not reach the device or a file,
// and a pH typed with a point that must: a pseudo-terminal as the device, the save dialog
// answered by the test, real files in the test's working folder.
#include "tests/support/Pty.h"
#include "tests/support/window/CommandWindow.h"
#include "widgets/ClickLabel.h"

#include <QFileInfo>
#include <QLineEdit>
#include <chrono>

using namespace std::chrono_literals;
using tivrel::SpinEdit;
using tivrel::test::CommandWindow;
using tivrel::test::Pty;
using tivrel::test::SpinTexts;

namespace {

const std::string kCommit(30, '1');

class SettingsRefusal : public CommandWindow {
protected:
    TForm1& connected() {
        TForm1& window = connectTo(pty.slavePath());
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        // What a refused command must leave as it found it.
        window.SettingsFields[5] = "5";
        window.SettingsFields[9] = "x";
        window.LastFrame[1] = "5,55";
        return window;
    }
    void expectFieldsAndFrameUntouched() {
        EXPECT_EQ(form->SettingsFields[5], "5");
        EXPECT_EQ(form->SettingsFields[9], "x");
        EXPECT_EQ(form->LastFrame[1], "5,55");
    }

    // Clicks into a spin edit, deletes what it shows and types, key by key; the focus stays.
    static void typeKeys(SpinEdit* spin, const QString& text) {
        spin->setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(spin->hasFocus());
        QTest::keyClick(spin, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(spin, Qt::Key_Delete);
        QTest::keyClicks(spin, text);
    }

    Pty pty;
};

struct RefusalCase {
    const char* name;
    SpinTexts typed; // pH minimum, pH maximum, margin, KH, brightness, contrast
    const char* sendRefusal;
    const char* saveRefusal;
};
void PrintTo(const RefusalCase& c, std::ostream* out) {
    *out << c.name;
}

const RefusalCase kRefusals[] = {
    {"TwoPoints",
     {"6..90", "7,10", "0,20", "0", "100", "10"},
     "Pole „PH minimalne zakresu” zawiera „6..90”, a to nie jest liczba.\r\n"
     "Ustawienia nie zostały wysłane.",
     "Pole „PH minimalne zakresu” zawiera „6..90”, a to nie jest liczba.\r\n"
     "Ustawienia nie zostały zapisane."},
    {"EmptyContrast",
     {"6,90", "7,10", "0,20", "0", "100", ""},
     "Pole „Kontrast LCD” jest puste.\r\nUstawienia nie zostały wysłane.",
     "Pole „Kontrast LCD” jest puste.\r\nUstawienia nie zostały zapisane."},
    {"InvertedRange",
     {"8,70", "7,10", "0,20", "0", "100", "10"},
     "Minimum zakresu pH (8,70) musi być mniejsze od maksimum (7,10).\r\n"
     "Ustawienia nie zostały wysłane.",
     "Minimum zakresu pH (8,70) musi być mniejsze od maksimum (7,10).\r\n"
     "Ustawienia nie zostały zapisane."},
    {"RangeInvertedOnceLimited",
     {"9,50", "8,5", "0,20", "0", "100", "10"},
     "Minimum zakresu pH (8,70) musi być mniejsze od maksimum (8,50).\r\n"
     "Ustawienia nie zostały wysłane.",
     "Minimum zakresu pH (8,70) musi być mniejsze od maksimum (8,50).\r\n"
     "Ustawienia nie zostały zapisane."},
};

class RefusedSettings : public SettingsRefusal,
                        public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(RefusedSettings, NeitherReachTheDeviceNorAFile) {
    const RefusalCase& c = GetParam();
    desktop.realPauses = false;
    connected();
    typeAll(c.typed);

    click(form->SpeedButton3);
    EXPECT_EQ(desktop.errors, QStringList{QString::fromUtf8(c.sendRefusal)});
    EXPECT_EQ(pty.readUntilQuiet(300ms), "");
    EXPECT_TRUE(desktop.pauses.empty());
    EXPECT_TRUE(form->SpeedButton3->isVisible());
    EXPECT_FALSE(form->SpeedButton14->isVisible());

    const QString file = pathIn(QStringLiteral("odwrocone.tvr"));
    desktop.saveAnswers << file;
    click(form->SpeedButton2);
    EXPECT_EQ(desktop.errors.size(), 2);
    EXPECT_EQ(desktop.errors.value(1), QString::fromUtf8(c.saveRefusal));
    // Refused before the dialog: the user is not asked for a file that would stay unwritten.
    EXPECT_TRUE(desktop.saveRequests.empty());
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_EQ(form->RxLabel1->text(), QStringLiteral("*.*"));
    expectFieldsAndFrameUntouched();
}

INSTANTIATE_TEST_SUITE_P(Typed, RefusedSettings, ::testing::ValuesIn(kRefusals),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(SettingsRefusal, APhTypedWithAPointGoesOutAsTyped) {
    desktop.realPauses = false;
    connected();
    typeKeys(form->RxSpinEdit7, QStringLiteral("6.95"));
    typeKeys(form->RxSpinEdit8, QStringLiteral("7.2"));
    ASSERT_TRUE(form->RxSpinEdit8->hasFocus()); // the send button takes no focus
    click(form->SpeedButton3);
    const std::string pass = "100010007020006095020000000000";
    EXPECT_EQ(pty.read(90, 3s), pass + pass + kCommit);
    EXPECT_TRUE(desktop.errors.isEmpty()) << desktop.errors.join(u'\n').toStdString();
    EXPECT_EQ(shown(form->RxSpinEdit7), QStringLiteral("6,95"));
    EXPECT_EQ(shown(form->RxSpinEdit8), QStringLiteral("7,20"));
}

TEST_F(SettingsRefusal, ATypoStillBeingTypedIsRefusedAndOneLeftByTabGoesBack) {
    desktop.realPauses = false;
    connected();
    typeKeys(form->RxSpinEdit7, QStringLiteral("6.5"));
    QTest::keyClick(form->RxSpinEdit7, Qt::Key_Tab); // leaving shows 6,50
    typeKeys(form->RxSpinEdit7, QStringLiteral("6..9"));

    click(form->SpeedButton3);
    EXPECT_EQ(desktop.errors,
              QStringList{QString::fromUtf8("Pole „PH minimalne zakresu” zawiera „6..9”, a to nie "
                                            "jest liczba.\r\nUstawienia nie zostały wysłane.")});
    EXPECT_EQ(pty.readUntilQuiet(300ms), "");
    EXPECT_EQ(shown(form->RxSpinEdit7), QStringLiteral("6..9"));

    // A Tab onto another control never turns the typo into the minimum, 4,00: the field goes
    // back to the value it showed last, and that value is what goes out.
    QTest::keyClick(form->RxSpinEdit7, Qt::Key_Tab);
    ASSERT_FALSE(form->RxSpinEdit7->hasFocus());
    EXPECT_EQ(shown(form->RxSpinEdit7), QStringLiteral("6,50"));
    click(form->SpeedButton3);
    const std::string pass = "100010007010006050020000000000";
    EXPECT_EQ(pty.read(90, 3s), pass + pass + kCommit);
    EXPECT_EQ(desktop.errors.size(), 1);
}

} // namespace
