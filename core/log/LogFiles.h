#pragma once

#include <string>
#include <vector>

// What the log asks of the file system, as an interface, so that tests can make any step fail
// on demand. Every operation throws InOutError with the classic message when it fails.
namespace tivrel {

class LogFileSystem {
public:
    virtual ~LogFileSystem() = default;
    // The process's working folder at this moment.
    virtual std::string currentFolder() = 0;
    // Creates the file with the lines, on disk when it returns, only when no file has that
    // name: false, touching nothing, when one has. A create that fails leaves no file.
    virtual bool createNew(const std::string& path, const std::vector<std::string>& lines) = 0;
    // Appends lines to an existing file, all or none, on disk when it returns; half a line at
    // the file's end (a write cut short) is cut away first.
    virtual void appendLines(const std::string& path, const std::vector<std::string>& lines) = 0;
    // Renames a closed file; fails when the new name exists.
    virtual void rename(const std::string& from, const std::string& to) = 0;
    virtual bool exists(const std::string& path) = 0;
};

// The real file system, through the program's text-file layer (which flushes every write to
// disk, so a killed program loses no row).
class TextFileSystem : public LogFileSystem {
public:
    std::string currentFolder() override;
    bool createNew(const std::string& path, const std::vector<std::string>& lines) override;
    void appendLines(const std::string& path, const std::vector<std::string>& lines) override;
    void rename(const std::string& from, const std::string& to) override;
    bool exists(const std::string& path) override;
};

} // namespace tivrel
