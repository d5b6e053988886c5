#include "widgets/SpinEdit.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>
#include <optional>

using tivrel::SpinEdit;

namespace {

struct FormatCase {
    double value;
    bool twoDecimals;
    const char* text;
};

class SpinValueText : public ::testing::TestWithParam<FormatCase> {};

TEST_P(SpinValueText, ShowsTheValueAsTheFieldDoes) {
    const FormatCase& c = GetParam();
    EXPECT_EQ(tivrel::formatSpinValue(c.value, c.twoDecimals), c.text) << c.value;
}

INSTANTIATE_TEST_SUITE_P(
    Values, SpinValueText,
    ::testing::Values(FormatCase{6.9, true, "6,90"}, FormatCase{0.05, true, "0,05"},
                      FormatCase{6.125, true, "6,13"}, // a half goes away from zero
                      FormatCase{1.005, true, "1,01"}, // as typed, not as stored in binary
                      FormatCase{6.0 + 5.0 / 100, true, "6,05"}, FormatCase{6.999, true, "7,00"},
                      FormatCase{9.995, true, "10,00"}, FormatCase{0.0, true, "0,00"},
                      FormatCase{2.5, true, "2,50"}, FormatCase{-0.001, true, "0,00"},
                      FormatCase{100.0, false, "100"},
                      FormatCase{2.5, false, "2"}, // a half goes to the even number
                      FormatCase{3.5, false, "4"}, FormatCase{12.4, false, "12"},
                      FormatCase{0.0, false, "0"}),
    [](const auto& param) { return "Case" + std::to_string(param.index); });

class SpinEditField : public ::testing::Test {
protected:
    SpinEdit phMinimum{SpinEdit::Kind::TwoDecimals, 4.0, 8.7, 0.01, 6.9};
    SpinEdit kh{SpinEdit::Kind::WholeNumber, 0, 20, 1, 0};

    void type(SpinEdit& spin, const QString& text) { spin.findChild<QLineEdit*>()->setText(text); }
    QString shown(SpinEdit& spin) { return spin.findChild<QLineEdit*>()->text(); }
};

TEST_F(SpinEditField, StartsWithItsValueShown) {
    EXPECT_EQ(shown(phMinimum), QStringLiteral("6,90"));
    EXPECT_DOUBLE_EQ(phMinimum.value(), 6.9);
    EXPECT_EQ(shown(kh), QStringLiteral("0"));
}

TEST_F(SpinEditField, ValuesSetAreLimitedToTheRange) {
    phMinimum.setValue(9.5);
    EXPECT_EQ(shown(phMinimum), QStringLiteral("8,70"));
    phMinimum.setValue(-3);
    EXPECT_EQ(shown(phMinimum), QStringLiteral("4,00"));
    kh.setValue(30);
    EXPECT_EQ(shown(kh), QStringLiteral("20"));
}

TEST_F(SpinEditField, TypedTextIsReadAsItStands) {
    type(phMinimum, QStringLiteral("9,50"));
    EXPECT_DOUBLE_EQ(phMinimum.value(), 9.5);
    type(phMinimum, QStringLiteral("6,999"));
    EXPECT_DOUBLE_EQ(phMinimum.value(), 6.999);
}

struct TypedCase {
    const char* typed;
    std::optional<double> number; // nothing: the text is no number
};

// A point reads as the decimal comma, as a keypad or an English keyboard types it; a text that
// is still no number is told apart, so that it never passes for the range's minimum.
TEST_F(SpinEditField, ReadsAPointOrACommaAsTheDecimalSeparator) {
    const TypedCase cases[] = {
        {"6.90", 6.9},
        {"6,90", 6.9},
        {"7.", 7.0},
        {".5", 0.5},
        {" 6.05 ", 6.05},
        {"-1.5", -1.5},
        {"6.9e0", 6.9},
        {"6..90", std::nullopt},
        {"6,9.0", std::nullopt},
        {"6.9.0", std::nullopt},
        {"abc", std::nullopt},
        {"", std::nullopt},
        {".", std::nullopt},
        {"6 90", std::nullopt},
    };
    for (const TypedCase& c : cases) {
        type(phMinimum, QString::fromUtf8(c.typed));
        EXPECT_EQ(tivrel::readSpinText(c.typed), c.number) << '"' << c.typed << '"';
        EXPECT_EQ(phMinimum.holdsNumber(), c.number.has_value()) << '"' << c.typed << '"';
        // A text that is no number reads as the value the field showed last, 6,90 here.
        EXPECT_DOUBLE_EQ(phMinimum.value(), c.number.value_or(6.9)) << '"' << c.typed << '"';
    }
}

TEST_F(SpinEditField, LimitedValueRoundsAndLimitsWhatWasTyped) {
    type(phMinimum, QStringLiteral("9,50"));
    EXPECT_DOUBLE_EQ(phMinimum.limitedValue(), 8.7);
    EXPECT_EQ(shown(phMinimum), QStringLiteral("8,70"));
    type(phMinimum, QStringLiteral("6,999"));
    EXPECT_DOUBLE_EQ(phMinimum.limitedValue(), 7.0);
    EXPECT_EQ(shown(phMinimum), QStringLiteral("7,00"));
}

// A window with a spin edit and another field to move the focus to, as the user does it.
class SpinEditTyping : public ::testing::Test {
protected:
    void SetUp() override {
        other->move(0, 40);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // Clicks into the field, deletes what it shows and types anew.
    void typeInto(const QString& text) {
        spin->setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(spin->hasFocus());
        QTest::keyClick(spin, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(spin, Qt::Key_Delete);
        QTest::keyClicks(spin, text);
    }
    void leave() {
        other->setFocus(Qt::TabFocusReason);
        ASSERT_FALSE(spin->hasFocus());
    }
    QString shown() const { return spin->findChild<QLineEdit*>()->text(); }

    QWidget window;
    SpinEdit* spin = new SpinEdit(SpinEdit::Kind::TwoDecimals, 4.0, 8.7, 0.01, 6.9, &window);
    QLineEdit* other = new QLineEdit(&window);
};

struct LeaveCase {
    const char* name;
    const char* typed;
    const char* shownAfter;
};

TEST_F(SpinEditTyping, LeavingTheFieldShowsWhatWasTypedLimitedOrTheLastValueShown) {
    const LeaveCase cases[] = {
        {"point", "6.95", "6,95"},
        {"comma", "7,05", "7,05"},
        {"above the range", "9.5", "8,70"},
        {"below the range", "3,5", "4,00"},
        {"more decimals", "6.125", "6,13"},
        // Not the minimum: the field goes back to what it showed before, 6,13.
        {"two points", "6..90", "6,13"},
        {"letters", "abc", "6,13"},
        {"nothing", "", "6,13"},
    };
    for (const LeaveCase& c : cases) {
        typeInto(QString::fromUtf8(c.typed));
        EXPECT_EQ(shown(), QString::fromUtf8(c.typed)) << c.name;
        leave();
        EXPECT_EQ(shown(), QString::fromUtf8(c.shownAfter)) << c.name;
    }
}

TEST_F(SpinEditTyping, AStepIsTheLastValueShownThatATypoGoesBackTo) {
    spin->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(spin, Qt::Key_Up);
    EXPECT_EQ(shown(), QStringLiteral("6,91"));
    typeInto(QStringLiteral("6,9x"));
    EXPECT_FALSE(spin->holdsNumber());
    // An arrow key steps from the value shown, not from the minimum.
    QTest::keyClick(spin, Qt::Key_Up);
    EXPECT_EQ(shown(), QStringLiteral("6,92"));
    typeInto(QStringLiteral("x"));
    leave();
    EXPECT_EQ(shown(), QStringLiteral("6,92"));
    EXPECT_TRUE(spin->holdsNumber());
}

TEST_F(SpinEditField, StepsStayInsideTheRange) {
    phMinimum.stepBy(1);
    EXPECT_EQ(shown(phMinimum), QStringLiteral("6,91"));
    phMinimum.setValue(8.7);
    phMinimum.stepBy(1);
    EXPECT_EQ(shown(phMinimum), QStringLiteral("8,70"));
    kh.stepBy(-1);
    EXPECT_EQ(shown(kh), QStringLiteral("0"));
    kh.stepBy(5);
    EXPECT_EQ(shown(kh), QStringLiteral("5"));
}

TEST_F(SpinEditField, ArrowKeysStep) {
    QTest::keyClick(&kh, Qt::Key_Up);
    QTest::keyClick(&kh, Qt::Key_Up);
    EXPECT_EQ(shown(kh), QStringLiteral("2"));
    QTest::keyClick(&kh, Qt::Key_Down);
    EXPECT_EQ(shown(kh), QStringLiteral("1"));
}

} // namespace
