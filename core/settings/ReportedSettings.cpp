/*
 * Reads the six settings as integers from two sources so that they can be compared: the frame
 * lines a device reports, and the fields a send writes. The pH values and the margin become
 * hundredths; KH, brightness and contrast stay whole. Frame parsing gives no value for each bad
 * line, while a send gives all six or nothing. Factory values are converted the same way, for
 * comparison after a reset.
 */
#include "core/settings/ReportedSettings.h"

#include "core/settings/FactoryValues.h"
#include "core/settings/SettingsNumbers.h"

#include <charconv>
#include <string>
#include <string_view>

namespace tivrel {

namespace {

// More digits than any setting needs, few enough that no sum below can overflow.
constexpr std::size_t kLongestNumber = 12;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Plain decimal digits; with `signAllowed`, a "-" may lead them (fields of the send).
std::optional<std::int64_t> wholeNumber(std::string_view text, bool signAllowed) {
    // Only one leading "-" is stripped, so "--5" then fails the digit test.
    const std::string_view digits = signAllowed && text.starts_with('-') ? text.substr(1) : text;
    if (digits.empty() || digits.size() > kLongestNumber)
        return std::nullopt;
    for (char c : digits)
        if (!isDigit(c))
            return std::nullopt;
    std::int64_t value = 0;
    // The digit check and the 12-digit limit mean the parse succeeds and fits, so its result is
    // not inspected.
    std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // A stripped sign shows as digits shorter than the text, and that is what chooses the
    // negation.
    return digits.size() < text.size() ? -value : value;
}

// "6,90" is 690.
std::optional<std::int64_t> phLine(std::string_view line) {
    if (line.size() != 4 || line[1] != ',' || !isDigit(line[0]) || !isDigit(line[2]) ||
        !isDigit(line[3]))
        return std::nullopt;
    // Computed from the character codes: "7,10" gives 7*100 + 1*10 + 0 = 710.
    return (line[0] - '0') * 100 + (line[2] - '0') * 10 + (line[3] - '0');
}

} // namespace

std::size_t frameLineOf(Setting setting) {
    switch (setting) {
    case Setting::PhMinimum:
        return 1;
    case Setting::PhMaximum:
        return 2;
    case Setting::AlarmMargin:
        return 5;
    case Setting::Kh:
        return 4;
    case Setting::Brightness:
        return 8;
    case Setting::Contrast:
        return 9;
    }
    // Reached only by a value outside the enum's six members.
    return 1;
}

ReportedValues reportedSettings(const Frame& frame) {
    ReportedValues values;
    values[settingIndex(Setting::PhMinimum)] = phLine(frame[1]);
    values[settingIndex(Setting::PhMaximum)] = phLine(frame[2]);
    for (Setting whole :
         {Setting::AlarmMargin, Setting::Kh, Setting::Brightness, Setting::Contrast})
        values[settingIndex(whole)] = wholeNumber(frame[frameLineOf(whole)], false);
    return values;
}

std::optional<SettingsValues> sentSettings(const SettingsFields& fields) {
    std::array<std::int64_t, 9> field{};
    for (std::size_t i = 1; i <= 8; ++i) {
        const auto value = wholeNumber(fields[i], true);
        if (!value)
            return std::nullopt;
        field[i] = *value;
    }
    SettingsValues values;
    values[settingIndex(Setting::PhMinimum)] = field[5] * 100 + field[6];
    values[settingIndex(Setting::PhMaximum)] = field[3] * 100 + field[4];
    values[settingIndex(Setting::AlarmMargin)] = field[7];
    values[settingIndex(Setting::Kh)] = field[8];
    values[settingIndex(Setting::Brightness)] = field[1];
    values[settingIndex(Setting::Contrast)] = field[2];
    return values;
}

SettingsValues factorySettingsValues() {
    SettingsValues values{};
    for (const FactoryValue& factory : kFactoryValues) {
        const bool inHundredths = factory.setting == Setting::PhMinimum ||
                                  factory.setting == Setting::PhMaximum ||
                                  factory.setting == Setting::AlarmMargin;
        // The margin goes through the same helper as the pH values, so 0.20 becomes 20; the other
        // settings keep only their whole part.
        values[settingIndex(factory.setting)] =
            inHundredths ? marginHundredths(factory.value) : wholePart(factory.value);
    }
    return values;
}

} // namespace tivrel
