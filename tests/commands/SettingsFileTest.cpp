/*
 * Checks the settings file functions without a window. Saving writes fields 1 to 10 as CR LF lines
 * over the old file. Loading splits any kind of line end into fields 1 to 15. A file that is not a
 * regular file, or is over 1 MB, is refused with RefusedFileError before any field changes, and
 * read or write failures raise InOutError with a numeric code. Each test works in its own
 * temporary folder, made in SetUp and removed in TearDown. Permission cases run in a forked child
 * that drops to "nobody" and passes its code back as the exit status.
 */
#include "core/settings/SettingsFile.h"

#include "core/AppError.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <grp.h>
#include <gtest/gtest.h>
#include <iterator>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tivrel {
namespace {

using namespace std::string_literals;
using Lines = std::vector<std::string>;

// Sixteen entries, index 0 to 15; field 0 and fields 11 to 15 are empty, and only fields 1 to 10
// reach a saved file.
const SettingsFields kFactoryFields{"",  "100", "10", "7", "10", "6", "90", "20",
                                    "0", "0",   "0",  "",  "",   "",  "",   ""};
// The values of fields 1 to 10 in order, each ended by CR LF, the last one included.
const std::string kFactoryFile = "100\r\n10\r\n7\r\n10\r\n6\r\n90\r\n20\r\n0\r\n0\r\n0\r\n";

class SettingsFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tivrel-settings-XXXXXX").string();
        // mkdtemp rewrites the XXXXXX inside the buffer, so pattern then names the folder it made.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        // Open to all, so that a child running as "nobody" meets the file's own mode only.
        ASSERT_EQ(::chmod(dir_.c_str(), 0755), 0);
    }
    void TearDown() override {
        std::error_code ignored;
        // The save test leaves "locked" at mode 0555; giving the owner full rights back lets
        // remove_all empty it, and the error code absorbs the failure when no such folder exists.
        std::filesystem::permissions(dir_ + "/locked", std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(dir_, ignored);
    }
    std::string path(const std::string& name) const { return dir_ + "/" + name; }
    // Binary mode keeps CR and NUL bytes unchanged; trunc drops any older content.
    void writeBytes(const std::string& name, const std::string& bytes) {
        std::ofstream out(path(name), std::ios::binary | std::ios::trunc);
        out << bytes;
        ASSERT_TRUE(out.good());
    }
    std::string readBytes(const std::string& name) {
        std::ifstream in(path(name), std::ios::binary);
        // The whole file as raw bytes; a file that cannot be opened gives an empty string.
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    std::string dir_;
};

TEST_F(SettingsFileTest, SavesFieldsOneToTenReplacingTheOldFile) {
    // An old file longer than the new one shows that the save truncates it instead of only
    // overwriting its start.
    writeBytes("s.tvr", std::string(100, 'z'));
    SettingsFields fields = kFactoryFields;
    // Neither field 0 nor field 11 may appear: the file must still equal kFactoryFile.
    fields[0] = "never";
    fields[11] = "not saved";
    saveSettingsFile(path("s.tvr"), fields);
    EXPECT_EQ(readBytes("s.tvr"), kFactoryFile);
}

TEST_F(SettingsFileTest, LinesGoToFieldsUpToFifteen) {
    // Counts around each limit. With 20 lines, fields 1 to 15 get L1 to L15 and L16 to L20 are
    // dropped; with 0 lines every field keeps "old".
    for (const int count : {0, 1, 7, 10, 12, 15, 16, 20, 3000}) {
        SCOPED_TRACE(count);
        Lines lines;
        for (int i = 1; i <= count; ++i)
            lines.push_back("L" + std::to_string(i));
        SettingsFields fields;
        fields.fill("old");
        takeSettingsLines(lines, fields);

        EXPECT_EQ(fields[0], "old");
        for (std::size_t k = 1; k <= kSettingsFieldCount; ++k)
            EXPECT_EQ(fields[k], k <= lines.size() ? lines[k - 1] : "old") << k;
    }
}

TEST_F(SettingsFileTest, ReadsEveryKindOfLineEndAndAnyByte) {
    const Lines expected{"100", "10", "7", "10", "6", "90", "20", "0", "0", "0"};
    // CR LF, lone LF, lone CR with no end after the last line, and a mix of all three must each
    // give the same ten lines.
    for (const std::string& bytes :
         {kFactoryFile, "100\n10\n7\n10\n6\n90\n20\n0\n0\n0\n"s,
          "100\r10\r7\r10\r6\r90\r20\r0\r0\r0"s, "100\r\n10\n7\r10\r\n6\n90\r20\r\n0\n0\r0"s}) {
        SCOPED_TRACE(::testing::PrintToString(bytes));
        writeBytes("l.tvr", bytes);
        SettingsFields fields;
        loadSettingsFile(path("l.tvr"), fields);
        EXPECT_EQ(Lines(fields.begin() + 1, fields.begin() + 11), expected);
    }

    // A single 900 KiB line keeps the file under the 1 MB limit that huge.tvr exceeds.
    const std::string large(900 * 1024, '9');
    // The "s" literal keeps the NUL inside the string, so field 1 must hold all six header bytes,
    // NUL and 0xFF included.
    writeBytes("b.tvr", "\x89PNG\0\xff\r\n"s + large + "\r\n");
    SettingsFields fields;
    loadSettingsFile(path("b.tvr"), fields);
    EXPECT_EQ(fields[1], "\x89PNG\0\xff"s);
    EXPECT_EQ(fields[2], large);
}

TEST_F(SettingsFileTest, FilesThatAreNoSettingsFilesAreRefusedAndChangeNoField) {
    // Over 10 MB, so it is refused for its size.
    writeBytes("huge.tvr", "100\r\n" + std::string(10 * 1024 * 1024, '9') + "\r\n");
    // A FIFO with no writer; opening it for reading would block the test instead of failing it.
    ASSERT_EQ(::mkfifo(path("fifo.tvr").c_str(), 0644), 0);
    // Each message names only the last part of the path, set between „ and ”.
    const struct {
        std::string path;
        std::string message;
    } cases[] = {
        {path("huge.tvr"), "Plik „huge.tvr” jest większy niż 1 MB"},
        {path("fifo.tvr"), "„fifo.tvr” nie jest zwykłym plikiem"},
        {"/dev/urandom", "„urandom” nie jest zwykłym plikiem"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        SettingsFields fields;
        fields.fill("old");
        try {
            loadSettingsFile(c.path, fields);
            // Reached only if the load returned; an exception of any other type leaves the loop
            // and fails the test.
            ADD_FAILURE() << "no error";
        } catch (const RefusedFileError& error) {
            EXPECT_EQ(std::string(error.what()), c.message);
        }
        EXPECT_EQ(fields[1], "old");
    }
}

// The InOutError code of the operation; -1 for none.
int inOutCodeOf(const std::function<void()>& operation) {
    // Only InOutError is caught; any other exception goes on to the caller.
    try {
        operation();
    } catch (const InOutError& error) {
        return error.code();
    }
    return -1;
}

// Runs the operation as "nobody" in a child process (root ignores file modes) and returns the
// code it raised.
int inOutCodeAsNobody(const std::function<void()>& operation) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Rights are dropped only when running as root. Groups go before the user because after
        // setuid the process can no longer change them; 255 marks that the drop failed.
        if (::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(255);
        // _exit skips the test framework's exit handlers in the child. A code must be below 254 to
        // stay distinct from "no error" and a failed drop.
        const int code = inOutCodeOf(operation);
        ::_exit(code < 0 ? 254 : code);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // -2 when the child did not exit normally, for example when it was killed by a signal.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
}

TEST_F(SettingsFileTest, AFileThatCannotBeReadChangesNoField) {
    writeBytes("secret.tvr", kFactoryFile);
    // Write-only for the owner, so any reader other than root is denied.
    ASSERT_EQ(::chmod(path("secret.tvr").c_str(), 0200), 0);
    ASSERT_EQ(::mkdir(path("folder.tvr").c_str(), 0755), 0);
    const struct {
        std::string name;
        int code;
        bool asNobody;
    } cases[] = {
        {"missing.tvr", 2, false},
        {"missing/x.tvr", 3, false},
        {"folder.tvr", 5, false},
        {"secret.tvr", 5, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SettingsFields fields;
        fields.fill("old");
        const auto load = [&] { loadSettingsFile(path(c.name), fields); };
        EXPECT_EQ(c.asNobody ? inOutCodeAsNobody(load) : inOutCodeOf(load), c.code);
        // Fields changed in the child are not seen here, so only in-process runs check them.
        if (!c.asNobody) {
            EXPECT_EQ(fields[1], "old");
        }
    }
}

TEST_F(SettingsFileTest, SaveFailuresCarryTheClassicCodes) {
    ASSERT_EQ(::mkdir(path("folder.tvr").c_str(), 0755), 0);
    // Mode 0555 forbids creating x.tvr inside, which gives code 5 to the child running as
    // "nobody".
    ASSERT_EQ(::mkdir(path("locked").c_str(), 0555), 0);
    EXPECT_EQ(inOutCodeOf([&] { saveSettingsFile(path("missing/x.tvr"), kFactoryFields); }), 3);
    EXPECT_EQ(inOutCodeOf([&] { saveSettingsFile(path("folder.tvr"), kFactoryFields); }), 5);
    EXPECT_EQ(inOutCodeAsNobody([&] { saveSettingsFile(path("locked/x.tvr"), kFactoryFields); }),
              5);
}

// Messages of up to 200 characters come back unchanged; longer ones are cut to exactly 200,
// keeping the start and the end with "..." between them.
TEST(ShortenedMessage, KeepsShortMessagesAndCutsTheMiddleOfLongOnes) {
    const std::string says = "' is not a valid integer value";
    const std::string usual = "'6,9" + says;
    EXPECT_EQ(shortenedMessage(usual), usual);
    // One quote, as many ones as fit, then says: exactly 200 characters, the longest message left
    // whole.
    const std::string exact = "'" + std::string(200 - 1 - says.size(), '1') + says;
    ASSERT_EQ(exact.size(), 200u);
    EXPECT_EQ(shortenedMessage(exact), exact);

    const std::string huge = "'" + std::string(10 * 1024 * 1024, '7') + says;
    const std::string shown = shortenedMessage(huge);
    EXPECT_EQ(shown.size(), 200u);
    EXPECT_EQ(shown.substr(0, 4), "'777");
    EXPECT_NE(shown.find("7...7"), std::string::npos) << shown;
    EXPECT_TRUE(shown.ends_with("777' is not a valid integer value")) << shown;
}

} // namespace
} // namespace tivrel
