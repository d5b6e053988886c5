// Building the main window's controls: each with its place, texts, hints, fonts and pictures,
// the layout starting in the disconnected state, and the groups of controls that change together.
#include "app/AppTexts.h"
#include "app/ControlGroups.h"
#include "app/PortField.h"
#include "app/ReadableColour.h"
#include "app/TivrelMainForm.h"
#include "resources/Pictures.h"
#include "widgets/Accessibility.h"
#include "widgets/ClickLabel.h"
#include "widgets/SpinEdit.h"
#include "widgets/Switch.h"
#include "widgets/TextLabel.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <utility>

using tivrel::ClickLabel;
using tivrel::SpinEdit;

namespace {

const QColor kSilver(192, 192, 192);
const QColor kGrey(128, 128, 128);
const QColor kTeal(0, 128, 128);
const QColor kBlack(0, 0, 0);
const QColor kWindowBackground(180, 180, 180); // the active window border's colour
const QColor kReadingArea(240, 251, 255);
const QColor kDesktopBackground(0, 0, 0);
// The disconnected clock: dimmer than a reading, yet 3.3:1 on the window's face, where the
// desktop's disabled grey would all but vanish. It is what the program starts with.
const QColor kDisabledClock(90, 90, 90);

// The desktop's own colours, every one set, so that none comes from the window's silver.
QPalette desktopColours() {
    const QPalette desktop = QApplication::palette();
    QPalette palette;
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        for (int role = 0; role < QPalette::NColorRoles; ++role)
            palette.setBrush(group, QPalette::ColorRole(role),
                             desktop.brush(group, QPalette::ColorRole(role)));
    return palette;
}

// The desktop's window-text colour, as it reads on a background the window fixes.
QColor windowTextOn(const QColor& background) {
    return tivrel::readableOn(background, QApplication::palette().color(QPalette::WindowText));
}

// "MS Sans Serif" and "Arial" stand for the installed metric-compatible sans-serif fonts.
QFont panelFont(int pixels, bool bold) {
    QFont font;
    font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

// Enabled controls show their colour; disabled ones keep the platform's disabled look.
void setTextColour(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    for (auto group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::WindowText, colour);
        palette.setColor(group, QPalette::ButtonText, colour);
        palette.setColor(group, QPalette::Text, colour);
    }
    widget->setPalette(palette);
}

void setBackground(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

// Labels are TextLabels: those whose one line changes with each frame or second are measured
// and drawn once per change instead of three times.
template <typename Label = tivrel::TextLabel>
Label* makeLabel(QWidget* parent, int left, int top, const char* text, const QFont& font,
                 const QColor& colour) {
    auto* label = new Label(parent);
    label->setFont(font);
    setTextColour(label, colour);
    label->move(left, top);
    TForm1::setLabelText(label, QString::fromUtf8(text));
    return label;
}

// The picture is handed over whole: its pixmap takes over its pixels instead of copying them.
template <typename Label = QLabel>
Label* makePicture(QWidget* parent, QRect geometry, QImage picture) {
    auto* label = new Label(parent);
    label->setGeometry(geometry);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setPixmap(QPixmap::fromImage(std::move(picture)));
    return label;
}

QToolButton* makeSpeedButton(QWidget* parent, QRect geometry, const QImage& glyph,
                             const char* hint = nullptr, bool handCursor = false) {
    auto* button = new QToolButton(parent);
    // A button without a hint is a cover, there only to be seen: a reader leaves it out.
    if (!hint)
        tivrel::markNotAnnounced(button);
    button->setGeometry(geometry);
    button->setFocusPolicy(Qt::NoFocus);
    if (!glyph.isNull()) {
        QIcon icon;
        const QPixmap pixmap =
            QPixmap::fromImage(tivrel::pictures::withBottomLeftTransparent(glyph));
        icon.addPixmap(pixmap, QIcon::Normal);
        icon.addPixmap(pixmap, QIcon::Disabled); // covers show their grey picture as drawn
        button->setIcon(icon);
        button->setIconSize(glyph.size());
    }
    if (hint)
        button->setToolTip(QString::fromUtf8(hint));
    if (handCursor)
        button->setCursor(Qt::PointingHandCursor);
    return button;
}

SpinEdit* makeSpinEdit(QWidget* parent, QRect geometry, SpinEdit::Kind kind, double minimum,
                       double maximum, double step, double start, const char* hint) {
    auto* spin = new SpinEdit(kind, minimum, maximum, step, start, parent);
    spin->setGeometry(geometry);
    spin->setFont(panelFont(16, true));
    setTextColour(spin, kBlack);
    // Black figures need a light field: a dark desktop's field would swallow them.
    if (tivrel::contrastRatio(kBlack, spin->palette().color(QPalette::Base)) <
        tivrel::kReadableContrast) {
        QPalette palette = spin->palette();
        for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            palette.setColor(group, QPalette::Base, Qt::white);
        spin->setPalette(palette);
    }
    spin->setToolTip(QString::fromUtf8(hint));
    return spin;
}

// A group box without caption: an etched frame around its children.
QFrame* makeGroupBox(QWidget* parent, QRect geometry) {
    auto* box = new QFrame(parent);
    box->setFrameStyle(QFrame::Box | QFrame::Sunken);
    box->setGeometry(geometry);
    return box;
}

QFrame* makePanel(QWidget* parent, QRect geometry, const QColor& colour) {
    auto* panel = new QFrame(parent);
    panel->setFrameShape(QFrame::NoFrame);
    panel->setGeometry(geometry);
    setBackground(panel, colour);
    return panel;
}

} // namespace

void TForm1::setUpWindow() {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QString::fromUtf8(tivrel::kWindowCaption));
    setWindowIcon(QPixmap::fromImage(tivrel::pictures::programIcon()));
    setFont(panelFont(11, false));
    setTextColour(this, kSilver);
    setBackground(this, kWindowBackground);
    // The window always encloses its controls exactly; no other size can be asked for.
    setFixedSize(345, 620);
    move(1216, 136);
}

void TForm1::setLabelText(QLabel* label, const QString& text) {
    // Most readings repeat from frame to frame: a text that stays needs no new layout.
    if (label->text() == text)
        return;
    label->setText(text);
    if (!label->property("fixedSize").toBool())
        label->adjustSize();
}

void TForm1::createControls() {
    // Before the first control: a reader's view of each is made when it is first asked for.
    tivrel::installWidgetAccessibility();
    createWindowControls();
    createSettingsCommands();
    createReadingArea();
    createSettingsPanel();
    // The layout itself is the disconnected state, except that "ALARM" shows under the cover.
    tivrel::setAllVisible(readingLabels(), false);
    Image4->hide();
    tivrel::setAllVisible(outputPictures(), false);
    GroupBox14->setEnabled(false);
    tivrel::setAllEnabled(settingsSpinEdits(), false);
    tivrel::setAllEnabled(clockLabels(), false);
    Image6->hide();
    CheckBox1->setEnabled(false);
    setUpKeyboardAndReaders();
}

void TForm1::createWindowControls() {
    namespace pictures = tivrel::pictures;
    // Pictures, labels and speed buttons lie below the controls that are windows of their own;
    // within each kind the later one is drawn above.
    Image3 = makePicture(this, QRect(0, 115, 345, 505), pictures::frontPanel());
    Label3 = makeLabel<ClickLabel>(this, 92, 106, "", panelFont(13, false), kGrey);
    Label3->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Label4 = makeLabel<ClickLabel>(this, 24, 106, "", panelFont(13, false), kGrey);
    Label5 = makeLabel<ClickLabel>(this, 265, 106, "", panelFont(13, true), kGrey);
    for (ClickLabel* clock : clockLabels()) {
        clock->setCursor(Qt::PointingHandCursor);
        QPalette palette = clock->palette();
        // A disabled label draws its text in the field-text colour, not its own.
        for (auto role : {QPalette::WindowText, QPalette::Text})
            palette.setColor(QPalette::Disabled, role, kDisabledClock);
        clock->setPalette(palette);
    }
    Label3->setToolTip(QString::fromUtf8("dziś jest ..."));
    Label4->setToolTip(QString::fromUtf8("data ..."));
    Label5->setToolTip(QString::fromUtf8("obecna godzina ..."));

    Label1 = makeLabel(this, 46, 361, "BRI", panelFont(16, true), kSilver);
    setBackground(Label1, Qt::black);
    Label2 = makeLabel(this, 264, 361, "CON", panelFont(16, true), kSilver);
    setBackground(Label2, Qt::black);
    Label2->setProperty("fixedSize", true);
    Label2->setGeometry(264, 361, 41, 20);

    Image6 = makePicture<ClickLabel>(this, QRect(276, 170, 32, 32), pictures::spreadsheet());
    Image6->setCursor(Qt::PointingHandCursor);
    Image6->setToolTip(QString::fromUtf8("Pokaż folder z plikiem Excela"));
    Image5 = makePicture(this, QRect(276, 170, 32, 32), pictures::spreadsheetGrey());

    const QFont boldSmall = panelFont(11, true);
    SpeedButton17 = makeSpeedButton(this, QRect(2, 25, 21, 21), QImage(), "Niższy numer");
    SpeedButton17->setText(QStringLiteral("<"));
    SpeedButton18 = makeSpeedButton(this, QRect(75, 25, 21, 21), QImage(), "Wyższy numer");
    SpeedButton18->setText(QStringLiteral(">"));
    // The port buttons and field draw on the faces the desktop gives them, in its colours.
    for (QToolButton* button : {SpeedButton17, SpeedButton18}) {
        button->setFont(boldSmall);
        button->setPalette(desktopColours());
    }

    GroupBox14 = makeGroupBox(this, QRect(96, 0, 249, 108));
    GroupBox14->setFont(boldSmall);
    setTextColour(GroupBox14, windowTextOn(kWindowBackground));

    RxSwitch1 = new tivrel::Switch(pictures::withBottomLeftTransparent(pictures::switchOff()),
                                   pictures::withBottomLeftTransparent(pictures::switchOn()), this);
    RxSwitch1->setGeometry(25, 64, 49, 29);
    RxSwitch1->setCursor(Qt::PointingHandCursor);
    RxSwitch1->setToolTip(QString::fromUtf8(tivrel::kConnectHint));

    GroupBox1 = makeGroupBox(this, QRect(50, 203, 249, 137));
    setBackground(GroupBox1, kReadingArea);

    RxSpinEdit9 = makeSpinEdit(this, QRect(33, 381, 60, 28), SpinEdit::Kind::WholeNumber, 0, 100, 1,
                               100, "Jasność podświetlenia LCD");
    RxSpinEdit10 = makeSpinEdit(this, QRect(255, 381, 60, 28), SpinEdit::Kind::WholeNumber, 0, 25,
                                1, 10, "Kontrast LCD");
    Panel1 = makePanel(this, QRect(34, 466, 281, 105), kDesktopBackground);
    Panel2 = makePanel(this, QRect(45, 202, 260, 143), kGrey);

    CheckBox1 = new QCheckBox(this);
    CheckBox1->setGeometry(248, 178, 17, 17);
    setBackground(CheckBox1, Qt::black);
    CheckBox1->setCursor(Qt::PointingHandCursor);
    CheckBox1->setToolTip(QString::fromUtf8("Zapisz do pliku Excela w formacie CSV"));

    Edit1 = new tivrel::PortField(QStringLiteral("COM1"), this);
    Edit1->setGeometry(24, 23, 49, 21);
    Edit1->setReadOnly(true);
    Edit1->setFont(boldSmall);
    Edit1->setPalette(desktopColours());
    Edit1->setToolTip(QString::fromUtf8("Wybierz port do którego podłączony jest Tivrel-7"));
}

void TForm1::createSettingsCommands() {
    namespace pictures = tivrel::pictures;
    QWidget* group = GroupBox14;
    SpeedButton3 = makeSpeedButton(group, QRect(152, 60, 89, 41), pictures::sendGlyph(),
                                   "Wyślij ustawienia do urządzenia Tivrel-7", true);
    SpeedButton4 = makeSpeedButton(group, QRect(8, 60, 89, 41), pictures::fetchGlyph(),
                                   "Pobierz ustawienia z urządzenia Tivrel-7", true);
    SpeedButton1 = makeSpeedButton(group, QRect(8, 12, 41, 41), pictures::loadGlyph(),
                                   "Pobierz ustawienia z pliku", true);
    SpeedButton2 = makeSpeedButton(group, QRect(200, 12, 41, 41), pictures::saveGlyph(),
                                   "Zachowaj ustawienia do pliku", true);
    SpeedButton10 = makeSpeedButton(group, QRect(8, 12, 41, 41), pictures::loadGlyphGrey());
    SpeedButton11 = makeSpeedButton(group, QRect(200, 12, 41, 41), pictures::saveGlyphGrey());
    SpeedButton13 = makeSpeedButton(group, QRect(8, 60, 89, 41), pictures::fetchGlyphGrey());
    SpeedButton14 = makeSpeedButton(group, QRect(152, 60, 89, 41), pictures::sendGlyphGrey());

    Bevel2 = new QFrame(group);
    Bevel2->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Bevel2->setGeometry(56, 27, 137, 25);
    Bevel2->setAttribute(Qt::WA_TransparentForMouseEvents);

    const QColor text = windowTextOn(kWindowBackground);
    Label327 = makeLabel(group, 58, 18, "Plik z konfiguracją ", panelFont(11, false), text);
    RxLabel1 = makeLabel<ClickLabel>(group, 64, 33, "*.*", panelFont(11, true), text);
    RxLabel1->setProperty("fixedSize", true);
    RxLabel1->setGeometry(64, 33, 121, 13);
    RxLabel1->setWordWrap(true);
    RxLabel1->setCursor(Qt::PointingHandCursor);
    RxLabel1->setToolTip(QStringLiteral("/")); // the root until a settings dialog names a folder

    SpeedButton6 = makeSpeedButton(group, QRect(104, 60, 41, 41), pictures::resetGlyph(),
                                   "Przywróć ustawienia domyślne (fabryczne)", true);
    SpeedButton12 = makeSpeedButton(group, QRect(104, 60, 41, 41), pictures::resetGlyphGrey());
}

void TForm1::createReadingArea() {
    namespace pictures = tivrel::pictures;
    QWidget* area = GroupBox1;
    const QFont reading = panelFont(19, true);
    const QColor text = windowTextOn(kReadingArea);
    Label24 = makeLabel(area, 58, 108, "(", reading, text);
    Label7 = makeLabel(area, 60, 6, "-,--", panelFont(64, true), text);
    Label8 = makeLabel(area, 8, 110, "-,--", reading, text);
    Label9 = makeLabel(area, 201, 110, "-,--", reading, text);
    Label10 = makeLabel(area, 106, 116, "ALARM", panelFont(11, true), kGrey);
    Label11 = makeLabel(area, 136, 70, "-,--", reading, text);
    Label12 = makeLabel(area, 136, 90, "--", reading, text);
    Image1 = makePicture(area, QRect(185, 8, 65, 81), pictures::co2Output());
    Image2 = makePicture(area, QRect(1, 8, 65, 81), pictures::o2Output());
    Label15 = makeLabel(area, 17, 65, "O", reading, kTeal);
    Label18 = makeLabel(area, 8, 90, "min", reading, text);
    Label20 = makeLabel(area, 200, 90, "max", reading, text);
    Label21 = makeLabel(area, 72, 70, "PPM:", reading, text);
    Label22 = makeLabel(area, 87, 90, "KH:", reading, text);
    Image4 = makePicture(area, QRect(52, 95, 30, 17), pictures::linkSymbol());
    Label17 = makeLabel(area, 64, 110, "-,--", reading, text);
    Label23 = makeLabel(area, 145, 110, "-,--", reading, text);
    Label25 = makeLabel(area, 184, 108, ")", reading, text);
    Label26 = makeLabel(area, 32, 75, "2", panelFont(13, true), kTeal);
    Label27 = makeLabel(area, 227, 76, "2", panelFont(13, true), kGrey);
    Label16 = makeLabel(area, 198, 65, "CO", reading, kGrey);
}

void TForm1::createSettingsPanel() {
    QWidget* panel = Panel1;
    const QFont caption = panelFont(19, true);
    Label13 = makeLabel(panel, 8, 8, "ZAKRES", caption, kSilver);
    Label6 = makeLabel(panel, 180, 3, "-", panelFont(23, true), kSilver);
    Label14 = makeLabel(panel, 8, 42, "PRÓG ALARMU", caption, kSilver);
    Label19 = makeLabel(panel, 8, 73, "TWW (KH) WODY", caption, kSilver);
    using Kind = SpinEdit::Kind;
    RxSpinEdit7 = makeSpinEdit(panel, QRect(100, 6, 73, 29), Kind::TwoDecimals, 4.0, 8.7, 0.01, 6.9,
                               "PH minimalne zakresu");
    RxSpinEdit8 = makeSpinEdit(panel, QRect(196, 6, 73, 28), Kind::TwoDecimals, 4.1, 8.8, 0.01, 7.1,
                               "PH maksymalne zakresu");
    RxSpinEdit11 = makeSpinEdit(panel, QRect(172, 39, 73, 28), Kind::TwoDecimals, 0, 2.5, 0.01, 0.2,
                                "Próg alarmu obliczany jako (PHmin-ALARM oraz PHmax+ALARM)");
    RxSpinEdit12 = makeSpinEdit(panel, QRect(188, 72, 57, 28), Kind::WholeNumber, 0, 20, 1, 0,
                                "Twardość węglanowa wody TWW (KH)");
}

std::array<QWidget*, 3> TForm1::portControls() const {
    return {Edit1, SpeedButton17, SpeedButton18};
}

std::array<QWidget*, 6> TForm1::covers() const {
    return {SpeedButton10, SpeedButton11, SpeedButton12, SpeedButton13, SpeedButton14, Panel2};
}

std::array<ClickLabel*, 3> TForm1::clockLabels() const {
    return {Label3, Label4, Label5};
}

std::array<QLabel*, 7> TForm1::readingLabels() const {
    return {Label7, Label8, Label9, Label11, Label12, Label17, Label23};
}

std::array<QLabel*, 2> TForm1::outputPictures() const {
    return {Image1, Image2};
}

std::array<SpinEdit*, 6> TForm1::settingsSpinEdits() const {
    return {RxSpinEdit7, RxSpinEdit8, RxSpinEdit9, RxSpinEdit10, RxSpinEdit11, RxSpinEdit12};
}
