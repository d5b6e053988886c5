#pragma once

#include "core/settings/SettingsEditors.h"

#include <optional>
#include <string>
#include <string_view>

namespace tivrel {

// Where settings from the spin edits are going: what a refusal tells the user was not done.
enum class SettingsDestination { Device, File };

// The name the window gives a setting: the hint of its spin edit ("PH minimalne zakresu"), or
// for the margin the caption beside it.
std::string settingName(Setting setting);

// Why the settings in the editors must not go to the device or a file, as the error box says
// it (UTF-8); nothing when they may go. Refused are a setting whose text is no number (the
// first of them is named: the device would get a value the user never meant) and a pH range
// whose minimum, as it would be sent, is not below its maximum. The range is read only when
// every text is a number, and then shows its values limited, as a send would leave them.
std::optional<std::string> settingsRefusal(SettingsEditors& editors,
                                           SettingsDestination destination);

} // namespace tivrel
