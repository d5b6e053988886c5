/*
 * Binds the LogFileSystem interface to the program's text-file functions: each override forwards
 * its arguments to one free function and returns that function's result unchanged.
 */
#include "core/log/LogFiles.h"

#include "core/TextFile.h"

namespace tivrel {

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

} // namespace tivrel
