// The main window for a keyboard and a screen reader: which controls take the focus and in
// what order Tab reaches them, and the names a screen reader reads for them.
#include "app/ControlGroups.h"
#include "app/TivrelMainForm.h"
#include "widgets/Accessibility.h"
#include "widgets/ClickLabel.h"
#include "widgets/SpinEdit.h"
#include "widgets/Switch.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace {

// The pictures that tell the reader something, named in the words of the reading area.
constexpr const char* kCo2OutputName = "Wyjście CO2 włączone";
constexpr const char* kO2OutputName = "Wyjście O2 włączone";
constexpr const char* kLinkSymbolName = "Odczyt z urządzenia";
constexpr const char* kSettingsFileName = "Plik z konfiguracją";

} // namespace

void TForm1::setUpKeyboardAndReaders() {
    // A command button takes the focus from Tab only: a click on it must leave the focus in the
    // spin edit whose typed text the command reads.
    for (QToolButton* button : {SpeedButton17, SpeedButton18, SpeedButton1, SpeedButton2,
                                SpeedButton4, SpeedButton6, SpeedButton3})
        button->setFocusPolicy(Qt::TabFocus);
    for (tivrel::ClickLabel* label : {Label4, Label3, Label5, RxLabel1, Image6})
        label->setFocusPolicy(Qt::TabFocus);

    // Top to bottom, and left to right within a row, as the eye reads the device's panel.
    const QList<QWidget*> order{
        SpeedButton17, Edit1,        SpeedButton18, RxSwitch1,    SpeedButton1, RxLabel1,
        SpeedButton2,  SpeedButton4, SpeedButton6,  SpeedButton3, Label4,       Label3,
        Label5,        CheckBox1,    Image6,        RxSpinEdit9,  RxSpinEdit10, RxSpinEdit7,
        RxSpinEdit8,   RxSpinEdit11, RxSpinEdit12};
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);

    // A control with a hint is named by it. The switch and the clickable labels name
    // themselves from their hint as it stands, which the connection and the clock change.
    for (QWidget* control : order)
        if (!qobject_cast<tivrel::Switch*>(control) && !qobject_cast<tivrel::ClickLabel*>(control))
            control->setAccessibleName(control->toolTip());
    RxLabel1->setAccessibleName(QString::fromUtf8(kSettingsFileName));
    Image1->setAccessibleName(QString::fromUtf8(kCo2OutputName));
    Image2->setAccessibleName(QString::fromUtf8(kO2OutputName));
    Image4->setAccessibleName(QString::fromUtf8(kLinkSymbolName));

    // What is only drawn, the covers above all, is not read out: a reader would otherwise
    // announce five nameless buttons that do nothing.
    for (QWidget* cover : covers())
        tivrel::markNotAnnounced(cover);
    for (QWidget* drawing : std::initializer_list<QWidget*>{Image3, Image5, Bevel2})
        tivrel::markNotAnnounced(drawing);
}
