// How the window reads on the desktop's palette: every text stands out from what lies under
// it, also on a dark desktop, the disconnected clock included, and the glyphs and the switch
// stand on the face the desktop gives them, not in boxes of their own colour.
#include "app/ReadableColour.h"
#include "tests/support/DeviceFrame.h"
#include "tests/support/window/ConnectedWindow.h"
#include "widgets/ClickLabel.h"
#include "widgets/SpinEdit.h"
#include "widgets/Switch.h"

#include <QApplication>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

using namespace tivrel::test;

namespace {

// The window's pixels under a control, as the screen shows them.
QImage shown(TForm1& form, QWidget* control) {
    const QRect area(control->mapTo(&form, QPoint(0, 0)), control->size());
    return form.grab(area).toImage().convertToFormat(QImage::Format_RGB32);
}

// The contrast of a control's text: its commonest colour is taken for the background, and the
// pixel that stands out most from it for the text.
double textContrast(const QImage& picture) {
    QHash<QRgb, int> counts;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            ++counts[picture.pixel(x, y)];
    QRgb background = 0;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            background = it.key();
        }
    double best = 1.0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        best = std::max(best, tivrel::contrastRatio(QColor(background), QColor(it.key())));
    return best;
}

const QColor kBeige(212, 208, 200); // the face the glyphs and the switch are drawn on

int pixelsOf(const QImage& picture, const QColor& colour) {
    int n = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            n += picture.pixel(x, y) == colour.rgb();
    return n;
}

QPalette darkPalette() {
    QPalette dark;
    const QColor face(53, 53, 53), field(35, 35, 35), light(230, 230, 230);
    for (auto group : {QPalette::Active, QPalette::Inactive}) {
        dark.setColor(group, QPalette::Window, face);
        dark.setColor(group, QPalette::WindowText, light);
        dark.setColor(group, QPalette::Base, field);
        dark.setColor(group, QPalette::AlternateBase, face);
        dark.setColor(group, QPalette::Text, light);
        dark.setColor(group, QPalette::Button, face);
        dark.setColor(group, QPalette::ButtonText, light);
    }
    dark.setColor(QPalette::Disabled, QPalette::WindowText, QColor(110, 110, 110));
    dark.setColor(QPalette::Disabled, QPalette::Text, QColor(110, 110, 110));
    dark.setColor(QPalette::Disabled, QPalette::Base, face);
    dark.setColor(QPalette::Disabled, QPalette::Button, face);
    return dark;
}

// A connected window showing a frame, on the desktop palette the test names.
class Looks : public ConnectedWindow, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        previous_ = QApplication::palette();
        if (GetParam())
            QApplication::setPalette(darkPalette());
        ConnectedWindow::SetUp();
        passStartUpLine();
        deliverFrame(DeviceFrame{});
    }
    void TearDown() override {
        ConnectedWindow::TearDown();
        QApplication::setPalette(previous_);
    }

private:
    QPalette previous_;
};

TEST_P(Looks, EveryTextStandsOutFromWhatLiesUnderIt) {
    TForm1& w = *form;
    for (QWidget* text : std::initializer_list<QWidget*>{
             w.RxSpinEdit7, w.RxSpinEdit8, w.RxSpinEdit9, w.RxSpinEdit10, w.RxSpinEdit11,
             w.RxSpinEdit12, w.Label7, w.Label8, w.Label11, w.Label18, w.Label21, w.Label327,
             w.RxLabel1})
        EXPECT_GE(textContrast(shown(w, text)), tivrel::kReadableContrast)
            << text->metaObject()->className() << " " << text->geometry().x() << ","
            << text->geometry().y();

    // The port field is readable while it can be used: disconnected.
    form->RxSwitch1->click();
    ASSERT_FALSE(form->ComPort->isOpen());
    EXPECT_GE(textContrast(shown(w, w.Edit1)), tivrel::kReadableContrast);
}

TEST_P(Looks, TheDisconnectedClockIsReadable) {
    form->RxSwitch1->click();
    ASSERT_FALSE(form->ComPort->isOpen());
    for (tivrel::ClickLabel* clock : {form->Label3, form->Label4, form->Label5}) {
        ASSERT_FALSE(clock->isEnabled());
        ASSERT_FALSE(clock->text().isEmpty());
        // Above the front panel's edge only: the window's face lies under most of the text.
        const QImage picture = shown(*form, clock);
        const QImage upper = picture.copy(0, 0, picture.width(), 115 - clock->y());
        EXPECT_GE(textContrast(upper), 3.0) << clock->text().toStdString();
    }
}

TEST_P(Looks, GlyphsAndTheSwitchStandOnTheirOwnFace) {
    TForm1& w = *form;
    for (QWidget* drawn :
         std::initializer_list<QWidget*>{w.SpeedButton1, w.SpeedButton2, w.SpeedButton3,
                                         w.SpeedButton4, w.SpeedButton6, w.RxSwitch1})
        EXPECT_EQ(pixelsOf(shown(w, drawn), kBeige), 0) << drawn->geometry().x();
    // The switch shows the window's face around its picture.
    const QImage toggle = shown(w, w.RxSwitch1);
    EXPECT_EQ(QColor(toggle.pixel(5, 2)), QColor(180, 180, 180));
}

INSTANTIATE_TEST_SUITE_P(Palettes, Looks, ::testing::Bool(),
                         [](const auto& palette) { return palette.param ? "Dark" : "Light"; });

} // namespace
