// Whether the device took a settings send or a factory reset, judged by the frames that follow
// its last write. A command confirmed goes unmentioned: the reading area already shows the new
// range. One not taken is told once by a desktop notification and marked by a red edge around
// the send button until a later command is confirmed.
#include "app/RedEdge.h"
#include "app/TivrelMainForm.h"
#include "core/link/SettingsNotice.h"
#include "serial/ComPort.h"

#include <QToolButton>

void TForm1::ExpectSettings(tivrel::SettingsCommand command) {
    const std::optional<tivrel::SettingsValues> expected =
        command == tivrel::SettingsCommand::Send ? tivrel::sentSettings(SettingsFields)
                                                 : tivrel::factorySettingsValues();
    if (!expected) {
        SettingsConfirmation1.forget();
        return;
    }
    SettingsConfirmation1.expect(command, *expected);
    SettingsCommandDevice = ConnectedDevice;
    // Frames already on their way were made before the device could take the command.
    BytesBeforeCommandEnd = static_cast<std::size_t>(ComPort->arrivedCount());
}

void TForm1::ForgetSettingsCommand() {
    SettingsConfirmation1.forget();
}

void TForm1::CheckSettingsReported() {
    if (ReceivingBeforeCommandEnd)
        return;
    using Outcome = tivrel::SettingsConfirmation::Outcome;
    const Outcome outcome = SettingsConfirmation1.frameReported(LastFrame);
    if (outcome == Outcome::NotTaken)
        notify(tivrel::settingsNotTakenNotice(SettingsConfirmation1.command(), noticePort(),
                                              SettingsConfirmation1.expected(), LastFrame));
    if (outcome != Outcome::None)
        ShowSettingsMark(SettingsConfirmation1.marked());
}

void TForm1::SettingsConnectionStarted() {
    // Another device's frames say nothing about a command given to the one before.
    if (SettingsConfirmation1.awaiting() && ConnectedDevice != SettingsCommandDevice)
        SettingsConfirmation1.forget();
}

void TForm1::SettingsConnectionEnded() {
    // The port's queue went with the connection.
    BytesBeforeCommandEnd = 0;
}

void TForm1::ShowSettingsMark(bool marked) {
    if (marked == (SpeedButton3->graphicsEffect() != nullptr))
        return;
    SpeedButton3->setGraphicsEffect(marked ? new tivrel::RedEdge : nullptr);
}
