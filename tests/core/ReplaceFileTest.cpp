// Replacing the window-state file and settings files: a new file takes the old one's place in
// one step, so a crash or a full disk leaves the old file whole; links are written through only
// to a regular file of the user's own; FIFOs and devices are never replaced.
#include "core/AppError.h"
#include "core/TextFile.h"
#include "core/settings/SettingsFile.h"
#include "tests/core/TextFileFixture.h"
#include "tests/support/SmallTmpfs.h"

#include <algorithm>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tivrel {
namespace {

using test::refusalOf;
using Lines = std::vector<std::string>;

// uid 65534 stands for another user; changing a file's owner to it needs root.
constexpr uid_t kNobody = 65534;

class ReplaceFile : public test::TextFileFolder {
protected:
    // The names are sorted so that a folder's contents compare as a list. A temporary file left
    // behind by a failed write shows up as an extra name.
    std::vector<std::string> namesInFolder(const std::string& folder) const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

// A fixed set of sixteen fields. Saving them gives the 10-line file that the crash test below
// expects.
const SettingsFields kFields{"",  "100", "10", "7", "10", "6", "90", "20",
                             "0", "0",   "0",  "",  "",   "",  "",   ""};

// A child process is killed by the file-size limit in the middle of a write. The old file must be
// left exactly as it was, and a later normal write must still replace it.
TEST_F(ReplaceFile, AProcessKilledWhileWritingLeavesTheOldFileWhole) {
    const struct {
        const char* name;
        std::function<void(const std::string&)> write;
    } cases[] = {
        {"tivrel7.ini",
         [](const std::string& p) {
             writeTextLines(p, {"COM12", "100", "200", "354", "655"});
         }},
        {"moje_nastawy.tvr", [](const std::string& p) { saveSettingsFile(p, kFields); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string target = path(c.name);
        const std::string old = "old\r\ncontent\r\nof the file\r\n";
        writeBytes(target, old);

        // The child may write 8 bytes; the system kills it with SIGXFSZ at the first byte more,
        // in the middle of the write, before anything could be renamed.
        const pid_t pid = ::fork();
        // In the child, core dumps are turned off first, since SIGXFSZ dumps core by default.
        // SIGXFSZ is then reset to its default action in case it was ignored, and only after that
        // is the size limit set, so the ninth byte written kills the process.
        if (pid == 0) {
            const rlimit noCore{0, 0};
            const rlimit eightBytes{8, 8};
            ::setrlimit(RLIMIT_CORE, &noCore);
            ::signal(SIGXFSZ, SIG_DFL);
            ::setrlimit(RLIMIT_FSIZE, &eightBytes);
            try {
                c.write(target);
            } catch (...) {
            }
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        // If the child exits normally instead, the write never passed eight bytes and the test
        // proves nothing.
        ASSERT_TRUE(WIFSIGNALED(status)) << "the write was not cut short";
        EXPECT_EQ(WTERMSIG(status), SIGXFSZ);
        EXPECT_EQ(readBytes(target), old);

        // Without the limit the write replaces the file. It gives 5 lines for the window-state
        // file and 10 for the saved fields.
        c.write(target);
        EXPECT_NE(readBytes(target), old);
        EXPECT_EQ(readTextLines(target).size(), std::string(c.name) == "tivrel7.ini" ? 5u : 10u);
    }
}

// Skipped where no small tmpfs can be mounted. After fill, the target's old file must survive a
// write that needs more room than the disk has.
TEST_F(ReplaceFile, AFullDiskLeavesTheOldFileAndNoTemporaryFile) {
    test::SmallTmpfs disk(path("disk"));
    if (!disk.mounted())
        GTEST_SKIP() << "cannot mount a tmpfs here (" << disk.why() << ")";
    const std::string target = disk.path() + "/tivrel7.ini";
    writeTextLines(target, {"COM3", "1", "2", "3", "4"});
    ASSERT_TRUE(disk.fill());
    try {
        writeTextLines(target,
                       Lines(2000, "COM3 and a line far longer than the disk has room for"));
        ADD_FAILURE() << "no error";
    } catch (const InOutError& error) {
        // The failure is reported as InOutError 101 with the message "Disk full".
        EXPECT_EQ(error.code(), 101);
        EXPECT_EQ(std::string(error.what()), "Disk full");
    }
    EXPECT_EQ(readBytes(target), "COM3\r\n1\r\n2\r\n3\r\n4\r\n");
    // Only the filler and the original file remain, so the partly written temporary file was
    // removed.
    EXPECT_EQ(namesInFolder(disk.path()), (std::vector<std::string>{"filler", "tivrel7.ini"}));
}

TEST_F(ReplaceFile, TheNewFileKeepsTheOldOnesOwnerAndMode) {
    writeBytes(path("private.tvr"), "x\r\n");
    ASSERT_EQ(::chmod(path("private.tvr").c_str(), 0600), 0);
    writeBytes(path("theirs.tvr"), "x\r\n");
    ASSERT_EQ(::chmod(path("theirs.tvr").c_str(), 0640), 0);
    // The file is given to the other user only when running as root; otherwise only the mode is
    // tested.
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown(path("theirs.tvr").c_str(), kNobody, kNobody), 0);
    }

    writeTextLines(path("private.tvr"), {"new"});
    writeTextLines(path("theirs.tvr"), {"new"});
    writeTextLines(path("fresh.tvr"), {"new"});

    // umask can only be read by setting it, so it is set to 0 and the old mask is put back at
    // once.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    struct stat info {};
    ASSERT_EQ(::stat(path("private.tvr").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    ASSERT_EQ(::stat(path("theirs.tvr").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    if (root) {
        EXPECT_EQ(info.st_uid, kNobody);
    }
    ASSERT_EQ(::stat(path("fresh.tvr").c_str(), &info), 0);
    // A file with no previous version gets 0666 minus the umask; with a umask of 022, for example,
    // that is 0644.
    EXPECT_EQ(info.st_mode & 07777, 0666u & ~mask);
    EXPECT_EQ(readBytes(path("theirs.tvr")), "new\r\n");
}

TEST_F(ReplaceFile, ALinkIsWrittenThroughOnlyToARegularFileOfTheUsersOwn) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a file to another user needs root";
    std::filesystem::create_directory(path("elsewhere"));
    writeBytes(path("elsewhere/mine.ini"), "old\r\n");
    ASSERT_EQ(::chmod(path("elsewhere/mine.ini").c_str(), 0640), 0);
    writeBytes(path("elsewhere/theirs.ini"), "old\r\n");
    ASSERT_EQ(::chown(path("elsewhere/theirs.ini").c_str(), kNobody, kNobody), 0);
    ASSERT_EQ(::mkfifo(path("elsewhere/fifo").c_str(), 0644), 0);
    std::filesystem::create_symlink("elsewhere/mine.ini", path("via-link.ini"));
    std::filesystem::create_symlink("via-link.ini", path("via-two-links.ini"));
    std::filesystem::create_symlink("elsewhere/theirs.ini", path("to-theirs.ini"));
    std::filesystem::create_symlink("/dev/null", path("to-null.ini"));
    std::filesystem::create_symlink("elsewhere/fifo", path("to-fifo.ini"));
    std::filesystem::create_symlink("elsewhere/gone.ini", path("to-nothing.ini"));
    // The refusals name the resolved target, so the expected text must use the real path of dir_
    // in case the folder itself lies behind a link.
    const std::string real = std::filesystem::canonical(dir_).string();

    const struct {
        const char* link;
        std::string target;  // the regular file behind the link, or "" for a device
        std::string refusal; // "" when the link is written through
    } cases[] = {
        {"via-link.ini", real + "/elsewhere/mine.ini", ""},
        {"via-two-links.ini", real + "/elsewhere/mine.ini", ""},
        {"to-theirs.ini", real + "/elsewhere/theirs.ini",
         "„to-theirs.ini” jest dowiązaniem do „" + real +
             "/elsewhere/theirs.ini”, który nie jest zwykłym plikiem tego użytkownika"},
        {"to-null.ini", "",
         "„to-null.ini” jest dowiązaniem do „/dev/null”, który nie jest zwykłym plikiem tego "
         "użytkownika"},
        {"to-fifo.ini", "",
         "„to-fifo.ini” jest dowiązaniem do „" + real +
             "/elsewhere/fifo”, który nie jest zwykłym plikiem tego użytkownika"},
        {"to-nothing.ini", "",
         "„to-nothing.ini” jest dowiązaniem do „elsewhere/gone.ini”, który nie jest zwykłym "
         "plikiem tego użytkownika"},
    };
    // mine.ini is reset to "old" on each round, so a refused case can show that its target was
    // left untouched.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link);
        writeBytes(path("elsewhere/mine.ini"), "old\r\n");
        EXPECT_EQ(refusalOf([&] {
                      writeTextLines(path(c.link), {"COM3", "1", "2", "3", "4"});
                  }),
                  c.refusal.empty() ? "<no error>" : c.refusal);
        // Writing through a link changes the file behind it, never the link itself.
        EXPECT_TRUE(std::filesystem::is_symlink(path(c.link))) << "the link stays a link";
        if (!c.target.empty()) {
            EXPECT_EQ(readBytes(c.target),
                      c.refusal.empty() ? "COM3\r\n1\r\n2\r\n3\r\n4\r\n" : "old\r\n");
        }
    }
    // Writing through the link keeps the target's 0640 mode.
    struct stat info {};
    ASSERT_EQ(::stat(path("elsewhere/mine.ini").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    // A dangling link is refused, not followed to create the missing file.
    EXPECT_FALSE(std::filesystem::exists(path("elsewhere/gone.ini")));
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
    EXPECT_TRUE(std::filesystem::is_fifo(path("elsewhere/fifo")));
    // Nothing is left behind beside the files, in either folder.
    EXPECT_EQ(namesInFolder(path("elsewhere")),
              (std::vector<std::string>{"fifo", "mine.ini", "theirs.ini"}));
}

// A FIFO and a character device are refused before anything is written. The FIFO stays a FIFO, and
// no temporary file appears beside it.
TEST_F(ReplaceFile, FifosAndDevicesAreNeverReplaced) {
    ASSERT_EQ(::mkfifo(path("tivrel7.ini").c_str(), 0644), 0);
    EXPECT_EQ(refusalOf([&] { writeTextLines(path("tivrel7.ini"), {"COM1"}); }),
              "„tivrel7.ini” nie jest zwykłym plikiem");
    EXPECT_TRUE(std::filesystem::is_fifo(path("tivrel7.ini")));
    EXPECT_EQ(refusalOf([&] { saveSettingsFile("/dev/full", kFields); }),
              "„full” nie jest zwykłym plikiem");
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/full"));
    EXPECT_EQ(namesInFolder(dir_), std::vector<std::string>{"tivrel7.ini"});
}

} // namespace
} // namespace tivrel
