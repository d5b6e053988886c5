// The connection's watch in the main window: a device that vanishes is shown as disconnected,
// told once, and connected again by itself when it is back at the same path; readings that stop
// while connected are shown stale until the next valid frame. Nothing here raises a message
// box: the user hears of both through desktop notifications, which never pile up on the screen.
#include "app/ControlGroups.h"
#include "app/Desktop.h"
#include "app/MqttLink.h"
#include "app/TivrelMainForm.h"
#include "core/AppError.h"
#include "core/link/ConnectionNotices.h"
#include "core/link/StaleWatch.h"
#include "serial/ComPort.h"
#include "serial/DeviceWatch.h"
#include "serial/PortName.h"
#include "serial/SerialIdentity.h"
#include "widgets/Switch.h"

#include <QLabel>
#include <QLineEdit>

namespace {

// Stale readings show the figures and the outputs' pictures in the disabled style.
void showReadingsLive(const TForm1& form, bool live) {
    tivrel::setAllEnabled(form.readingLabels(), live);
    tivrel::setAllEnabled(form.outputPictures(), live);
}

} // namespace

void TForm1::createConnectionWatch() {
    DeviceWatch1 = new tivrel::DeviceWatch(this);
    StaleTimer = new tivrel::StaleWatch(this);
    // Queued: a device may vanish inside a handler that writes to it (a settings send). That
    // handler ends first, as it would on the device's own word, and the window then changes.
    connect(ComPort, &tivrel::ComPort::deviceLost, this, &TForm1::ComPortDeviceLost,
            Qt::QueuedConnection);
    connect(DeviceWatch1, &tivrel::DeviceWatch::present, this, &TForm1::DeviceWatch1Present);
    connect(StaleTimer, &tivrel::StaleWatch::becameStale, this, &TForm1::StaleTimerTimer);
}

void TForm1::ComPortDeviceLost() {
    // The user may have switched off, or connected anew, before this came.
    if (ComPort->isOpen() || !RxSwitch1->isOn())
        return;
    FrameValid = false;
    RxSwitch1->setOn(false);
    setDisconnectedState();
    if (!DeviceLostNoticeGiven) {
        DeviceLostNoticeGiven = true;
        notify(tivrel::deviceLostNotice(noticePort()));
    }
    DeviceWatch1->start(ConnectedDevice, ConnectedDeviceIdentity);
}

void TForm1::DeviceWatch1Present() {
    // Only the device that vanished: the port's name must still lead to the watched path.
    if (tivrel::devicePathForPortName(ComPort->portName()) != DeviceWatch1->path())
        return;
    // As the switch does, without its error box: a device that is there but cannot be opened
    // yet is tried again at the watch's next look.
    try {
        ComPort->open();
    } catch (const tivrel::AppError&) {
        return;
    }
    DeviceWatch1->stop();
    RxSwitch1->setOn(true);
    settleAfterOpen();
    setConnectedState();
    if (!DeviceBackNoticeGiven) {
        DeviceBackNoticeGiven = true;
        notify(tivrel::deviceBackNotice(noticePort()));
    }
}

void TForm1::StopDeviceWatch() {
    DeviceWatch1->stop();
    // What the user does next is told by the window itself; a later loss is told anew.
    DeviceLostNoticeGiven = false;
    DeviceBackNoticeGiven = false;
}

void TForm1::ConnectionStarted() {
    ConnectedDevice = ComPort->devicePath();
    ConnectedDeviceIdentity = tivrel::serialIdentity(ConnectedDevice);
    FrameSinceConnection = false;
    StaleTimer->setStaleAfter(staleAfterMs);
    StaleTimer->start();
    SettingsConnectionStarted();
    Mqtt->deviceConnected(Edit1->text(), ConnectedDeviceIdentity);
}

void TForm1::ConnectionEnded() {
    StaleTimer->stop();
    SettingsConnectionEnded();
    Mqtt->deviceOffline();
    // The readings are hidden now; the next connection's first frame shows them as usual.
    ReadingsStale = false;
    showReadingsLive(*this, true);
}

void TForm1::StaleTimerTimer() {
    if (!ComPort->isOpen())
        return;
    // The readings on screen are not the device's present ones: a fetch must not use them.
    FrameValid = false;
    ReadingsStale = true;
    Image4->hide();
    showReadingsLive(*this, false);
    Mqtt->deviceOffline();
    // A port that never spoke is most likely not the device's: the notice says which device
    // was opened and where another port is chosen.
    notify(FrameSinceConnection ? tivrel::readingsStaleNotice(noticePort(), staleAfterMs)
                                : tivrel::silentPortNotice(noticePort(), staleAfterMs));
}

void TForm1::ReadingsLive() {
    // The device speaks again: a later loss or silence is a new one, told anew.
    DeviceLostNoticeGiven = false;
    DeviceBackNoticeGiven = false;
    FrameSinceConnection = true;
    StaleTimer->frameHandled();
    if (!ReadingsStale)
        return;
    ReadingsStale = false;
    showReadingsLive(*this, true);
    notify(tivrel::readingsLiveNotice(noticePort()));
}

QString TForm1::noticePort() const {
    return tivrel::portForNotice(Edit1->text(), ConnectedDevice);
}

void TForm1::notify(const tivrel::Notice& notice) {
    desktop_.notify(notice.summary, notice.body);
}
