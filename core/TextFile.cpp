#include "core/TextFile.h"

#include "core/AppError.h"
#include "core/FileRefusals.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace tivrel {

namespace {

constexpr std::string_view lineEnd = "\r\n";

bool isFolder(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

// The classic code for a failed call on `path`. A missing name is "File not found" when its
// folder is there and "Invalid filename" when the folder itself is missing, as on the system
// the codes come from.
int inOutCode(int error, const std::string& path) {
    switch (error) {
    case ENOENT:
        return isFolder(folderOf(path)) ? 2 : 3;
    case ENOTDIR:
    case ENAMETOOLONG:
        return 3;
    case EMFILE:
    case ENFILE:
        return 4;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case EBUSY:
    case ETXTBSY:
        return 5;
    case ENOSPC:
    case EDQUOT:
        return 101;
    default:
        return error;
    }
}

[[noreturn]] void fail(int error, const std::string& path) {
    throw InOutError(inOutCode(error, path));
}

// A descriptor that was opened elsewhere, handed to OpenFile.
struct OpenedDescriptor {
    int fd;
};

// Owns an open descriptor; an error path closes it without a second report.
class OpenFile {
public:
    OpenFile(const std::string& path, int flags) : path_(path) {
        do
            fd_ = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
        while (fd_ < 0 && errno == EINTR);
        if (fd_ < 0)
            fail(errno, path_);
    }
    OpenFile(const std::string& path, OpenedDescriptor opened) : path_(path), fd_(opened.fd) {}
    ~OpenFile() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;

    // What is open must be a regular file of at most kTextFileLimit bytes: a FIFO or a device
    // would never end or never be written to, and a large file would be held in memory whole.
    void checkIsSmallTextFile() {
        struct stat info {};
        if (::fstat(fd_, &info) != 0)
            fail(errno, path_);
        if (S_ISDIR(info.st_mode))
            fail(EISDIR, path_);
        if (!S_ISREG(info.st_mode))
            throw notARegularFile(path_);
        if (info.st_size > static_cast<off_t>(kTextFileLimit))
            throw fileTooLarge(path_);
    }

    // The whole file, which must not grow past kTextFileLimit while it is read.
    std::string readAllOfSmallFile() {
        std::string data;
        char chunk[65536];
        for (;;) {
            const ssize_t got = ::read(fd_, chunk, sizeof chunk);
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0)
                fail(errno, path_);
            if (got == 0)
                return data;
            if (data.size() + static_cast<std::size_t>(got) > kTextFileLimit)
                throw fileTooLarge(path_);
            data.append(chunk, static_cast<std::size_t>(got));
        }
    }

    void writeAll(std::string_view bytes) {
        while (!bytes.empty()) {
            const ssize_t done = ::write(fd_, bytes.data(), bytes.size());
            if (done < 0 && errno == EINTR)
                continue;
            if (done < 0)
                fail(errno, path_);
            bytes.remove_prefix(static_cast<std::size_t>(done));
        }
    }

    // Where the file's last complete line ends: just after its last LF, or 0 when it has none.
    off_t endOfLastLine() {
        struct stat info {};
        if (::fstat(fd_, &info) != 0)
            fail(errno, path_);
        char chunk[4096];
        off_t end = info.st_size;
        while (end > 0) {
            const off_t from = end > off_t{sizeof chunk} ? end - off_t{sizeof chunk} : 0;
            const auto want = static_cast<std::size_t>(end - from);
            ssize_t got;
            do
                got = ::pread(fd_, chunk, want, from);
            while (got < 0 && errno == EINTR);
            if (got < 0)
                fail(errno, path_);
            for (ssize_t i = got; i > 0; --i)
                if (chunk[i - 1] == '\n')
                    return from + i;
            end = from;
        }
        return 0;
    }

    // Shrinking never needs room, so it works on a full disk too.
    void cutTo(off_t length) {
        if (::ftruncate(fd_, length) != 0)
            fail(errno, path_);
    }

    // Devices and pipes cannot be synchronised (EINVAL, EROFS); what was written to them has
    // gone where it goes, which is all a caller can ask.
    void syncToDisk() {
        if (::fsync(fd_) != 0 && errno != EINVAL && errno != EROFS)
            fail(errno, path_);
    }

    // A delayed write error (a network file system, a full quota) shows up here at the latest.
    // On Linux the descriptor is gone even when close reports EINTR, so that is no failure.
    void close() {
        const int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0 && errno != EINTR)
            fail(errno, path_);
    }

private:
    std::string path_;
    int fd_ = -1;
};

std::vector<std::string> splitLines(const std::string& data) {
    std::vector<std::string> lines;
    std::size_t pos = 0;
    while (pos < data.size()) {
        const std::size_t end = data.find_first_of("\r\n", pos);
        if (end == std::string::npos) {
            lines.push_back(data.substr(pos));
            break;
        }
        lines.push_back(data.substr(pos, end - pos));
        pos = end + 1;
        if (data[end] == '\r' && pos < data.size() && data[pos] == '\n')
            ++pos;
    }
    return lines;
}

// Without replacing: renameat2 where the file system knows RENAME_NOREPLACE, else a hard link
// (which never replaces), else a look before renaming. Returns 0 or the errno of the failure.
int renameWithoutReplacing(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    if (::link(from.c_str(), to.c_str()) == 0)
        return ::unlink(from.c_str()) == 0 ? 0 : errno;
    if (errno != EPERM && errno != ENOTSUP && errno != EXDEV)
        return errno;
    struct stat info {};
    if (::lstat(to.c_str(), &info) == 0)
        return EEXIST;
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

std::string joinedLines(const std::vector<std::string>& lines) {
    std::size_t total = 0;
    for (const std::string& line : lines)
        total += line.size() + lineEnd.size();
    std::string data;
    data.reserve(total);
    for (const std::string& line : lines) {
        data += line;
        data += lineEnd;
    }
    return data;
}

// Names nobody else uses: another process's temporary file is never taken over.
std::string temporaryNameIn(const std::string& folder) {
    static std::atomic<unsigned> counter{0};
    return joinPath(folder, ".tivrel7-" + std::to_string(::getpid()) + "-" +
                                std::to_string(counter.fetch_add(1)) + ".tmp");
}

// A file made new in the folder, removed again unless it was renamed to its real name.
class TemporaryFile {
public:
    explicit TemporaryFile(const std::string& folder) {
        int fd = -1;
        for (;;) {
            path_ = temporaryNameIn(folder);
            fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd >= 0)
                break;
            if (errno != EEXIST && errno != EINTR)
                fail(errno, path_);
        }
        fd_ = fd;
        file_.emplace(path_, OpenedDescriptor{fd});
    }
    ~TemporaryFile() {
        file_.reset();
        if (!renamed_)
            ::unlink(path_.c_str());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    // Valid until the file is closed.
    int descriptor() const { return fd_; }
    OpenFile& file() { return *file_; }

    // Takes the place of `target` in one step: whoever reads it sees the old file or the new.
    void renameTo(const std::string& target) {
        if (::rename(path_.c_str(), target.c_str()) != 0)
            fail(errno, target);
        renamed_ = true;
    }

private:
    std::string path_;
    int fd_ = -1;
    std::optional<OpenFile> file_;
    bool renamed_ = false;
};

// The file a replace writes: the name itself, or the target of a link at that name when the
// target is a regular file of the user's own. Another user's file behind a link, a device or a
// FIFO is never written, and neither is a missing target.
std::string replaceTarget(const std::string& path) {
    struct stat entry {};
    if (::lstat(path.c_str(), &entry) != 0)
        return path; // a new file; making it tells why it cannot be made
    if (S_ISDIR(entry.st_mode))
        fail(EISDIR, path);
    if (!S_ISLNK(entry.st_mode)) {
        if (!S_ISREG(entry.st_mode))
            throw notARegularFile(path);
        return path;
    }
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (resolved == nullptr) {
        if (errno != ENOENT)
            fail(errno, path);
        std::string target(4096, '\0');
        const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
        target.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
        throw linkNotFollowed(path, target);
    }
    const std::string target = resolved;
    std::free(resolved);
    struct stat info {};
    if (::stat(target.c_str(), &info) != 0)
        fail(errno, target);
    if (!S_ISREG(info.st_mode) || info.st_uid != ::geteuid())
        throw linkNotFollowed(path, target);
    return target;
}

// The new file keeps the old one's owner and mode, as a write in place would; a user who may
// not give a file away keeps it as the user's own.
void keepOwnerAndMode(int fd, const std::string& target) {
    struct stat old {};
    if (::stat(target.c_str(), &old) != 0)
        return;
    if (old.st_uid != ::geteuid() || old.st_gid != ::getegid()) {
        [[maybe_unused]] const int given = ::fchown(fd, old.st_uid, old.st_gid);
    }
    ::fchmod(fd, old.st_mode & 07777);
}

// The rename itself is on disk once the folder is; where a folder cannot be synchronised the
// file system keeps its own order.
void syncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

std::vector<std::string> readTextLines(const std::string& path) {
    // A device is not even opened (opening a serial port moves its lines); the open itself
    // does not wait for a FIFO's writer, and the check after it holds whatever the name became.
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode))
        throw notARegularFile(path);
    OpenFile file(path, O_RDONLY | O_NONBLOCK | O_NOCTTY);
    file.checkIsSmallTextFile();
    const std::string data = file.readAllOfSmallFile();
    file.close();
    return splitLines(data);
}

void writeTextLines(const std::string& path, const std::vector<std::string>& lines) {
    const std::string data = joinedLines(lines);
    const std::string target = replaceTarget(path);
    TemporaryFile temporary(folderOf(target));
    keepOwnerAndMode(temporary.descriptor(), target);
    temporary.file().writeAll(data);
    temporary.file().syncToDisk();
    temporary.file().close();
    temporary.renameTo(target);
    syncFolder(folderOf(target));
}

void appendTextLine(const std::string& path, const std::string& line) {
    OpenFile file(path, O_WRONLY | O_APPEND);
    file.writeAll(line + std::string(lineEnd));
    file.syncToDisk();
    file.close();
}

bool createNewTextFile(const std::string& path, const std::vector<std::string>& lines) {
    int fd;
    do
        fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        if (errno == EEXIST)
            return false;
        fail(errno, path);
    }
    // Written through the descriptor that made it: the name is this run's from the start.
    try {
        OpenFile file(path, OpenedDescriptor{fd});
        file.writeAll(joinedLines(lines));
        file.syncToDisk();
        file.close();
    } catch (const InOutError&) {
        ::unlink(path.c_str());
        throw;
    }
    return true;
}

void appendTextLines(const std::string& path, const std::vector<std::string>& lines) {
    const std::string data = joinedLines(lines);
    OpenFile file(path, O_RDWR | O_APPEND);
    const off_t complete = file.endOfLastLine();
    file.cutTo(complete);
    try {
        file.writeAll(data);
        file.syncToDisk();
    } catch (const InOutError&) {
        // Half a line would glue the next row to it; what made it to disk is cut away again.
        try {
            file.cutTo(complete);
        } catch (const InOutError&) {
            // the cut before the next write takes care of it
        }
        throw;
    }
    file.close();
}

void renameTextFile(const std::string& from, const std::string& to) {
    const int error = renameWithoutReplacing(from, to);
    if (error == 0)
        return;
    if (error == EEXIST)
        throw InOutError(5);
    // Either name can be at fault; when the source is there, the fault lies with the new name.
    struct stat info {};
    const bool sourceThere = ::lstat(from.c_str(), &info) == 0;
    fail(error, sourceThere ? to : from);
}

bool fileExists(const std::string& path) {
    struct stat info {};
    return !path.empty() && ::stat(path.c_str(), &info) == 0;
}

std::string currentDirectory() {
    std::string buffer(256, '\0');
    for (;;) {
        if (::getcwd(buffer.data(), buffer.size()) != nullptr) {
            buffer.resize(buffer.find('\0'));
            return buffer;
        }
        if (errno != ERANGE)
            // The working folder was removed or cannot be named: a missing folder.
            throw InOutError(errno == ENOENT ? 3 : inOutCode(errno, "."));
        buffer.resize(buffer.size() * 2);
    }
}

std::string joinPath(const std::string& folder, const std::string& name) {
    return folder + "/" + name;
}

} // namespace tivrel
