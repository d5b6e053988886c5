/*
 * Builds the notice for a send or factory reset the device did not take. Settings are walked in
 * panel order, and only those where the frame's reported value differs from the expected one are
 * kept. Each kept setting becomes one phrase: its name, the device's value, the word for what was
 * asked, and the asked value. The phrases are joined with "; " into the body template, and the
 * port fills the other slot.
 */
#include "core/link/SettingsNotice.h"

#include "core/link/AlarmNotice.h"

#include <QStringList>
#include <string>

namespace tivrel {

namespace {

constexpr const char* kSendSummary = "Tivrel-7 nie przyjął wysłanych ustawień";
constexpr const char* kSendBody = "Urządzenie na porcie %1 podaje inne ustawienia niż wysłane: "
                                  "%2. Wyślij ustawienia ponownie albo pobierz je z urządzenia.";
constexpr const char* kResetSummary = "Tivrel-7 nie przywrócił ustawień fabrycznych";
constexpr const char* kResetBody =
    "Urządzenie na porcie %1 podaje inne ustawienia niż fabryczne: %2. Przywróć ustawienia "
    "fabryczne ponownie albo pobierz je z urządzenia.";

// One setting's place in the notice: its shown name, and whether its values are hundredths (shown
// through hundredthsText) or whole numbers.
struct SettingWords {
    Setting setting;
    const char* name;
    bool inHundredths;
};

// In the order the settings panel shows them.
constexpr SettingWords kSettings[] = {
    {Setting::PhMinimum, "pH min.", true},       {Setting::PhMaximum, "pH maks.", true},
    {Setting::AlarmMargin, "próg alarmu", true}, {Setting::Kh, "KH", false},
    {Setting::Brightness, "jasność", false},     {Setting::Contrast, "kontrast", false},
};

QString valueText(std::int64_t value, bool inHundredths) {
    return QString::fromUtf8(inHundredths ? hundredthsText(value) : std::to_string(value));
}

} // namespace

Notice settingsNotTakenNotice(SettingsCommand command, const QString& port,
                              const SettingsValues& expected, const Frame& frame) {
    const bool send = command == SettingsCommand::Send;
    const QString asked = QString::fromUtf8(send ? "wysłano" : "fabrycznie");
    const ReportedValues reported = reportedSettings(frame);
    QStringList differences;
    for (const SettingWords& words : kSettings) {
        const std::size_t i = settingIndex(words.setting);
        // A reported value that matches is left out. A line that is no number has no value, so it
        // never equals an expected number and is always listed.
        if (reported[i] == expected[i])
            continue;
        // The device's own characters for a line that is no number, quoted as they came.
        const QString device = reported[i]
                                   ? valueText(*reported[i], words.inHundredths)
                                   : QString::fromUtf8("„") +
                                         QString::fromLatin1(frame[frameLineOf(words.setting)]) +
                                         QString::fromUtf8("”");
        // For example, a KH reported as 5 against 6 sent gives "KH: urządzenie 5, wysłano 6".
        differences << QString::fromUtf8(words.name) + QString::fromUtf8(": urządzenie ") + device +
                           QStringLiteral(", ") + asked + u' ' +
                           valueText(expected[i], words.inHundredths);
    }
    // Both at once, so that a "%2" in the port's name stays as it is.
    const QString body =
        QString::fromUtf8(send ? kSendBody : kResetBody).arg(port, differences.join(u"; "));
    return {QString::fromUtf8(send ? kSendSummary : kResetSummary), body};
}

} // namespace tivrel
