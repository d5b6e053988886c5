#pragma once

#include "core/AppError.h"

#include <cstddef>
#include <string>

// The messages of the files the program will not read or write. They name the file by its own
// name (the folder is the one the user works in or just chose) and a link's target in full.
namespace tivrel {

// A text file of the program is a few lines long; a larger file is not one of them, and
// reading it whole would hold its size in memory.
inline constexpr std::size_t kTextFileLimit = 1024 * 1024;

// A FIFO, a device or a socket: "„tivrel7.ini” nie jest zwykłym plikiem".
RefusedFileError notARegularFile(const std::string& path);

// "Plik „duzy.tvr” jest większy niż 1 MB".
RefusedFileError fileTooLarge(const std::string& path);

// A link whose target is not a regular file of the user's own (another user's file, a device,
// nothing at all): "„tivrel7.ini” jest dowiązaniem do „/dev/null”, który nie jest zwykłym
// plikiem tego użytkownika".
RefusedFileError linkNotFollowed(const std::string& path, const std::string& target);

} // namespace tivrel
