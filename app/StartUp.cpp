/*
 * Prepares the window program's start: it moves into the working folder the options choose, queues
 * the connect and log actions they ask for, and, through NoDisplayGuard, turns Qt's fatal message
 * into the single kNoDisplay line. The guard's constructor installs holdOrEnd as Qt's message
 * handler and gives it a fresh vector. Non-fatal messages wait in that vector until the destructor
 * restores the previous handler and prints them to standard error.
 */
#include "app/StartUp.h"

#include "app/TivrelMainForm.h"
#include "core/HomePath.h"
#include "widgets/Switch.h"

#include <QCheckBox>
#include <QDir>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace tivrel {

namespace {

constexpr const char* kNoDisplay =
    "tivrel7: nie można otworzyć okna: brak ekranu (zmienna DISPLAY lub WAYLAND_DISPLAY nie "
    "wskazuje działającego ekranu). Bez ekranu odczyty zapisuje tivrel7-logger.\n";

struct HeldMessage {
    QtMsgType type;
    QString text;
};

QtMessageHandler previousHandler = nullptr;
std::vector<HeldMessage>* heldMessages = nullptr;

void holdOrEnd(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg) {
        std::fputs(kNoDisplay, stderr);
        std::fflush(stderr);
        // _Exit ends the program at once with status 1 and runs no destructors or exit handlers,
        // so Qt's abort after a fatal message never comes.
        std::_Exit(1);
    }
    // Qt's complaints about the display come before its fatal message; kept until it is known
    // whether the window could be opened.
    if (heldMessages)
        heldMessages->push_back({type, text});
    else if (previousHandler)
        previousHandler(type, context, text);
}

} // namespace

std::optional<QString> enterWorkingFolder(const WindowOptions& options) {
    QString folder = options.folder;
    // --home-folder wins over --folder here, though parseWindowOptions already refuses the two
    // together.
    if (options.homeFolder)
        folder = QString::fromUtf8(kHomeFolderName);
    if (folder.isEmpty())
        return std::nullopt;
    folder = expandHomePath(folder);
    if (!QDir().mkpath(folder))
        return QStringLiteral("Nie można utworzyć folderu roboczego %1.").arg(folder);
    if (!QDir::setCurrent(folder))
        return QStringLiteral("Nie można przejść do folderu roboczego %1.").arg(folder);
    return std::nullopt;
}

void applyStartActions(TForm1& form, const WindowOptions& options) {
    if (!options.connect && !options.log)
        return;
    // After the window has shown itself, as a user's first click would come.
    QTimer::singleShot(0, &form, [&form, options] {
        // Each action is skipped when its control is already in that state, so nothing is switched
        // twice.
        if (options.log && !form.CheckBox1->isChecked())
            form.CheckBox1->setChecked(true);
        if (options.connect && !form.RxSwitch1->isOn()) {
            form.RxSwitch1->setOn(true);
            // The click handler is called directly after the switch is set on, to run the steps a
            // real click runs.
            form.RxSwitch1Click();
        }
    });
}

NoDisplayGuard::NoDisplayGuard() {
    heldMessages = new std::vector<HeldMessage>;
    previousHandler = qInstallMessageHandler(holdOrEnd);
}

NoDisplayGuard::~NoDisplayGuard() {
    // The pointer is cleared before the old handler comes back, so a message raised while printing
    // goes to the previous handler instead of into the vector being read.
    std::vector<HeldMessage>* held = heldMessages;
    heldMessages = nullptr;
    qInstallMessageHandler(previousHandler);
    for (const HeldMessage& message : *held) {
        const QByteArray text = message.text.toLocal8Bit();
        std::fprintf(stderr, "%s\n", text.constData());
    }
    delete held;
}

} // namespace tivrel
