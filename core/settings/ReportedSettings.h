#pragma once

#include "core/link/Frame.h"
#include "core/settings/SettingsEditors.h"
#include "core/settings/SettingsFields.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

// The six settings as numbers, so that what a command asked of the device and what its frames
// report can be compared whatever texts carry them: "020" and "20" are the same margin.
namespace tivrel {

inline constexpr std::size_t kSettingCount = 6;

// The settings, indexed by Setting: pH minimum, pH maximum and alarm margin in hundredths (6,90
// is 690, a margin of 0,20 is 20), then KH, brightness and contrast as they are.
using SettingsValues = std::array<std::int64_t, kSettingCount>;

// What a frame reports of each setting: its line's number, or nothing for a line that is no
// number (a valid frame may hold anything in lines 4, 5, 8 and 9).
using ReportedValues = std::array<std::optional<std::int64_t>, kSettingCount>;

inline std::size_t settingIndex(Setting setting) {
    return static_cast<std::size_t>(setting);
}

// The frame line that reports a setting: 1, 2, 5, 4, 8 and 9.
std::size_t frameLineOf(Setting setting);

// Lines 1 and 2 read as digit, comma, two digits; lines 4, 5, 8 and 9 as plain decimal digits
// (leading zeros allowed). Anything else, blanks and signs included, is no number.
ReportedValues reportedSettings(const Frame& frame);

// What a settings send asks for, from fields 1 to 8 as it writes them: each pH as its whole part
// times 100 plus its hundredths, as the device adds them up ("6" and "100" make 7,00). Nothing
// when a field is no whole number.
std::optional<SettingsValues> sentSettings(const SettingsFields& fields);

// What the device holds after a factory reset: pH 6,90 to 7,10, margin 0,20, KH 0, brightness
// 100, contrast 10.
SettingsValues factorySettingsValues();

} // namespace tivrel
