/*
 * Builds the refusal errors for files the program will not read or write; each one names the file
 * by the part of its path after the last slash, set between „ and ” marks.
 */
#include "core/FileRefusals.h"

// The texts are UTF-8, as the error box reads messages of this kind.
namespace tivrel {

namespace {

std::string quoted(const std::string& text) {
    return "„" + text + "”";
}

std::string nameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    // A path without a slash is already a name: "a/b.ini" gives "b.ini", and "b.ini" stays as it
    // is.
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

RefusedFileError notARegularFile(const std::string& path) {
    return RefusedFileError(quoted(nameOf(path)) + " nie jest zwykłym plikiem");
}

RefusedFileError fileTooLarge(const std::string& path) {
    return RefusedFileError("Plik " + quoted(nameOf(path)) + " jest większy niż " +
                            std::to_string(kTextFileLimit / (1024 * 1024)) + " MB");
}

RefusedFileError linkNotFollowed(const std::string& path, const std::string& target) {
    return RefusedFileError(quoted(nameOf(path)) + " jest dowiązaniem do " + quoted(target) +
                            ", który nie jest zwykłym plikiem tego użytkownika");
}

} // namespace tivrel
