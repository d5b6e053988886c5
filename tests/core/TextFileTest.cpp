/*
 * Checks the text file functions against real files in a fresh temp folder: how readTextLines
 * splits bytes into lines, how writeTextLines and appendTextLine end each line with CR LF, how
 * renameTextFile refuses to replace a file, and which InOutError code and message each failure
 * raises. Errors are read through inOutCodeOf, which also checks that each message matches
 * inOutMessage for its code. Cases that depend on file modes or on the descriptor limit run in a
 * forked child through inOutCodeInChild, which passes the code back as its exit status, so the
 * test process keeps its own rights and descriptors. Tests that change the working folder hold a
 * WorkingFolderGuard so later tests find it unchanged.
 */
#include "core/TextFile.h"

#include "core/AppError.h"
#include "core/FileRefusals.h"
#include "tests/core/TextFileFixture.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <grp.h>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace tivrel {
namespace {

using namespace std::string_literals;
using Lines = std::vector<std::string>;

// The code of the InOutError the operation raises; -1 when it raises none.
int inOutCodeOf(const std::function<void()>& operation) {
    // Only InOutError is caught; any other exception escapes to the test, which gtest reports as a
    // failure.
    try {
        operation();
    } catch (const InOutError& e) {
        // Every caught error must carry the standard message for its code, so a wrong message
        // fails even where a caller compares only the code.
        EXPECT_EQ(std::string(e.what()), inOutMessage(e.code()));
        return e.code();
    }
    return -1;
}

// Exit status the child uses when it is root and cannot give up its rights; the caller turns it
// into a skipped test.
constexpr int childCouldNotDropRoot = 255;

// Runs the operation in a child process and returns the InOutError code it raised (-1 for
// none). A root user ignores file modes, so the child first becomes "nobody" when asked to.
int inOutCodeInChild(const std::function<void()>& operation, bool dropRoot) {
    // The child shares the parent's open files and working folder, so the operation sees the same
    // test folder.
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Groups are dropped before the group id and the group id before the user id, since once
        // the user id is no longer root the other calls would be refused.
        if (dropRoot && ::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(childCouldNotDropRoot);
        // _exit ends the child at once with the code in the low eight bits of its status, so the
        // child never returns into the test framework to run the rest of the test or its teardown
        // a second time; 254 marks that no error was raised.
        const int code = inOutCodeOf(operation);
        ::_exit(code < 0 ? 254 : code);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // -2 when the child was ended by a signal rather than exiting, so a crash never matches an
    // expected code.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
}

class TextFileTest : public test::TextFileFolder {};

// Each terminator is CR LF, a lone LF or a lone CR, and a terminator after the last line adds no
// empty line: "a\r\r\n" gives "a" ended by the lone CR and then an empty line ended by CR LF,
// while "a\n\r" gives "a" and an empty line ended by the lone CR. An unended last line is kept, an
// empty file has no lines, and NUL and high bytes come back unchanged.
TEST_F(TextFileTest, SplitsLinesAtCrLfLoneLfAndLoneCr) {
    const struct {
        std::string bytes;
        Lines lines;
    } cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\n", {"a"}},
        {"a\r\n\r\n", {"a", ""}},
        {"\r\n", {""}},
        {"a\nb", {"a", "b"}},
        {"a\rb", {"a", "b"}},
        {"a\r\nb", {"a", "b"}},
        {"a\r\r\n", {"a", ""}},
        {"a\n\r", {"a", ""}},
        {"a\n\rb", {"a", "", "b"}},
        {"a\r\n\n", {"a", ""}},
        {"x\0y\x1a\xff"s, {"x\0y\x1a\xff"s}},
        {"COM3\r\n100\r\n200\r\n354\r\n655\r\n", {"COM3", "100", "200", "354", "655"}},
        {"COM3\r\n100\r\n200\r\n354\r\n655\r\n\r\n", {"COM3", "100", "200", "354", "655", ""}},
    };
    for (const auto& c : cases) {
        // Names the failing input in the report, since one test runs every case.
        SCOPED_TRACE(::testing::PrintToString(c.bytes));
        writeBytes(path("lines.txt"), c.bytes);
        EXPECT_EQ(readTextLines(path("lines.txt")), c.lines);
    }
}

TEST_F(TextFileTest, WritesEachLineWithCrLfReplacingTheOldFile) {
    const struct {
        Lines lines;
        std::string bytes;
    } cases[] = {
        {{}, ""},
        {{""}, "\r\n"},
        {{"COM3", "100", ""}, "COM3\r\n100\r\n\r\n"},
        {{"7,05", "x\0\xff"s}, "7,05\r\nx\0\xff\r\n"s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.lines));
        // Leftover z bytes would remain if the write overwrote in place instead of truncating, so
        // each expected result also proves the old content is gone.
        writeBytes(path("out.txt"), std::string(1000, 'z')); // longer than any case
        writeTextLines(path("out.txt"), c.lines);
        EXPECT_EQ(readBytes(path("out.txt")), c.bytes);
    }
}

TEST_F(TextFileTest, FilesUpToTheLimitSurviveTheRoundTrip) {
    // The limit minus two leaves room for the CR LF, so the file is exactly kTextFileLimit bytes,
    // which the size check confirms; the cycling letters make a lost or shifted byte show in the
    // comparison.
    std::string bigLine(kTextFileLimit - 2, ' ');
    for (std::size_t i = 0; i < bigLine.size(); ++i)
        bigLine[i] = static_cast<char>('a' + i % 26);
    writeTextLines(path("big.txt"), {bigLine});
    EXPECT_EQ(std::filesystem::file_size(path("big.txt")), kTextFileLimit);
    EXPECT_EQ(readTextLines(path("big.txt")), Lines{bigLine});

    Lines many;
    // Fifty thousand short lines exercise many terminators in one file, where the first half used
    // one long line.
    for (int i = 0; i < 50000; ++i)
        many.push_back("row " + std::to_string(i));
    writeTextLines(path("many.txt"), many);
    EXPECT_EQ(readTextLines(path("many.txt")), many);
}

TEST_F(TextFileTest, AppendAddsOneLineToAnExistingFile) {
    writeTextLines(path("log.csv"), {"head"});
    appendTextLine(path("log.csv"), "row;1");
    // An empty line still gets its CR LF, which gives the empty last line in the expected bytes.
    appendTextLine(path("log.csv"), "");
    EXPECT_EQ(readBytes(path("log.csv")), "head\r\nrow;1\r\n\r\n");
}

TEST_F(TextFileTest, AppendNeverCreatesAFile) {
    // Code 2 is File not found, and the file must still be absent afterwards.
    EXPECT_EQ(inOutCodeOf([&] { appendTextLine(path("gone.csv"), "row"); }), 2);
    EXPECT_FALSE(std::filesystem::exists(path("gone.csv")));
}

TEST_F(TextFileTest, RenameMovesTheFile) {
    writeTextLines(path("old.csv"), {"data"});
    renameTextFile(path("old.csv"), path("new.csv"));
    EXPECT_FALSE(std::filesystem::exists(path("old.csv")));
    EXPECT_EQ(readBytes(path("new.csv")), "data\r\n");
}

TEST_F(TextFileTest, RenameNeverReplacesAFile) {
    writeTextLines(path("old.csv"), {"old"});
    writeTextLines(path("new.csv"), {"new"});
    // Code 5 is File access denied; both files keep their contents, so nothing was moved or
    // overwritten.
    EXPECT_EQ(inOutCodeOf([&] { renameTextFile(path("old.csv"), path("new.csv")); }), 5);
    EXPECT_EQ(readBytes(path("old.csv")), "old\r\n");
    EXPECT_EQ(readBytes(path("new.csv")), "new\r\n");
}

TEST_F(TextFileTest, FailuresRaiseTheClassicCodes) {
    writeTextLines(path("file"), {"x"});
    std::filesystem::create_directory(path("folder"));
    std::filesystem::create_symlink("loop2", path("loop1"));
    std::filesystem::create_symlink("loop1", path("loop2"));
    // One byte longer than a single name component may be, so the open fails on the name itself.
    const std::string tooLong = path(std::string(NAME_MAX + 1, 'n'));

    // /dev/full opens but fails every write for lack of space, which gives code 101. The two links
    // point at each other, so following them fails with ELOOP, which has no named code and comes
    // back as itself with the generic I/O error message.
    const struct {
        const char* what;
        std::function<void()> operation;
        int code;
        std::string message;
    } cases[] = {
        {"read a missing file", [&] { readTextLines(path("missing")); }, 2, "File not found"},
        {"read in a missing folder", [&] { readTextLines(path("nowhere/f")); }, 3,
         "Invalid filename"},
        {"write in a missing folder", [&] { writeTextLines(path("nowhere/f"), {}); }, 3,
         "Invalid filename"},
        {"read below a file", [&] { readTextLines(path("file/f")); }, 3, "Invalid filename"},
        {"read a name too long", [&] { readTextLines(tooLong); }, 3, "Invalid filename"},
        {"read a folder", [&] { readTextLines(path("folder")); }, 5, "File access denied"},
        {"write over a folder", [&] { writeTextLines(path("folder"), {"x"}); }, 5,
         "File access denied"},
        {"append to a missing file", [&] { appendTextLine(path("missing"), "x"); }, 2,
         "File not found"},
        {"append in a missing folder", [&] { appendTextLine(path("nowhere/f"), "x"); }, 3,
         "Invalid filename"},
        {"append to a folder", [&] { appendTextLine(path("folder"), "x"); }, 5,
         "File access denied"},
        {"append to a full disk", [] { appendTextLine("/dev/full", "7,05"); }, 101, "Disk full"},
        {"rename a missing file", [&] { renameTextFile(path("missing"), path("other")); }, 2,
         "File not found"},
        {"rename into a missing folder", [&] { renameTextFile(path("file"), path("nowhere/f")); },
         3, "Invalid filename"},
        {"rename onto a folder", [&] { renameTextFile(path("file"), path("folder")); }, 5,
         "File access denied"},
        {"read a symbolic link loop", [&] { readTextLines(path("loop1")); }, ELOOP,
         "I/O error " + std::to_string(ELOOP)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            c.operation();
            ADD_FAILURE() << "no error";
        } catch (const InOutError& e) {
            EXPECT_EQ(e.code(), c.code);
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

TEST_F(TextFileTest, FileModesThatForbidAccessRaiseAccessDenied) {
    // The files and folder are made and locked in the test process; only the attempts to use them
    // run in the child.
    writeTextLines(path("locked"), {"x"});
    ASSERT_EQ(::chmod(path("locked").c_str(), 0), 0);
    writeTextLines(path("readonly"), {"x"});
    ASSERT_EQ(::chmod(path("readonly").c_str(), 0444), 0);
    std::filesystem::create_directory(path("closed"));
    ASSERT_EQ(::chmod(path("closed").c_str(), 0555), 0);

    const struct {
        const char* what;
        std::function<void()> operation;
    } cases[] = {
        {"read a file without read right", [&] { readTextLines(path("locked")); }},
        {"append to a read-only file", [&] { appendTextLine(path("readonly"), "x"); }},
        {"create in a read-only folder", [&] { writeTextLines(path("closed/new"), {"x"}); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A root user ignores file modes, so each case runs in a child that gives up root first;
        // GTEST_SKIP then ends the whole test, not only this case.
        const int code = inOutCodeInChild(c.operation, true);
        if (code == childCouldNotDropRoot)
            GTEST_SKIP() << "running as root and unable to become an ordinary user";
        EXPECT_EQ(code, 5);
    }
}

TEST_F(TextFileTest, RunningOutOfFileDescriptorsRaisesTooManyOpenFiles) {
    writeTextLines(path("file"), {"x"});
    // The limit is lowered only inside the child, so the test process keeps its descriptors.
    const int code = inOutCodeInChild(
        [&] {
            // Soft and hard limits of 16; dup then takes every free slot until it fails, so the
            // open inside readTextLines finds none and must raise code 4, Too many open files.
            const rlimit few{16, 16};
            if (::setrlimit(RLIMIT_NOFILE, &few) != 0)
                ::_exit(253);
            while (::dup(0) >= 0) {
            }
            readTextLines(path("file"));
        },
        false);
    EXPECT_EQ(code, 4);
}

TEST_F(TextFileTest, FileExistsForFilesAndFolders) {
    writeTextLines(path("file"), {});
    EXPECT_TRUE(fileExists(path("file")));
    // A folder counts as existing as well as a file.
    EXPECT_TRUE(fileExists(dir_));
    EXPECT_FALSE(fileExists(path("missing")));
    EXPECT_FALSE(fileExists(path("nowhere/file")));
    // An empty path gives false rather than an error.
    EXPECT_FALSE(fileExists(""));
}

// Restores the test process's working folder, which every later test relies on.
class WorkingFolderGuard {
public:
    WorkingFolderGuard() : saved_(std::filesystem::current_path()) {}
    // Runs even when an ASSERT ends the test early, since that returns from the test body through
    // the guard's scope.
    ~WorkingFolderGuard() { std::filesystem::current_path(saved_); }

private:
    std::filesystem::path saved_;
};

TEST_F(TextFileTest, CurrentDirectoryFollowsTheWorkingFolder) {
    WorkingFolderGuard guard;
    ASSERT_EQ(::chdir(dir_.c_str()), 0);
    // The reported folder has symbolic links resolved, so it is compared with the canonical form
    // of the temp folder rather than dir_ as written.
    EXPECT_EQ(currentDirectory(), std::filesystem::canonical(dir_).string());
    ASSERT_EQ(::chdir("/"), 0);
    EXPECT_EQ(currentDirectory(), "/");
}

TEST_F(TextFileTest, ARemovedWorkingFolderIsAnInvalidName) {
    WorkingFolderGuard guard;
    std::filesystem::create_directory(path("doomed"));
    ASSERT_EQ(::chdir(path("doomed").c_str()), 0);
    // The process stays in the folder after its removal, so asking for the working folder fails,
    // which currentDirectory raises as code 3, Invalid filename.
    std::filesystem::remove(path("doomed"));
    EXPECT_EQ(inOutCodeOf([] { currentDirectory(); }), 3);
}

TEST(JoinPath, AlwaysInsertsTheSeparator) {
    // The separator is added even when the first part already ends with one, giving the doubled
    // slash of the two later cases.
    EXPECT_EQ(joinPath("/home/user", "tivrel7.ini"), "/home/user/tivrel7.ini");
    EXPECT_EQ(joinPath("/", "tivrel7.ini"), "//tivrel7.ini");
    EXPECT_EQ(joinPath("logs/", "a.csv"), "logs//a.csv");
}

} // namespace
} // namespace tivrel
