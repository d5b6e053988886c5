/*
 * Saves and loads settings files as text lines mapped one to one onto the fields, starting at
 * field 1, through the text-file layer.
 */
#include "core/settings/SettingsFile.h"

#include "core/TextFile.h"

#include <algorithm>

namespace tivrel {

std::vector<std::string> settingsFileLines(const SettingsFields& fields) {
    // Skips the unused index 0 and takes exactly ten fields, so fields 11 to 15 never reach a
    // saved file.
    return {fields.begin() + 1, fields.begin() + 1 + kSettingsFileLines};
}

void saveSettingsFile(const std::string& path, const SettingsFields& fields) {
    writeTextLines(path, settingsFileLines(fields));
}

void takeSettingsLines(const std::vector<std::string>& lines, SettingsFields& fields) {
    const std::size_t used = std::min(lines.size(), kSettingsFieldCount);
    for (std::size_t k = 1; k <= used; ++k)
        fields[k] = lines[k - 1];
}

void loadSettingsFile(const std::string& path, SettingsFields& fields) {
    const std::vector<std::string> lines = readTextLines(path);
    takeSettingsLines(lines, fields);
}

} // namespace tivrel
