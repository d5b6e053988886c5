// The serial port in the main window: the switch opens and closes it and sets the connected or
// the disconnected state of the controls; the port buttons choose its name beforehand.
#include "app/AppTexts.h"
#include "app/ControlGroups.h"
#include "app/Desktop.h"
#include "app/Text8.h"
#include "app/TivrelMainForm.h"
#include "app/WindowState.h"
#include "core/AppError.h"
#include "serial/ComPort.h"
#include "widgets/ClickLabel.h"
#include "widgets/SpinEdit.h"
#include "widgets/Switch.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>

void TForm1::RxSwitch1Click() {
    StopDeviceWatch();
    if (RxSwitch1->isOn()) {
        try {
            ComPort->open();
        } catch (const tivrel::AppError& error) {
            showError(error.what());
            return;
        }
        settleAfterOpen();
        setConnectedState();
    } else {
        if (ComPort->isOpen())
            ComPort->close();
        // The last frame came from a device no longer connected: a fetch must not use it.
        FrameValid = false;
        setDisconnectedState();
    }
}

void TForm1::settleAfterOpen() {
    // The line settles for 300 ms after the open, in pauses of 10 ms. No event is handled
    // meanwhile: what the device sends waits in the port and comes in one receive event after.
    for (int i = 0; i < 30; ++i)
        desktop_.pause(10);
}

void TForm1::setConnectedState() {
    tivrel::setAllEnabled(portControls(), false);
    GroupBox14->setEnabled(true);
    RxSwitch1->setToolTip(QString::fromUtf8(tivrel::kDisconnectHint));
    tivrel::setAllVisible(covers(), false);
    tivrel::setAllEnabled(settingsSpinEdits(), true);
    tivrel::setAllEnabled(clockLabels(), true);
    Image5->hide();
    Image6->show();
    CheckBox1->setEnabled(true);
    ConnectionStarted();
}

void TForm1::setDisconnectedState() {
    tivrel::setAllEnabled(portControls(), true);
    GroupBox14->setEnabled(false);
    RxSwitch1->setToolTip(QString::fromUtf8(tivrel::kConnectHint));
    tivrel::setAllVisible(covers(), true);
    tivrel::setAllEnabled(settingsSpinEdits(), false);
    // The next frame shows the readings anew; the outputs' pictures keep theirs under the cover.
    tivrel::setAllVisible(readingLabels(), false);
    Label10->hide();
    Image4->hide();
    tivrel::setAllEnabled(clockLabels(), false);
    Image5->show();
    Image6->hide();
    CheckBox1->setEnabled(false);
    ConnectionEnded();
}

void TForm1::SpeedButton18Click() {
    StopDeviceWatch();
    PortNumber = tivrel::nextPortNumber(PortNumber);
    selectPortFromNumber();
}

void TForm1::SpeedButton17Click() {
    StopDeviceWatch();
    PortNumber = tivrel::previousPortNumber(PortNumber);
    selectPortFromNumber();
}

void TForm1::selectPortFromNumber() {
    Edit1->setText(tivrel::text8(tivrel::portNameForNumber(PortNumber)));
    ComPort->setPortName(Edit1->text());
}
