#pragma once

#include "app/ExitRecord.h"
#include "core/link/AlarmWatch.h"
#include "core/link/Frame.h"
#include "core/link/ReceiveBuffer.h"
#include "core/link/Reception.h"
#include "core/link/SettingsConfirmation.h"
#include "core/log/CsvLog.h"
#include "core/log/LogNotices.h"
#include "core/settings/SettingsFields.h"
#include "store/StoreNotices.h"
#include "store/StoredReading.h"

#include <QWidget>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QTimer;
class QToolButton;

namespace tivrel {
class AppError;
class ClickLabel;
class ComPort;
class Desktop;
class DeviceWatch;
class HistoryLink;
class MqttLink;
enum class SettingsDestination;
struct Notice;
class SpinEdit;
class StaleWatch;
class Switch;
} // namespace tivrel

// The program's one window: a picture of the device's front panel with the controls on and
// around it. It owns the controls and the state that lives for the whole run, and its handlers
// glue the subsystems' steps to the controls.
class TForm1 : public QWidget {
    Q_OBJECT
public:
    // Builds the controls and runs FormCreate. The desktop must outlive the window.
    explicit TForm1(tivrel::Desktop& desktop, QWidget* parent = nullptr);
    ~TForm1() override;

    // Handlers, named after their control and event.
    void FormCreate();             // TivrelMainForm.cpp
    void FormClose();              // TivrelMainForm.cpp
    void RxSwitch1Click();         // FormPort.cpp
    void SpeedButton17Click();     // FormPort.cpp
    void SpeedButton18Click();     // FormPort.cpp
    void ComPortRxChar(int count); // FormReception.cpp
    void SpeedButton4Click();      // FormReception.cpp: fetch
    void SpeedButton3Click();      // FormCommands.cpp: send settings
    void SpeedButton6Click();      // FormCommands.cpp: factory reset
    void SpeedButton1Click();      // FormSettingsFile.cpp: load
    void SpeedButton2Click();      // FormSettingsFile.cpp: save
    void Timer1Timer();            // FormClock.cpp
    void Label3Click();            // FormClock.cpp
    void Label4Click();            // FormClock.cpp
    void Label5Click();            // FormClock.cpp
    void Image6Click();            // FormClock.cpp
    void RxLabel1Click();          // FormClock.cpp
    void CheckBox1Click();         // FormClock.cpp

    // Steps shared by several handlers.
    void HandleValidFrame();    // FormReception.cpp: the steps a valid frame goes through
    void ShowFrame();           // FormReception.cpp
    void FieldsFromSpinEdits(); // FormReception.cpp
    void SpinEditsFromFields(); // FormReception.cpp
    void FieldsFromFrame();     // FormReception.cpp
    void SpinEditsFromFrame();  // FormReception.cpp
    void RefreshLastFrame();    // FormReception.cpp
    void SetFactorySpinEdits(); // FormReception.cpp
    void LogFrame();            // FormLog.cpp
    void FinishLog();           // FormLog.cpp

    // FormReception.cpp: true, after telling the user why, when the spin edits hold settings
    // that must not go to the device or a file (a text that is no number, an inverted range).
    bool SettingsRefused(tivrel::SettingsDestination destination);

    // A log that cannot be written (FormLog.cpp): its rows wait in LogBacklog and are retried
    // by LogRetryTimer; the user is told by notices and by Image6 drawn in red meanwhile.
    void RunLogStep(const std::function<void()>& step);
    void LogRetryTimerTimer();
    void SaveLogRowsAside(const std::string& failure);
    void ShowLogMark(bool failing);
    tivrel::LogBacklog LogBacklog;
    QTimer* LogRetryTimer = nullptr;

    // The readings store (FormStore.cpp), made at the first row the log gets: each row's frame
    // is stored too; readings that cannot be written wait, are retried by StoreRetryTimer and
    // told by notices, and are tried once more by the close.
    void StoreReading();
    void StoreRetryTimerTimer();
    void TellStoreCondition(const tivrel::StoreCondition& condition);
    void FinishStore();
    std::unique_ptr<tivrel::ReadingsStore> Store;
    QTimer* StoreRetryTimer = nullptr;

signals:
    // Each reading handed to the store, written or waiting: an open history window draws it.
    void readingStored(const tivrel::StoredReading& reading);

public:
    // Controls of the window itself.
    QLabel* Image3 = nullptr;
    tivrel::ClickLabel* Label3 = nullptr;
    tivrel::ClickLabel* Label4 = nullptr;
    tivrel::ClickLabel* Label5 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    tivrel::ClickLabel* Image6 = nullptr;
    QLabel* Image5 = nullptr;
    QToolButton* SpeedButton17 = nullptr;
    QToolButton* SpeedButton18 = nullptr;
    QFrame* GroupBox14 = nullptr;
    tivrel::Switch* RxSwitch1 = nullptr;
    QFrame* GroupBox1 = nullptr;
    tivrel::SpinEdit* RxSpinEdit9 = nullptr;
    tivrel::SpinEdit* RxSpinEdit10 = nullptr;
    QFrame* Panel1 = nullptr;
    QFrame* Panel2 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QLineEdit* Edit1 = nullptr;
    tivrel::ComPort* ComPort = nullptr;
    QTimer* Timer1 = nullptr;

    // Children of GroupBox14, the settings commands.
    QToolButton* SpeedButton3 = nullptr;
    QToolButton* SpeedButton4 = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QToolButton* SpeedButton2 = nullptr;
    QToolButton* SpeedButton10 = nullptr;
    QToolButton* SpeedButton11 = nullptr;
    QToolButton* SpeedButton13 = nullptr;
    QToolButton* SpeedButton14 = nullptr;
    QFrame* Bevel2 = nullptr;
    QLabel* Label327 = nullptr;
    tivrel::ClickLabel* RxLabel1 = nullptr;
    QToolButton* SpeedButton6 = nullptr;
    QToolButton* SpeedButton12 = nullptr;

    // Children of GroupBox1, the reading area.
    QLabel* Label24 = nullptr;
    QLabel* Label7 = nullptr;
    QLabel* Label8 = nullptr;
    QLabel* Label9 = nullptr;
    QLabel* Label10 = nullptr;
    QLabel* Label11 = nullptr;
    QLabel* Label12 = nullptr;
    QLabel* Image1 = nullptr;
    QLabel* Image2 = nullptr;
    QLabel* Label15 = nullptr;
    QLabel* Label18 = nullptr;
    QLabel* Label20 = nullptr;
    QLabel* Label21 = nullptr;
    QLabel* Label22 = nullptr;
    QLabel* Image4 = nullptr;
    QLabel* Label17 = nullptr;
    QLabel* Label23 = nullptr;
    QLabel* Label25 = nullptr;
    QLabel* Label26 = nullptr;
    QLabel* Label27 = nullptr;
    QLabel* Label16 = nullptr;

    // Children of Panel1, the settings panel.
    QLabel* Label13 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label14 = nullptr;
    QLabel* Label19 = nullptr;
    tivrel::SpinEdit* RxSpinEdit7 = nullptr;
    tivrel::SpinEdit* RxSpinEdit8 = nullptr;
    tivrel::SpinEdit* RxSpinEdit11 = nullptr;
    tivrel::SpinEdit* RxSpinEdit12 = nullptr;

    // Controls that change together, each group named once here (FormControls.cpp).
    std::array<QWidget*, 3> portControls() const;           // Edit1, SpeedButton17, SpeedButton18
    std::array<QWidget*, 6> covers() const;                 // SpeedButton10 to 14, then Panel2
    std::array<tivrel::ClickLabel*, 3> clockLabels() const; // Label3, Label4, Label5
    // The figures the display writes: Label7, Label8, Label9, Label11, Label12, Label17, Label23.
    std::array<QLabel*, 7> readingLabels() const;
    std::array<QLabel*, 2> outputPictures() const;              // Image1 (CO2), Image2 (O2)
    std::array<tivrel::SpinEdit*, 6> settingsSpinEdits() const; // RxSpinEdit7 to RxSpinEdit12

    // State that lives for the whole run.
    tivrel::Reception Reception;                      // the receive steps; it holds the three below
    tivrel::ReceiveBuffer& Memo = Reception.buffer(); // the receive buffer, one empty line at start
    tivrel::Frame& LastFrame = Reception.lastFrame(); // the last frame taken, valid or not
    // Set when a taken frame was valid and fully handled; cleared by a frame that was not, and
    // when the port closes, so a fetch never uses a frame of a device no longer connected.
    bool& FrameValid = Reception.frameValid();
    tivrel::SettingsFields SettingsFields;
    std::int32_t PortNumber = 0;
    std::string ClockMinute;     // the clock's minute, two digits
    std::string LastFrameMinute; // ClockMinute when the last valid frame was handled
    std::string LogFileName;     // the CSV log's full path
    bool LogClosed = false;
    std::int32_t LogRowCount = 0;
    QString SaveDialog1FileName; // the file chosen in each settings dialog, proposed next time
    QString OpenDialog1FileName;

    // A lost device and silent readings (FormConnection.cpp). A vanished device disconnects the
    // window, the user is told once by a desktop notification, and the window connects again by
    // itself when the device is back at the same path, until the user acts on the connection
    // (the switch, the port buttons, the close). Readings that stop for staleAfterMs while
    // connected are shown stale until the next valid frame.
    void ComPortDeviceLost();     // the port has released a vanished device
    void DeviceWatch1Present();   // the vanished device is at its path again
    void StaleTimerTimer();       // no valid frame for staleAfterMs while connected
    void ReadingsLive();          // a valid frame has been shown (HandleValidFrame)
    void StopDeviceWatch();       // the user acts on the connection
    void ConnectionStarted();     // the connected state is set
    void ConnectionEnded();       // the disconnected state is set
    void createConnectionWatch(); // the watch, the stale timer and their wiring
    void notify(const tivrel::Notice& notice);
    QString noticePort() const; // the port as the notices name it
    tivrel::DeviceWatch* DeviceWatch1 = nullptr;
    tivrel::StaleWatch* StaleTimer = nullptr;
    int staleAfterMs = 10000;           // how long without a valid frame makes readings stale
    bool ReadingsStale = false;         // the readings show stale
    QString ConnectedDevice;            // the device path of the connection, and its serial
    QString ConnectedDeviceIdentity;    // identity (empty when it has none)
    bool DeviceLostNoticeGiven = false; // told of the loss; no more until a valid frame or the user
    bool DeviceBackNoticeGiven = false; // told of its return; likewise

    // Whether the device took the last settings send or factory reset (FormConfirmation.cpp):
    // judged by the valid frames taken after the command's last write; one not taken is told
    // once and marked by a red edge around SpeedButton3 until a later command is confirmed.
    void ExpectSettings(tivrel::SettingsCommand command); // the command's last write has ended
    void ForgetSettingsCommand();                         // the command failed at a write
    void CheckSettingsReported();                         // a valid frame (HandleValidFrame)
    void SettingsConnectionStarted();                     // ConnectionStarted
    void SettingsConnectionEnded();                       // ConnectionEnded
    void ShowSettingsMark(bool marked);
    tivrel::SettingsConfirmation SettingsConfirmation1;
    QString SettingsCommandDevice; // the device the command went to
    // Received bytes that had arrived by the end of the command's last write and have not been
    // received yet: the frames they complete were made before the device could take it.
    std::size_t BytesBeforeCommandEnd = 0;
    bool ReceivingBeforeCommandEnd = false;

    // The readings published over MQTT, when tivrel7-mqtt.conf in the working folder asks for
    // it: told of each connection, valid frame, loss, silence and the close.
    std::unique_ptr<tivrel::MqttLink> Mqtt;

    // The pH history window, loaded at the first Ctrl+H or click on Label7 (FormHistory.cpp).
    void createHistoryLink();
    void OpenHistory();
    std::unique_ptr<tivrel::HistoryLink> History;

    // The list of the serial ports present, opened from Edit1 (FormPortList.cpp).
    void Edit1ListRequested();                     // a click, Enter, the menu key, the right button
    void PortList1Choose(const QString& portName); // Edit1 and the serial component take it
    void selectAdapterAtFirstStart();              // the one adapter present, when there is one
    QMenu* PortList1 = nullptr;
    bool FrameSinceConnection = false; // a valid frame has come since the port was opened

    // Sets a label's text; labels that grow with their text are resized to it (FormControls.cpp).
    static void setLabelText(QLabel* label, const QString& text);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Building the controls (FormControls.cpp).
    void setUpWindow(); // the window's own caption, icon, look, size and layout position
    void createControls();
    void createWindowControls();
    void createSettingsCommands();
    void createReadingArea();
    void createSettingsPanel();
    void createPortList();          // FormPortList.cpp
    void setUpKeyboardAndReaders(); // focus, Tab order and names for readers (FormKeyboard.cpp)

    // The window's creation and close, and the error box every handler uses (TivrelMainForm.cpp).
    void connectHandlers();
    void restoreWindowState();
    void writeStateFile();
    std::vector<std::string> stateLines() const; // the state file's lines for the present window
    void showError(const std::string& message);
    void showError(const tivrel::AppError& error);

    // The port's steps and the control states (FormPort.cpp).
    void settleAfterOpen(); // the pause after the port opens
    void setConnectedState();
    void setDisconnectedState();
    void selectPortFromNumber(); // Edit1 and the serial component take PortNumber's port name

    tivrel::Desktop& desktop_;
    const tivrel::DateTimeFormats& desktopFormats() const; // the user's, as the desktop has them
    tivrel::LogNotices logNotices_;                        // FormLog.cpp
    bool logMarked_ = false;                               // FormLog.cpp
    tivrel::StoreNotices storeNotices_;                    // FormStore.cpp

    // The pH alarm (FormAlarm.cpp) and ends that pass the close by (FormEnds.cpp).
public:
    void WatchAlarm();
    void keepExitRecord();

protected:
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    tivrel::AlarmWatch alarmWatch_;
    QString alarmPort_; // the port whose frames the alarm watch has seen
    tivrel::ExitRecord exitRecord_{LogFileName, LogClosed, desktopFormats()};

    // The window within reach of the user, and the first start's state file (FormPlacement.cpp).
protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void placeWithinReach();
    void writeStateFileOnceShown();
    bool stateFileDueWhenShown_ = false;
};
