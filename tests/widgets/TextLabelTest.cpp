// A TextLabel (and a ClickLabel, which is one) must size and draw its line exactly as QLabel
// does, pixel for pixel, whatever the font, alignment, state or room it is given: the window's
// looks must not change for the cheaper way of drawing.
#include "widgets/TextLabel.h"

#include "widgets/ClickLabel.h"

#include <QApplication>
#include <QImage>
#include <QTest>
#include <cctype>
#include <gtest/gtest.h>
#include <string>

namespace {

struct LineCase {
    const char* name;
    const char* text;
    int pixels;
    bool bold;
    Qt::Alignment alignment;
    bool enabled;
    int margin;
    QSize fixedSize; // empty: the label takes the size it asks for
};

const LineCase kCases[] = {
    {"time", "10:20:31", 13, true, Qt::AlignLeft | Qt::AlignVCenter, true, 0, {}},
    {"weekday", "Poniedziałek", 13, false, Qt::AlignHCenter | Qt::AlignTop, true, 0, {}},
    {"date disabled", "13.12.2026", 13, false, Qt::AlignLeft | Qt::AlignVCenter, false, 0, {}},
    {"reading", "7,04", 26, true, Qt::AlignLeft | Qt::AlignVCenter, true, 0, {}},
    {"units", "mg/l", 11, false, Qt::AlignLeft | Qt::AlignVCenter, true, 0, {}},
    {"right in room", "CON", 16, true, Qt::AlignRight | Qt::AlignBottom, true, 0, QSize(41, 20)},
    {"centred in room", "ppm", 11, false, Qt::AlignCenter, true, 0, QSize(37, 25)},
    {"too little room", "Przekroczenie", 16, true, Qt::AlignRight | Qt::AlignVCenter, true, 0,
     QSize(30, 12)},
    {"margin", "ALARM", 16, true, Qt::AlignLeft | Qt::AlignTop, true, 3, {}},
    {"polish letters", "Zażółć gęślą jaźń", 13, false, Qt::AlignLeft, true, 0, {}},
    {"spaces around (QLabel's own way)", " 7,0 ", 13, false, Qt::AlignRight, true, 0, {}},
    {"two lines (QLabel's own way)", "pH\n7,0", 13, false, Qt::AlignLeft, true, 0, {}},
    {"rich text (QLabel's own way)", "<b>7,0</b>", 13, false, Qt::AlignLeft, true, 0, {}},
    {"empty", "", 13, false, Qt::AlignLeft, true, 0, {}},
};

QFont panelLikeFont(int pixels, bool bold) {
    QFont font;
    font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

// Each label on a ground of its own, so that what it leaves undrawn shows as the ground.
QImage drawn(QLabel& label, const LineCase& line) {
    QWidget ground;
    ground.setAutoFillBackground(true);
    QPalette palette = ground.palette();
    palette.setColor(QPalette::Window, QColor(30, 90, 40));
    ground.setPalette(palette);
    label.setParent(&ground);
    label.setFont(panelLikeFont(line.pixels, line.bold));
    QPalette colours = label.palette();
    colours.setColor(QPalette::WindowText, QColor(250, 240, 90));
    colours.setColor(QPalette::Disabled, QPalette::WindowText, QColor(90, 90, 90));
    colours.setColor(QPalette::Disabled, QPalette::Text, QColor(120, 20, 20));
    label.setPalette(colours);
    label.setAlignment(line.alignment);
    label.setMargin(line.margin);
    label.setText(QString::fromUtf8(line.text));
    label.setEnabled(line.enabled);
    if (line.fixedSize.isEmpty())
        label.adjustSize();
    else
        label.resize(line.fixedSize);
    label.move(5, 5);
    ground.resize(label.width() + 10, label.height() + 10);
    QImage picture = ground.grab().toImage();
    label.setParent(nullptr);
    return picture;
}

class DrawnLikeQLabel : public ::testing::TestWithParam<LineCase> {};

TEST_P(DrawnLikeQLabel, SameSizesAndSamePixels) {
    const LineCase& line = GetParam();
    QLabel plain;
    tivrel::TextLabel text;
    const QImage expected = drawn(plain, line);
    const QImage actual = drawn(text, line);
    EXPECT_EQ(text.sizeHint(), plain.sizeHint());
    EXPECT_EQ(text.minimumSizeHint(), plain.minimumSizeHint());
    ASSERT_EQ(actual.size(), expected.size());
    EXPECT_TRUE(actual == expected) << "drawn differently from QLabel";
}

// A label that can take the focus is drawn by QLabel through its text document, in the
// document's colours; the clickable one must look the same while it has no focus.
TEST_P(DrawnLikeQLabel, AClickableOneLooksAsAFocusableQLabel) {
    const LineCase& line = GetParam();
    QLabel plain;
    plain.setFocusPolicy(Qt::TabFocus);
    tivrel::ClickLabel click;
    click.setFocusPolicy(Qt::TabFocus);
    const QImage expected = drawn(plain, line);
    const QImage actual = drawn(click, line);
    EXPECT_EQ(click.sizeHint(), plain.sizeHint());
    ASSERT_EQ(actual.size(), expected.size());
    EXPECT_TRUE(actual == expected) << "drawn differently from a focusable QLabel";
}

INSTANTIATE_TEST_SUITE_P(Lines, DrawnLikeQLabel, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<LineCase>& param) {
                             std::string name;
                             for (const char* c = param.param.name; *c; ++c)
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return name;
                         });

TEST(TextLabelChanges, ANewTextOrFontIsMeasuredAndDrawnAfresh) {
    const LineCase first = kCases[0];
    LineCase later = first;
    later.text = "10:20:32 i dłużej";
    later.pixels = 16;
    QLabel plain;
    tivrel::TextLabel text;
    (void)drawn(text, first); // lays out the first text and font
    const QImage expected = drawn(plain, later);
    const QImage actual = drawn(text, later);
    EXPECT_EQ(text.sizeHint(), plain.sizeHint());
    EXPECT_TRUE(actual == expected);
}

} // namespace
