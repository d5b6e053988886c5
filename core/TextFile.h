#pragma once

#include <string>
#include <vector>

// 8-bit text files, one line after another, each written with CR LF. Every failure throws
// InOutError with the classic code: a missing file 2, a missing folder on the path 3, too many
// open files 4, no permission / read-only / a folder in the way 5, a full disk 101, anything
// else the system's errno ("I/O error <errno>").
namespace tivrel {

// All lines of the file. A line ends at CR LF, at a lone LF or at a lone CR; a line end after
// the last line adds no line, while anything after the last line end (even nothing but one
// more line end) is a further line: "a\r\n" is one line, "a\r\n\r\n" two, the empty file none.
// Only a regular file of at most 1 MB (kTextFileLimit) is read: a FIFO, a device or a larger
// file throws RefusedFileError without waiting and without holding more than that in memory.
std::vector<std::string> readTextLines(const std::string& path);

// Creates the file, or replaces one of that name, with the lines, each followed by CR LF. The
// lines go to a new file in the same folder, which takes the old one's name, owner and mode
// only once it is on disk: a write cut short leaves the old file whole. A link at that name is
// written through to its target when that is a regular file of the user's own; any other
// target, and a FIFO or device at the name itself, throws RefusedFileError.
void writeTextLines(const std::string& path, const std::vector<std::string>& lines);

// Opens an existing file for appending (a missing file is "File not found"), writes the line
// and CR LF, flushes it to disk and closes the file.
void appendTextLine(const std::string& path, const std::string& line);

// Creates the file only when no file has that name, and writes the lines, each followed by
// CR LF, to disk. False, touching nothing, when the name is taken. A failure after the file was
// made removes it again, so that a failed create never leaves an empty or partial file.
bool createNewTextFile(const std::string& path, const std::vector<std::string>& lines);

// Appends the lines to an existing file (a missing file is "File not found"), all or none:
// anything after the file's last line end (half a line left by a write cut short) is cut away
// first, and a write that fails is cut back again, so the file always ends at a complete line.
void appendTextLines(const std::string& path, const std::vector<std::string>& lines);

// Renames a closed file; fails with code 5 when the new name already exists, so that nothing
// is ever overwritten by a rename.
void renameTextFile(const std::string& from, const std::string& to);

// True for any existing name, a folder included (opening one then fails with code 5).
bool fileExists(const std::string& path);

// The process's current working directory, without a trailing separator unless it is the root.
// A working folder that has been removed is code 3.
std::string currentDirectory();

// Folder + separator + name; the separator is added even when the folder ends in one.
std::string joinPath(const std::string& folder, const std::string& name);

} // namespace tivrel
