// The receive event and the settings steps of the main window: frames from the device to the
// readings and the settings fields, and the settings between spin edits, fields and frame.
#include "app/Desktop.h"
#include "app/HistoryLink.h"
#include "app/MqttLink.h"
#include "app/TivrelMainForm.h"
#include "core/AppError.h"
#include "core/link/ShowFrame.h"
#include "core/settings/Conversions.h"
#include "core/settings/FactoryValues.h"
#include "core/settings/SettingsRefusal.h"
#include "serial/ComPort.h"
#include "widgets/ClickLabel.h"
#include "widgets/SpinEdit.h"
#include "widgets/SpinEditSettings.h"

#include <QLabel>
#include <optional>
#include <string>
#include <string_view>

namespace {

// The reading controls of the window as the display step's target.
class WindowReadings : public tivrel::ReadingsDisplay {
public:
    explicit WindowReadings(TForm1& form) : form_(form) {}

    void setReadingText(tivrel::ReadingLabel label, const std::string& text) override {
        TForm1::setLabelText(labelFor(label), QString::fromLatin1(text));
    }
    void setReadingVisible(tivrel::ReadingControl control, bool visible) override {
        controlFor(control)->setVisible(visible);
    }

private:
    QLabel* labelFor(tivrel::ReadingLabel label) const {
        using L = tivrel::ReadingLabel;
        switch (label) {
        case L::Label7:
            return form_.Label7;
        case L::Label8:
            return form_.Label8;
        case L::Label9:
            return form_.Label9;
        case L::Label11:
            return form_.Label11;
        case L::Label12:
            return form_.Label12;
        case L::Label17:
            return form_.Label17;
        case L::Label23:
            return form_.Label23;
        }
        return form_.Label7;
    }
    QWidget* controlFor(tivrel::ReadingControl control) const {
        using C = tivrel::ReadingControl;
        switch (control) {
        case C::Label7:
            return form_.Label7;
        case C::Label8:
            return form_.Label8;
        case C::Label9:
            return form_.Label9;
        case C::Label10:
            return form_.Label10;
        case C::Label11:
            return form_.Label11;
        case C::Label12:
            return form_.Label12;
        case C::Label17:
            return form_.Label17;
        case C::Label23:
            return form_.Label23;
        case C::Image4:
            return form_.Image4;
        case C::Image1:
            return form_.Image1;
        case C::Image2:
            return form_.Image2;
        }
        return form_.Label7;
    }

    TForm1& form_;
};

tivrel::SpinEditSettings spinEditsOf(TForm1& form) {
    return {form.RxSpinEdit7,  form.RxSpinEdit8, form.RxSpinEdit11,
            form.RxSpinEdit12, form.RxSpinEdit9, form.RxSpinEdit10};
}

} // namespace

void TForm1::ComPortRxChar(int count) {
    const std::string bytes = ComPort->read(count);
    std::string_view rest = bytes;
    // Bytes that had arrived by the end of a settings command's last write: the frames they
    // complete were made before the device could take the command, and do not judge it.
    if (BytesBeforeCommandEnd > 0) {
        const std::string_view before = rest.substr(0, BytesBeforeCommandEnd);
        rest.remove_prefix(before.size());
        BytesBeforeCommandEnd -= before.size();
        ReceivingBeforeCommandEnd = true;
        Reception.receive(before);
        ReceivingBeforeCommandEnd = false;
    }
    Reception.receive(rest);
}

void TForm1::HandleValidFrame() {
    WatchAlarm();
    CheckSettingsReported();
    ShowFrame();
    ReadingsLive();
    FieldsFromFrame();
    // A log that cannot be written is told and its rows wait; the frame stays valid.
    const std::uint64_t rowsBefore = LogBacklog.rowsQueued;
    RunLogStep([this] { LogFrame(); });
    // The store takes what the log takes; its own failures are its own.
    if (LogBacklog.rowsQueued != rowsBefore)
        StoreReading();
    LastFrameMinute = ClockMinute;
    Mqtt->frameHandled(LastFrame);
    History->frameShown(LastFrame);
}

void TForm1::SpeedButton4Click() {
    if (!FrameValid)
        return;
    try {
        setLabelText(RxLabel1, QStringLiteral("*.*"));
        SpinEditsFromFrame();
        FieldsFromFrame();
    } catch (const tivrel::AppError& error) {
        showError(error.what());
    }
}

void TForm1::ShowFrame() {
    WindowReadings readings(*this);
    tivrel::showFrame(LastFrame, readings);
}

bool TForm1::SettingsRefused(tivrel::SettingsDestination destination) {
    auto editors = spinEditsOf(*this);
    const std::optional<std::string> refusal = tivrel::settingsRefusal(editors, destination);
    if (refusal)
        desktop_.showError(QString::fromUtf8(*refusal), this);
    return refusal.has_value();
}

void TForm1::FieldsFromSpinEdits() {
    auto editors = spinEditsOf(*this);
    tivrel::fieldsFromSpinEdits(editors, SettingsFields);
}

void TForm1::SpinEditsFromFields() {
    auto editors = spinEditsOf(*this);
    tivrel::spinEditsFromFields(SettingsFields, editors);
}

void TForm1::FieldsFromFrame() {
    tivrel::fieldsFromFrame(LastFrame, SettingsFields);
}

void TForm1::SpinEditsFromFrame() {
    auto editors = spinEditsOf(*this);
    tivrel::spinEditsFromFrame(LastFrame, editors);
}

void TForm1::RefreshLastFrame() {
    tivrel::refreshLastFrame(SettingsFields, LastFrame);
}

void TForm1::SetFactorySpinEdits() {
    auto editors = spinEditsOf(*this);
    for (const tivrel::FactoryValue& factory : tivrel::kFactoryValues)
        editors.setValue(factory.setting, factory.value);
}
