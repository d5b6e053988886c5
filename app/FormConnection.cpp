// The connection's watch in the main window: a device that vanishes is shown as disconnected,
// told once, and connected again by itself when it is back at the same path; readings that stop
// while connected are shown stale until the next valid frame. Nothing here raises a message
// box: the user hears of both through desktop notifications, which never pile up on the screen.
#include "app/Desktop.h"
#include "app/TivrelMainForm.h"
#include "platform/AppError.h"
#include "platform/ComPort.h"
#include "platform/DeviceWatch.h"
#include "platform/PortName.h"
#include "platform/SerialIdentity.h"
#include "platform/Switch.h"

#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <array>

namespace {

constexpr const char* kLostSummary = "Utracono połączenie z Tivrel-7";
constexpr const char* kLostBody = "Urządzenie na porcie %1 zniknęło. Program połączy się z nim "
                                  "ponownie, gdy tylko wróci.";
constexpr const char* kBackSummary = "Ponownie połączono z Tivrel-7";
constexpr const char* kBackBody = "Urządzenie na porcie %1 wróciło; połączenie jest przywrócone.";
constexpr const char* kStaleSummary = "Brak odczytów z Tivrel-7";
constexpr const char* kStaleBody = "Od %2 s nie nadszedł żaden poprawny odczyt z portu %1. "
                                   "Wyświetlane wartości są nieaktualne.";
constexpr const char* kLiveSummary = "Odczyty z Tivrel-7 wróciły";
constexpr const char* kLiveBody = "Z portu %1 znów napływają poprawne odczyty.";

// The controls that show the device's readings: the figures and the two outputs' pictures.
// Stale readings show them in the disabled style.
std::array<QLabel*, 9> readingLabels(const TForm1& form) {
    return {form.Label7,  form.Label8,  form.Label9, form.Label11, form.Label12,
            form.Label17, form.Label23, form.Image1, form.Image2};
}

// The port as the user knows it, with the device it stands for when that differs.
QString portForNotice(const QString& portName, const QString& device) {
    if (device.isEmpty() || device == portName)
        return portName;
    return portName + QStringLiteral(" (") + device + u')';
}

} // namespace

void TForm1::createConnectionWatch() {
    DeviceWatch1 = new tivrel::DeviceWatch(this);
    StaleTimer = new QTimer(this);
    StaleTimer->setSingleShot(true);
    // Ten seconds mean ten seconds: a coarse timer may end up to 5 % early.
    StaleTimer->setTimerType(Qt::PreciseTimer);
    // Queued: a device may vanish inside a handler that writes to it (a settings send). That
    // handler ends first, as it would on the device's own word, and the window then changes.
    connect(ComPort, &tivrel::ComPort::deviceLost, this, &TForm1::ComPortDeviceLost,
            Qt::QueuedConnection);
    connect(DeviceWatch1, &tivrel::DeviceWatch::present, this, &TForm1::DeviceWatch1Present);
    connect(StaleTimer, &QTimer::timeout, this, &TForm1::StaleTimerTimer);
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
        const QString port = portForNotice(Edit1->text(), ConnectedDevice);
        desktop_.notify(QString::fromUtf8(kLostSummary), QString::fromUtf8(kLostBody).arg(port));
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
    for (int i = 0; i < 30; ++i)
        desktop_.pause(10);
    setConnectedState();
    if (!DeviceBackNoticeGiven) {
        DeviceBackNoticeGiven = true;
        const QString port = portForNotice(Edit1->text(), ConnectedDevice);
        desktop_.notify(QString::fromUtf8(kBackSummary), QString::fromUtf8(kBackBody).arg(port));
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
    StaleTimer->start(staleAfterMs);
}

void TForm1::ConnectionEnded() {
    StaleTimer->stop();
    // The readings are hidden now; the next connection's first frame shows them as usual.
    ReadingsStale = false;
    for (QLabel* label : readingLabels(*this))
        label->setEnabled(true);
}

void TForm1::StaleTimerTimer() {
    if (!ComPort->isOpen())
        return;
    // The readings on screen are not the device's present ones: a fetch must not use them.
    FrameValid = false;
    ReadingsStale = true;
    Image4->hide();
    for (QLabel* label : readingLabels(*this))
        label->setEnabled(false);
    // Both at once, so that a "%2" in the port's name stays as it is.
    const QString port = portForNotice(Edit1->text(), ConnectedDevice);
    const QString seconds = QString::number((staleAfterMs + 999) / 1000);
    desktop_.notify(QString::fromUtf8(kStaleSummary),
                    QString::fromUtf8(kStaleBody).arg(port, seconds));
}

void TForm1::ReadingsLive() {
    // The device speaks again: a later loss or silence is a new one, told anew.
    DeviceLostNoticeGiven = false;
    DeviceBackNoticeGiven = false;
    if (ComPort->isOpen())
        StaleTimer->start(staleAfterMs);
    if (!ReadingsStale)
        return;
    ReadingsStale = false;
    for (QLabel* label : readingLabels(*this))
        label->setEnabled(true);
    const QString port = portForNotice(Edit1->text(), ConnectedDevice);
    desktop_.notify(QString::fromUtf8(kLiveSummary), QString::fromUtf8(kLiveBody).arg(port));
}
