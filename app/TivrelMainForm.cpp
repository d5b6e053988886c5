// The main window's two ends: its creation, which restores the port and the place from the
// window-state file, and its close, which writes the file and finishes the log.
#include "app/TivrelMainForm.h"

#include "app/AppTexts.h"
#include "app/Desktop.h"
#include "app/HistoryLink.h"
#include "app/MqttLink.h"
#include "app/Text8.h"
#include "app/WindowState.h"
#include "core/AppError.h"
#include "core/NumberText.h"
#include "core/TextFile.h"
#include "serial/ComPort.h"
#include "widgets/ClickLabel.h"
#include "widgets/Switch.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>

using tivrel::ClickLabel;

namespace {

// The state file stands in the working directory as it is at each reading and writing.
std::string stateFilePath() {
    return tivrel::joinPath(tivrel::currentDirectory(), tivrel::kStateFileName);
}

} // namespace

TForm1::TForm1(tivrel::Desktop& desktop, QWidget* parent) : QWidget(parent), desktop_(desktop) {
    setUpWindow();
    Memo.append("\r\n"); // the receive buffer starts with one empty line
    ComPort = new tivrel::ComPort(this);
    Timer1 = new QTimer(this);
    createControls();
    createPortList();
    connectHandlers();
    createConnectionWatch();
    Mqtt = std::make_unique<tivrel::MqttLink>(desktop_);
    createHistoryLink();
    // The clock runs from the window's creation: its first tick comes with the first event
    // handled, inside the screen-size warning too. Each tick re-arms it for the next second.
    Timer1->setTimerType(Qt::PreciseTimer);
    Timer1->setSingleShot(true);
    Timer1->start(0);
    FormCreate();
}

void TForm1::connectHandlers() {
    Reception.setValidFrameSteps([this](tivrel::Frame&) { HandleValidFrame(); });
    connect(ComPort, &tivrel::ComPort::rxChar, this, &TForm1::ComPortRxChar);
    connect(ComPort, &tivrel::ComPort::deviceLost, this, [this] { FrameValid = false; });
    connect(RxSwitch1, &tivrel::Switch::clicked, this, &TForm1::RxSwitch1Click);
    connect(SpeedButton17, &QToolButton::clicked, this, &TForm1::SpeedButton17Click);
    connect(SpeedButton18, &QToolButton::clicked, this, &TForm1::SpeedButton18Click);
    connect(SpeedButton3, &QToolButton::clicked, this, &TForm1::SpeedButton3Click);
    connect(SpeedButton4, &QToolButton::clicked, this, &TForm1::SpeedButton4Click);
    connect(SpeedButton6, &QToolButton::clicked, this, &TForm1::SpeedButton6Click);
    connect(SpeedButton1, &QToolButton::clicked, this, &TForm1::SpeedButton1Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &TForm1::SpeedButton2Click);
    connect(Label3, &ClickLabel::clicked, this, &TForm1::Label3Click);
    connect(Label4, &ClickLabel::clicked, this, &TForm1::Label4Click);
    connect(Label5, &ClickLabel::clicked, this, &TForm1::Label5Click);
    connect(Image6, &ClickLabel::clicked, this, &TForm1::Image6Click);
    connect(RxLabel1, &ClickLabel::clicked, this, &TForm1::RxLabel1Click);
    connect(CheckBox1, &QCheckBox::clicked, this, &TForm1::CheckBox1Click);
    connect(Timer1, &QTimer::timeout, this, &TForm1::Timer1Timer);
    // The state file's lines an exit() that passes the close by writes (FormEnds.cpp).
    connect(Edit1, &QLineEdit::textChanged, this, &TForm1::keepExitRecord);
}

TForm1::~TForm1() = default;

void TForm1::showError(const std::string& message) {
    // Messages quote 8-bit texts from files and frames as they stand, and may quote a line of
    // megabytes.
    desktop_.showError(QString::fromLatin1(tivrel::shortenedMessage(message)), this);
}

void TForm1::showError(const tivrel::AppError& error) {
    // A refused file is told in the program's own Polish words.
    if (dynamic_cast<const tivrel::RefusedFileError*>(&error))
        desktop_.showError(QString::fromUtf8(tivrel::shortenedMessage(error.what())), this);
    else
        showError(std::string(error.what()));
}

void TForm1::FormCreate() {
    try {
        restoreWindowState();
    } catch (const tivrel::AppError& error) {
        showError(error);
    }
    placeWithinReach();
    // The log's starting state holds whatever happened above.
    LogClosed = true;
    LogRowCount = 1;
}

void TForm1::restoreWindowState() {
    ComPort->setPortName(Edit1->text());
    const std::string path = stateFilePath();
    if (tivrel::fileExists(path)) {
        const std::vector<std::string> lines = tivrel::readTextLines(path);
        if (lines.size() != tivrel::kStateFileLineCount)
            return; // not used; the close writes a good one
        Edit1->setText(tivrel::text8(lines[0]));
        if (const auto number = tivrel::portNumberFromPortLine(lines[0]))
            PortNumber = *number;
        ComPort->setPortName(Edit1->text());
        const int left = tivrel::strToInt(lines[1]);
        move(left, y());
        const int top = tivrel::strToInt(lines[2]);
        move(x(), top);
        // The size always follows the content; the stored one is only checked.
        tivrel::strToInt(lines[3]);
        tivrel::strToInt(lines[4]);
        return;
    }
    PortNumber = 1;
    const QSize screen = desktop_.screenSize();
    if (tivrel::screenBelowMinimum(screen))
        desktop_.showMessage(QString::fromUtf8(tivrel::kApplicationTitle),
                             QString::fromUtf8(tivrel::kSmallScreenWarning), this);
    move(tivrel::centredWindowPosition(screen));
    selectPortFromNumber();
    selectAdapterAtFirstStart();
    // Its outer size is known only once the window stands on the screen with its frame.
    stateFileDueWhenShown_ = true;
}

void TForm1::writeStateFile() {
    tivrel::writeTextLines(stateFilePath(), stateLines());
}

std::vector<std::string> TForm1::stateLines() const {
    return tivrel::stateFileLines(tivrel::bytes8(Edit1->text()), pos(), frameGeometry().size());
}

void TForm1::FormClose() {
    StopDeviceWatch();
    ComPort->close();
    try {
        writeStateFile();
    } catch (const tivrel::AppError& error) {
        // A folder that cannot be written must not keep the program from ever closing: the
        // user is told, and the close goes on.
        showError(error);
    }
    ComPort->close();
    if (!LogClosed) {
        try {
            FinishLog();
        } catch (const tivrel::AppError& error) {
            // The file stays on disk under the name it has; the user is told once, and the
            // window closes all the same. Rows it could not take are kept in the state folder.
            SaveLogRowsAside(error.what());
            LogClosed = true;
            showError(error.what());
        }
    }
    FinishStore();
    Mqtt->stop();
    History->close();
}

void TForm1::closeEvent(QCloseEvent* event) {
    // A question still open (the factory reset) has no owner and would outlive the window,
    // keeping the program alive: the close answers it with Cancel.
    desktop_.cancelQuestion();
    FormClose();
    event->accept();
}
