/*
 * Checks the main window as it stands once shown: its fixed size and title, where each control
 * sits in its parent, the texts, tooltips, spin edit values and ranges, which widget is on top at
 * given points, the picture sizes and the pixel colours of the covered and uncovered reading area.
 * Each test gets a freshly created window from the fixture, shown and exposed in SetUp, so nothing
 * one test changes, such as hiding a panel, reaches another.
 */
#include "tests/support/window/WindowFixture.h"
#include "widgets/ClickLabel.h"
#include "widgets/SpinEdit.h"
#include "widgets/Switch.h"

#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

using tivrel::test::WindowFixture;

namespace {

// Tests that need only the window shown use this fixture, not WindowFixture directly.
class Layout : public WindowFixture {
protected:
    // The wait lets the window be laid out and drawn before positions and grabs are read; its
    // result is not checked here.
    void SetUp() override {
        create().show();
        (void)QTest::qWaitForWindowExposed(form.get());
    }
};

// Asking for 800x900 and still reading 345x620 shows the size is fixed; the title's first 25
// characters are "PH Controller Tivrel-7 - " and something must follow them.
TEST_F(Layout, TheWindowIsExactlyItsContentAndCannotBeResized) {
    EXPECT_EQ(form->size(), QSize(345, 620));
    form->resize(800, 900);
    EXPECT_EQ(form->size(), QSize(345, 620));
    EXPECT_EQ(form->windowTitle().left(25), QStringLiteral("PH Controller Tivrel-7 - "));
    EXPECT_GT(form->windowTitle().size(), 25);
}

// geometry() is in the parent's coordinates, so controls inside a group box or panel are placed
// relative to it, and stacked pairs such as SpeedButton3 and SpeedButton14, or Image6 and Image5,
// share one rectangle.
TEST_F(Layout, ControlsStandWhereTheyBelong) {
    TForm1& w = *form;
    struct Place {
        QWidget* control;
        QRect geometry;
    };
    for (const Place& p :
         {Place{w.Image3, {0, 115, 345, 505}},      Place{w.Image6, {276, 170, 32, 32}},
          Place{w.Image5, {276, 170, 32, 32}},      Place{w.SpeedButton17, {2, 25, 21, 21}},
          Place{w.SpeedButton18, {75, 25, 21, 21}}, Place{w.GroupBox14, {96, 0, 249, 108}},
          Place{w.RxSwitch1, {25, 64, 49, 29}},     Place{w.GroupBox1, {50, 203, 249, 137}},
          Place{w.RxSpinEdit9, {33, 381, 60, 28}},  Place{w.RxSpinEdit10, {255, 381, 60, 28}},
          Place{w.Panel1, {34, 466, 281, 105}},     Place{w.Panel2, {45, 202, 260, 143}},
          Place{w.CheckBox1, {248, 178, 17, 17}},   Place{w.Edit1, {24, 23, 49, 21}},
          Place{w.SpeedButton3, {152, 60, 89, 41}}, Place{w.SpeedButton14, {152, 60, 89, 41}},
          Place{w.SpeedButton4, {8, 60, 89, 41}},   Place{w.SpeedButton13, {8, 60, 89, 41}},
          Place{w.SpeedButton1, {8, 12, 41, 41}},   Place{w.SpeedButton10, {8, 12, 41, 41}},
          Place{w.SpeedButton2, {200, 12, 41, 41}}, Place{w.SpeedButton11, {200, 12, 41, 41}},
          Place{w.SpeedButton6, {104, 60, 41, 41}}, Place{w.SpeedButton12, {104, 60, 41, 41}},
          Place{w.Bevel2, {56, 27, 137, 25}},       Place{w.RxLabel1, {64, 33, 121, 13}},
          Place{w.Label2, {264, 361, 41, 20}},      Place{w.Image1, {185, 8, 65, 81}},
          Place{w.Image2, {1, 8, 65, 81}},          Place{w.Image4, {52, 95, 30, 17}},
          Place{w.RxSpinEdit7, {100, 6, 73, 29}},   Place{w.RxSpinEdit8, {196, 6, 73, 28}},
          Place{w.RxSpinEdit11, {172, 39, 73, 28}}, Place{w.RxSpinEdit12, {188, 72, 57, 28}}})
        EXPECT_EQ(p.control->geometry(), p.geometry) << p.control->metaObject()->className();
    // Only the top-left corner is checked for these labels; the chained conditional picks the
    // expected point for each, and Label327 takes the last branch.
    for (QLabel* label : {w.Label7, w.Label10, w.Label13, w.Label327})
        EXPECT_EQ(label->pos(), label == w.Label7    ? QPoint(60, 6)
                                : label == w.Label10 ? QPoint(106, 116)
                                : label == w.Label13 ? QPoint(8, 8)
                                                     : QPoint(58, 18));
}

// Texts are compared as UTF-8 so Polish letters match, and the trailing space of Label327's text
// is part of it; an empty hint means the control shows no tooltip.
TEST_F(Layout, TextsAndHintsAreTheProgramsOwn) {
    TForm1& w = *form;
    struct Text {
        QLabel* label;
        const char* text;
    };
    for (const Text& t : {Text{w.Label1, "BRI"},
                          Text{w.Label2, "CON"},
                          Text{w.Label327, "Plik z konfiguracją "},
                          Text{w.RxLabel1, "*.*"},
                          Text{w.Label7, "-,--"},
                          Text{w.Label10, "ALARM"},
                          Text{w.Label12, "--"},
                          Text{w.Label21, "PPM:"},
                          Text{w.Label22, "KH:"},
                          Text{w.Label18, "min"},
                          Text{w.Label20, "max"},
                          Text{w.Label15, "O"},
                          Text{w.Label16, "CO"},
                          Text{w.Label26, "2"},
                          Text{w.Label24, "("},
                          Text{w.Label25, ")"},
                          Text{w.Label13, "ZAKRES"},
                          Text{w.Label6, "-"},
                          Text{w.Label14, "PRÓG ALARMU"},
                          Text{w.Label19, "TWW (KH) WODY"}})
        EXPECT_EQ(t.label->text(), QString::fromUtf8(t.text));
    // The port field starts at COM1.
    EXPECT_EQ(w.Edit1->text(), QStringLiteral("COM1"));

    struct Hint {
        QWidget* control;
        const char* hint;
    };
    for (const Hint& h :
         {Hint{w.Label3, "dziś jest ..."},
          Hint{w.Label4, "data ..."},
          Hint{w.Label5, "obecna godzina ..."},
          Hint{w.Image6, "Pokaż folder z plikiem Excela"},
          Hint{w.SpeedButton17, "Niższy numer"},
          Hint{w.SpeedButton18, "Wyższy numer"},
          Hint{w.SpeedButton3, "Wyślij ustawienia do urządzenia Tivrel-7"},
          Hint{w.SpeedButton4, "Pobierz ustawienia z urządzenia Tivrel-7"},
          Hint{w.SpeedButton1, "Pobierz ustawienia z pliku"},
          Hint{w.SpeedButton2, "Zachowaj ustawienia do pliku"},
          Hint{w.SpeedButton6, "Przywróć ustawienia domyślne (fabryczne)"},
          Hint{w.RxSwitch1, "Połącz z Tivrel-7"},
          Hint{w.RxSpinEdit9, "Jasność podświetlenia LCD"},
          Hint{w.RxSpinEdit10, "Kontrast LCD"},
          Hint{w.RxSpinEdit7, "PH minimalne zakresu"},
          Hint{w.RxSpinEdit8, "PH maksymalne zakresu"},
          Hint{w.RxSpinEdit11, "Próg alarmu obliczany jako (PHmin-ALARM oraz PHmax+ALARM)"},
          Hint{w.RxSpinEdit12, "Twardość węglanowa wody TWW (KH)"},
          Hint{w.CheckBox1, "Zapisz do pliku Excela w formacie CSV"},
          Hint{w.Edit1, "Wybierz port do którego podłączony jest Tivrel-7"},
          Hint{w.RxLabel1, "/"},
          Hint{w.Image3, ""},
          Hint{w.SpeedButton14, ""},
          Hint{w.Panel2, ""}})
        EXPECT_EQ(h.control->toolTip(), QString::fromUtf8(h.hint));
}

// Texts use a comma as the decimal separator, e.g. "6,90" within 4.0 to 8.7; EXPECT_DOUBLE_EQ
// allows for values such as 8.7 not being exact in binary.
TEST_F(Layout, SpinEditsStartWithTheirValues) {
    TForm1& w = *form;
    struct Start {
        tivrel::SpinEdit* spin;
        const char* text;
        double minimum, maximum;
    };
    for (const Start& s :
         {Start{w.RxSpinEdit7, "6,90", 4.0, 8.7}, Start{w.RxSpinEdit8, "7,10", 4.1, 8.8},
          Start{w.RxSpinEdit11, "0,20", 0, 2.5}, Start{w.RxSpinEdit12, "0", 0, 20},
          Start{w.RxSpinEdit9, "100", 0, 100}, Start{w.RxSpinEdit10, "10", 0, 25}}) {
        EXPECT_EQ(s.spin->text(), QString::fromLatin1(s.text));
        EXPECT_DOUBLE_EQ(s.spin->minimum(), s.minimum);
        EXPECT_DOUBLE_EQ(s.spin->maximum(), s.maximum);
    }
}

// childAt gives the topmost child at a window point; (150, 250) lies inside Panel2's rectangle
// 45..304 by 202..344, over the reading area.
TEST_F(Layout, CoversLieAboveTheWorkingControlsAndTakeTheirClicks) {
    TForm1& w = *form;
    // At a point of the reading area the grey cover is what the mouse finds.
    EXPECT_EQ(w.childAt(QPoint(150, 250)), w.Panel2);
    // Over a working settings button the cover is on top of it.
    const QPoint sendCentre = w.GroupBox14->mapTo(&w, w.SpeedButton3->geometry().center());
    // SpeedButton3's centre in its group box is (196, 80), which is (292, 80) in the window, since
    // the group box starts at x 96; SpeedButton14 shares that rectangle, so finding it there shows
    // it lies above.
    EXPECT_EQ(w.childAt(sendCentre), w.SpeedButton14);
    // (290, 185) lies in the rectangle Image5 shares with Image6, so Image5 is the one on top.
    EXPECT_EQ(w.childAt(QPoint(290, 185)), w.Image5);
    // Windows of their own lie above the pictures: the check box over the device picture.
    EXPECT_EQ(w.childAt(QPoint(256, 186)), w.CheckBox1);
}

// The first click goes to whatever is topmost over the send button, the second straight to the
// button itself; neither may emit clicked.
TEST_F(Layout, AClickOnADisabledSettingsButtonDoesNothing) {
    TForm1& w = *form;
    int clicks = 0;
    QObject::connect(w.SpeedButton3, &QToolButton::clicked, [&] { ++clicks; });
    const QPoint sendCentre = w.GroupBox14->mapTo(&w, w.SpeedButton3->geometry().center());
    QTest::mouseClick(w.childAt(sendCentre), Qt::LeftButton);
    QTest::mouseClick(w.SpeedButton3, Qt::LeftButton);
    EXPECT_EQ(clicks, 0);
}

// These are the sizes of the loaded pictures, not of the labels: Image3's picture is 350x503
// inside a 345x505 label.
TEST_F(Layout, ThePicturesHaveTheirSizes) {
    TForm1& w = *form;
    EXPECT_EQ(w.Image3->pixmap().size(), QSize(350, 503));
    EXPECT_EQ(w.Image1->pixmap().size(), QSize(59, 80));
    EXPECT_EQ(w.Image2->pixmap().size(), QSize(59, 80));
    EXPECT_EQ(w.Image4->pixmap().size(), QSize(30, 16));
    EXPECT_EQ(w.Image6->pixmap().size(), QSize(32, 32));
}

// With the cover shown the reading area is grey 128; hiding Panel2 shows the light colour under
// it, sampled at (200, 300).
TEST_F(Layout, TheConnectedLookIsTheLightReadingArea) {
    TForm1& w = *form;
    QImage shot = w.grab().toImage();
    EXPECT_EQ(shot.pixelColor(150, 250), QColor(128, 128, 128));
    w.Panel2->hide();
    shot = w.grab().toImage();
    EXPECT_EQ(shot.pixelColor(200, 300), QColor(240, 251, 255));
}

} // namespace
