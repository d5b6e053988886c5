/*
 * Gives log writing a file system: TextFileSystem passes each call to the platform's text-file
 * functions. windowLogFileSystem returns one shared TextFileSystem unless a replacement pointer
 * has been set. That pointer is process-wide, is not owned, and is cleared again by passing
 * nullptr.
 */
#include "log/LogFiles.h"

#include "platform/TextFile.h"

namespace tivrel {

namespace {

// A function-local static is set up on first use, whatever the order in which globals are
// initialised.
LogFileSystem*& replacedWindowLogFileSystem() {
    static LogFileSystem* replacement = nullptr;
    return replacement;
}

} // namespace

std::string TextFileSystem::currentFolder() {
    return currentDirectory();
}

bool TextFileSystem::createNew(const std::string& path, const std::vector<std::string>& lines) {
    return createNewTextFile(path, lines);
}

void TextFileSystem::appendLines(const std::string& path, const std::vector<std::string>& lines) {
    appendTextLines(path, lines);
}

void TextFileSystem::rename(const std::string& from, const std::string& to) {
    renameTextFile(from, to);
}

bool TextFileSystem::exists(const std::string& path) {
    return fileExists(path);
}

LogFileSystem& windowLogFileSystem() {
    static TextFileSystem real;
    LogFileSystem* replacement = replacedWindowLogFileSystem();
    return replacement ? *replacement : real;
}

void replaceWindowLogFileSystem(LogFileSystem* replacement) {
    replacedWindowLogFileSystem() = replacement;
}

} // namespace tivrel
