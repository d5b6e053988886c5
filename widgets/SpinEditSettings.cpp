/*
 * Maps each Setting to one of the six spin edits given at construction and forwards to it. value
 * goes through limitedValue, so reading a setting also corrects what its field shows. setValue
 * passes the value straight to the field's setValue. textThatIsNoNumber returns the raw text only
 * while the field cannot parse it, so a caller can quote what was typed.
 */
#include "widgets/SpinEditSettings.h"

namespace tivrel {

SpinEditSettings::SpinEditSettings(SpinEdit* phMinimum, SpinEdit* phMaximum, SpinEdit* alarmMargin,
                                   SpinEdit* kh, SpinEdit* brightness, SpinEdit* contrast)
    : phMinimum_(phMinimum), phMaximum_(phMaximum), alarmMargin_(alarmMargin), kh_(kh),
      brightness_(brightness), contrast_(contrast) {}

SpinEdit* SpinEditSettings::editorFor(Setting setting) const {
    switch (setting) {
    case Setting::PhMinimum:
        return phMinimum_;
    case Setting::PhMaximum:
        return phMaximum_;
    case Setting::AlarmMargin:
        return alarmMargin_;
    case Setting::Kh:
        return kh_;
    case Setting::Brightness:
        return brightness_;
    case Setting::Contrast:
        return contrast_;
    }
    // Reached only for a value outside the listed cases; it falls back to the pH minimum field.
    return phMinimum_;
}

double SpinEditSettings::value(Setting setting) {
    return editorFor(setting)->limitedValue();
}

void SpinEditSettings::setValue(Setting setting, double value) {
    editorFor(setting)->setValue(value);
}

std::optional<std::string> SpinEditSettings::textThatIsNoNumber(Setting setting) {
    const SpinEdit* editor = editorFor(setting);
    if (editor->holdsNumber())
        return std::nullopt;
    return editor->text().toStdString();
}

} // namespace tivrel
