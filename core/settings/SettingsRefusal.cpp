/*
 * Builds the Polish refusal text shown when the settings in the editors may not be sent or saved.
 * settingsRefusal first walks the settings in a fixed order and names the first whose text is no
 * number. Only when every text is a number does it read the pH range and compare minimum and
 * maximum in whole hundredths. Every message ends with a line, chosen by the destination, saying
 * what was not done.
 */
#include "core/settings/SettingsRefusal.h"

#include "core/SpinText.h"
#include "core/settings/SettingsNumbers.h"

#include <QString>
#include <array>
#include <cstdint>

namespace tivrel {

namespace {

// Typed texts are quoted up to this many characters: a pasted page must not fill the box.
constexpr qsizetype kQuotedCharacters = 20;

// The order the texts are checked in: the first non-number found in this order is the one the
// message names.
constexpr std::array<Setting, 6> kWindowOrder = {Setting::PhMinimum,   Setting::PhMaximum,
                                                 Setting::AlarmMargin, Setting::Kh,
                                                 Setting::Brightness,  Setting::Contrast};

std::string notDone(SettingsDestination destination) {
    return destination == SettingsDestination::Device ? "Ustawienia nie zostały wysłane."
                                                      : "Ustawienia nie zostały zapisane.";
}

std::string quoted(const std::string& typed) {
    QString text = QString::fromUtf8(typed);
    // The cut counts QString characters, not UTF-8 bytes, so a Polish letter is never split into
    // partial bytes.
    if (text.size() > kQuotedCharacters)
        text = text.left(kQuotedCharacters) + QStringLiteral("...");
    return "„" + text.toStdString() + "”";
}

std::string noNumberMessage(Setting setting, const std::string& typed,
                            SettingsDestination destination) {
    const std::string field = "Pole „" + settingName(setting) + "”";
    // A text that is blank or only spaces is reported as an empty field rather than quoted.
    const std::string what = QString::fromUtf8(typed).trimmed().isEmpty()
                                 ? field + " jest puste."
                                 : field + " zawiera " + quoted(typed) + ", a to nie jest liczba.";
    return what + "\r\n" + notDone(destination);
}

// A pH value in hundredths as the device gets it: whole part and hundredths.
std::int64_t phHundredths(double value) {
    // Example: 6,05 gives 6 * 100 + 5 = 605; -0,5 gives 0 * 100 - 50 = -50.
    return wholePart(value) * 100 + hundredths(value);
}

} // namespace

std::string settingName(Setting setting) {
    switch (setting) {
    case Setting::PhMinimum:
        return "PH minimalne zakresu";
    case Setting::PhMaximum:
        return "PH maksymalne zakresu";
    case Setting::AlarmMargin:
        return "Próg alarmu";
    case Setting::Kh:
        return "Twardość węglanowa wody TWW (KH)";
    case Setting::Brightness:
        return "Jasność podświetlenia LCD";
    case Setting::Contrast:
        return "Kontrast LCD";
    }
    // Reached only for a value outside the six listed enumerators.
    return {};
}

std::optional<std::string> settingsRefusal(SettingsEditors& editors,
                                           SettingsDestination destination) {
    for (Setting setting : kWindowOrder)
        if (const auto typed = editors.textThatIsNoNumber(setting))
            return noNumberMessage(setting, *typed, destination);
    const double minimum = editors.value(Setting::PhMinimum);
    const double maximum = editors.value(Setting::PhMaximum);
    // The comparison is in hundredths, not doubles, so values that differ only past two decimals
    // count as equal. Example: 7,001 and 7,004 both give 700, so the range is refused.
    if (phHundredths(minimum) < phHundredths(maximum))
        return std::nullopt;
    return "Minimum zakresu pH (" + formatSpinValue(minimum, true) +
           ") musi być mniejsze od maksimum (" + formatSpinValue(maximum, true) + ").\r\n" +
           notDone(destination);
}

} // namespace tivrel
