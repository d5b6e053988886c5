#pragma once

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/mount.h>
#include <unistd.h>

namespace tivrel::test {

// A small tmpfs of the test's own, for a disk that really fills up or turns read-only; a test
// skips itself where mounting is not permitted.
class SmallTmpfs {
public:
    // `size` as tmpfs takes it: "64k", "1m".
    explicit SmallTmpfs(std::string path, const std::string& size = "64k")
        : path_(std::move(path)), options_("size=" + size) {
        std::error_code ignored;
        std::filesystem::create_directories(path_, ignored);
        mounted_ = ::mount("tmpfs", path_.c_str(), "tmpfs", 0, options_.c_str()) == 0;
        error_ = errno;
    }
    ~SmallTmpfs() {
        if (mounted_)
            ::umount2(path_.c_str(), MNT_DETACH);
    }
    SmallTmpfs(const SmallTmpfs&) = delete;
    SmallTmpfs& operator=(const SmallTmpfs&) = delete;

    bool mounted() const { return mounted_; }
    std::string why() const { return std::strerror(error_); }
    bool remount(bool readOnly) {
        const unsigned long flags = MS_REMOUNT | (readOnly ? MS_RDONLY : 0);
        return ::mount(nullptr, path_.c_str(), nullptr, flags, options_.c_str()) == 0;
    }
    // Fills every block left with one file; true when the file system is then full.
    bool fill() {
        const int fd = ::open(filler().c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (fd < 0)
            return false;
        const std::string block(512, 'x');
        for (;;) {
            const ssize_t done = ::write(fd, block.data(), block.size());
            if (done < 0) {
                const bool full = errno == ENOSPC;
                ::close(fd);
                return full;
            }
        }
    }
    bool free() { return ::unlink(filler().c_str()) == 0; }
    std::string filler() const { return path_ + "/filler"; }
    const std::string& path() const { return path_; }

private:
    std::string path_;
    std::string options_;
    bool mounted_ = false;
    int error_ = 0;
};

} // namespace tivrel::test
