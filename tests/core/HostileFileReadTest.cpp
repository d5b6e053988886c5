// Reading files that are no small text files: FIFOs, devices, links to them and large files are
// refused at once, and a large file is never held in memory.
#include "core/FileRefusals.h"
#include "core/TextFile.h"
#include "tests/core/TextFileFixture.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tivrel {
namespace {

using test::refusalOf;

class HostileFileRead : public test::TextFileFolder {};

TEST_F(HostileFileRead, WhatIsNotARegularFileIsRefusedWithoutWaiting) {
    ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0644), 0);
    std::filesystem::create_symlink("/dev/zero", path("zero.ini"));
    std::filesystem::create_symlink("/dev/urandom", path("tivrel7.ini"));
    std::filesystem::create_symlink("fifo", path("fifo.tvr"));
    const struct {
        std::string path;
        std::string message;
    } cases[] = {
        {path("fifo"), "„fifo” nie jest zwykłym plikiem"},
        {path("fifo.tvr"), "„fifo.tvr” nie jest zwykłym plikiem"},
        {path("zero.ini"), "„zero.ini” nie jest zwykłym plikiem"},
        {path("tivrel7.ini"), "„tivrel7.ini” nie jest zwykłym plikiem"},
        {"/dev/zero", "„zero” nie jest zwykłym plikiem"},
        {"/dev/urandom", "„urandom” nie jest zwykłym plikiem"},
        {"/dev/null", "„null” nie jest zwykłym plikiem"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(refusalOf([&] { readTextLines(c.path); }), c.message);
    }
}

// The peak resident memory, in kB, that the operation adds to what the test process held,
// measured in a child process of its own.
long peakGrowthInChild(const std::function<void()>& operation) {
    rusage self{};
    ::getrusage(RUSAGE_SELF, &self);
    const pid_t pid = ::fork();
    if (pid == 0) {
        try {
            operation();
        } catch (...) {
        }
        ::_exit(0);
    }
    rusage child{};
    int status = 0;
    ::wait4(pid, &status, 0, &child);
    EXPECT_TRUE(WIFEXITED(status));
    return child.ru_maxrss - self.ru_maxrss;
}

TEST_F(HostileFileRead, LargeFilesAreRefusedWithoutBeingHeld) {
    // Sparse where the file system allows: 200 MB of nothing take no room on the disk.
    const int sparse = ::open(path("big.tvr").c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(sparse, 0);
    ASSERT_EQ(::ftruncate(sparse, off_t{200} * 1024 * 1024), 0);
    ::close(sparse);
    writeBytes(path("tivrel7.ini"),
               "COM1\r\n" + std::string(10 * 1024 * 1024, '7') + "\r\n1\r\n1\r\n1\r\n");
    writeBytes(path("over.tvr"), std::string(kTextFileLimit + 1, '1'));

    for (const std::string name : {"big.tvr", "tivrel7.ini", "over.tvr"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(refusalOf([&] { readTextLines(path(name)); }),
                  "Plik „" + name + "” jest większy niż 1 MB");
        EXPECT_LT(peakGrowthInChild([&] { readTextLines(path(name)); }), 16 * 1024);
    }
}

} // namespace
} // namespace tivrel
