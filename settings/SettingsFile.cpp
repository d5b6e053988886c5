/*
 * Moves settings between a fields array and a text file of lines, and shortens long messages for
 * display. Field 0 is never written or read: file line k, counting from 0, goes to field k+1.
 */
#include "settings/SettingsFile.h"

#include "platform/TextFile.h"

#include <algorithm>

namespace tivrel {

std::vector<std::string> settingsFileLines(const SettingsFields& fields) {
    return {fields.begin() + 1, fields.begin() + 1 + kSettingsFileLines};
}

void saveSettingsFile(const std::string& path, const SettingsFields& fields) {
    writeTextLines(path, settingsFileLines(fields));
}

void takeSettingsLines(const std::vector<std::string>& lines, SettingsFields& fields) {
    // A short file fills only the first fields and leaves the rest as they were; lines beyond the
    // field count are ignored.
    const std::size_t used = std::min(lines.size(), kSettingsFieldCount);
    for (std::size_t k = 1; k <= used; ++k)
        fields[k] = lines[k - 1];
}

void loadSettingsFile(const std::string& path, SettingsFields& fields) {
    const std::vector<std::string> lines = readTextLines(path);
    takeSettingsLines(lines, fields);
}

std::string shortenedMessage(const std::string& message, std::size_t limit) {
    constexpr std::string_view gap = "...";
    if (message.size() <= limit || limit <= gap.size())
        return message;
    // The end carries what the message says ("' is not a valid integer value"), so it keeps a
    // good part of the room.
    const std::size_t room = limit - gap.size();
    // Example: limit 20 gives room 17, tail 8 and head 9, so nine leading characters, "...", then
    // eight trailing ones.
    const std::size_t tail = std::min<std::size_t>(room / 2, 64);
    const std::size_t head = room - tail;
    return message.substr(0, head) + std::string(gap) + message.substr(message.size() - tail);
}

} // namespace tivrel
