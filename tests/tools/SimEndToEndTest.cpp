// The real simulator, driven the way the program drives the device: through the linked
// pseudo-terminal opened as a serial port.

#include "tests/support/SerialEnd.h"
#include "tests/support/SimProcess.h"
#include "tests/support/TempFolder.h"
#include "tools/TelemetryFrame.h"

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <regex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace tivrel::test {
namespace {

using namespace std::chrono_literals;
using Lines = std::vector<std::string>;

// Generous bounds for things that take a fraction of a second; never a goal.
constexpr auto kWait = 5s;

// Uses lstat, so it reports on the link itself and not on its target; a dangling link still counts
// as a link.
bool isLink(const std::string& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// Uses stat, which follows the link, so a dangling link gives false; together with isLink this
// tells a dangling link from one that leads to a device.
bool leadsSomewhere(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0;
}

// The settings lines of a frame: pH min, pH max, KH, margin, brightness, contrast.
Lines settingsOf(const Lines& frame) {
    return {frame[1], frame[2], frame[4], frame[5], frame[8], frame[9]};
}

// In settingsOf order: pH min 6,90, pH max 7,10, KH 0, margin 20, brightness 100 and contrast 10,
// with decimals written with a comma as the frames show them.
const Lines kFactoryLines{"6,90", "7,10", "0", "20", "100", "10"};

// Reads frames until one reports `expected` settings; fails after a handful.
std::optional<Lines> frameWithSettings(SerialEnd& serial, const Lines& expected) {
    // Up to ten frames are tried, so settings that take a frame or two to show still match. A
    // frame that is not twelve lines long is skipped, not failed.
    for (int i = 0; i < 10; ++i) {
        const auto frame = serial.nextFrame(kWait);
        // A read that times out ends the search at once.
        if (!frame)
            return std::nullopt;
        if (frame->size() == 12 && settingsOf(*frame) == expected)
            return frame;
    }
    return std::nullopt;
}

// Writes one element per write, as the program does.
void writeElements(SerialEnd& serial, const std::string& stream) {
    // Sends three characters per write. The 60-character double field block goes out as 20 writes;
    // substr clamps a shorter tail.
    for (std::size_t i = 0; i < stream.size(); i += 3)
        serial.write(stream.substr(i, 3));
}

// For example, repeated("111", 10) is 30 characters: ten elements.
std::string repeated(const std::string& element, int times) {
    std::string out;
    for (int i = 0; i < times; ++i)
        out += element;
    return out;
}

class SimEndToEnd : public ::testing::Test {
protected:
    // Starts the simulator and waits for it to announce the link.
    std::unique_ptr<SimProcess> start(std::vector<std::string> args) {
        // The link path comes first, ahead of the caller's options.
        args.insert(args.begin(), {"--link", link});
        auto sim = std::make_unique<SimProcess>(args);
        // The first stdout line names the pty device and the link. EXPECT is used rather than
        // ASSERT because gtest's ASSERT needs a function returning void.
        const auto line = sim->nextLine(kWait);
        EXPECT_TRUE(line && line->starts_with("tivrel7-sim: /dev/") &&
                    line->ends_with(" linked at " + link))
            << line.value_or("(no line)");
        return sim;
    }

    TempFolder folder;
    // Relies on folder being declared above it, because members are initialised in declaration
    // order.
    const std::string link = folder.path("tivrel7");
};

TEST_F(SimEndToEnd, TakesASettingsSendAndAFactoryReset) {
    const std::string echo = folder.path("commands");
    // A 100 ms interval keeps frames coming quickly. The echo file receives every command byte the
    // simulator takes in.
    auto sim = start({"--interval-ms", "100", "--seed", "7", "--echo-commands", echo});
    SerialEnd serial(link);
    ASSERT_TRUE(serial.isOpen());

    const auto first = frameWithSettings(serial, kFactoryLines);
    ASSERT_TRUE(first) << "no frame with the factory settings";
    // With the factory KH of 0 the ppm line reads 0.
    EXPECT_EQ((*first)[3], "0"); // no KH, no ppm
    EXPECT_EQ((*first)[10], "*");
    EXPECT_TRUE(std::regex_match((*first)[0], std::regex("[4-9],[0-9][0-9]"))) << (*first)[0];

    // The pH range 6,25..7,50, margin 1,11, KH 8, brightness 80, contrast 15.
    const std::string fields = "080015007050006025111008000000";
    // Read in elements of three, the block is 080 015 007 050 006 025 111 008 000 000. That is
    // brightness 80, contrast 15, max 7,50, min 6,25, margin 111, KH 8, then two zeros, the same
    // order the "applied" line prints. It is sent twice before the commit.
    writeElements(serial, fields + fields);
    std::this_thread::sleep_for(500ms);
    // Ten 111 elements form the commit that makes the simulator apply the settings.
    writeElements(serial, repeated("111", 10));
    EXPECT_EQ(sim->nextLine(kWait), "applied 80 15 7 50 6 25 111 8");

    const auto changed = frameWithSettings(serial, {"6,25", "7,50", "8", "111", "80", "15"});
    ASSERT_TRUE(changed) << "the frames do not report the settings sent";
    const std::string ph = (*changed)[0];
    // For "7,34" this gives 7*100+34 = 734. It assumes one digit before the comma, as the pH
    // patterns in these tests do.
    const int phHundredths = (ph[0] - '0') * 100 + std::stoi(ph.substr(2));
    // The ppm line must match ppmText for KH 8 and the pH shown in the same frame.
    EXPECT_EQ((*changed)[3], sim::ppmText(8, phHundredths));

    // Ten 222 elements ask for a factory reset, which the simulator announces on stdout.
    writeElements(serial, repeated("222", 10));
    EXPECT_EQ(sim->nextLine(kWait), "factory reset");
    EXPECT_TRUE(frameWithSettings(serial, kFactoryLines)) << "no factory settings after reset";

    // SIGTERM must end the run with exit code 0 and remove the link.
    sim->signal(SIGTERM);
    EXPECT_EQ(sim->waitForExit(kWait), 0);
    EXPECT_FALSE(isLink(link)) << "the link outlived the simulator";

    std::string received(4096, '\0');
    const int fd = open(echo.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    // One read into a 4096-byte buffer; the expected echo is 120 bytes.
    received.resize(static_cast<std::size_t>(read(fd, received.data(), received.size())));
    close(fd);
    // The echo file holds exactly what was written, in order, including the commit and the reset.
    EXPECT_EQ(received, fields + fields + repeated("111", 10) + repeated("222", 10));
}

TEST_F(SimEndToEnd, ADroppedCommitLeavesTheSettingsAsTheyWere) {
    // --drop-commit 1 loses the commit of the first settings send only.
    auto sim = start({"--interval-ms", "100", "--seed", "7", "--drop-commit", "1"});
    SerialEnd serial(link);
    ASSERT_TRUE(serial.isOpen());
    ASSERT_TRUE(frameWithSettings(serial, kFactoryLines));

    const std::string fields = "080015007050006025111008000000";
    const auto sendSettings = [&] {
        writeElements(serial, fields + fields);
        std::this_thread::sleep_for(500ms);
        writeElements(serial, repeated("111", 10));
    };
    sendSettings();
    // A lost commit is still reported, with the values it would have applied.
    EXPECT_EQ(sim->nextLine(kWait), "commit lost 80 15 7 50 6 25 111 8");
    // Frames made after the lost commit still report the factory settings (at 100 ms a frame,
    // the last of these four was made well after it).
    for (int i = 0; i < 4; ++i) {
        const auto after = serial.nextFrame(kWait);
        ASSERT_TRUE(after && after->size() == 12);
        EXPECT_EQ(settingsOf(*after), kFactoryLines);
    }

    // This is send 2, which is not named, so its commit is applied.
    sendSettings();
    EXPECT_EQ(sim->nextLine(kWait), "applied 80 15 7 50 6 25 111 8");
    EXPECT_TRUE(frameWithSettings(serial, {"6,25", "7,50", "8", "111", "80", "15"}));
}

TEST_F(SimEndToEnd, ScheduledFaultsAppearInTheStream) {
    // Faults are keyed by frame number. After the sixth frame the device goes away, which
    // readToEnd sees as the end of the stream.
    auto sim = start({"--interval-ms", "150", "--frames", "6", "--fault", "2:broken", "--fault",
                      "3:nul", "--fault", "4:noeol", "--fault", "5:burst"});
    SerialEnd serial(link);
    ASSERT_TRUE(serial.isOpen());
    bool ended = false;
    const std::string stream = serial.readToEnd(10s, ended);
    EXPECT_TRUE(ended) << "the device did not go away after its last frame";
    EXPECT_EQ(sim->waitForExit(kWait), 0);
    EXPECT_FALSE(isLink(link));

    // nul: the NULs sit inside one frame, which is whole once they are taken out.
    const auto firstNul = stream.find('\0');
    ASSERT_NE(firstNul, std::string::npos) << "no NUL bytes";
    const auto lastNul = stream.rfind('\0');
    // Takes the byte before the first NUL through the byte after the last. With NULs between the
    // frame's bytes, that spans the frame from its first character to its final LF.
    std::string nulFrame = stream.substr(firstNul - 1, lastNul - firstNul + 3);
    std::erase(nulFrame, '\0');
    // A pH line, nine more lines, then the two "*" lines that end a frame: twelve lines in all.
    EXPECT_TRUE(std::regex_match(nulFrame, std::regex("[4-9],[0-9]{2}\r\n([^\r\n]*\r\n){9}"
                                                      "\\*\r\n\\*\r\n")))
        << nulFrame;

    std::string plain = stream;
    std::erase(plain, '\0');
    // broken: line 0 of a frame with a point.
    EXPECT_TRUE(std::regex_search(plain, std::regex("\\*\r\n[4-9]\\.[0-9]{2}\r\n")));
    // noeol: 200 characters without a line end.
    EXPECT_TRUE(std::regex_search(plain, std::regex("[0-9A-Za-z]{200}")));
    // burst: 20 frames besides the others.
    std::size_t frames = 0;
    // Counts frame ends; searching from at+1 moves past each match.
    for (auto at = plain.find("*\r\n*\r\n"); at != std::string::npos;
         at = plain.find("*\r\n*\r\n", at + 1))
        ++frames;
    // The burst's 20 frames alone reach the bound; the other frames only add to it.
    EXPECT_GE(frames, 20u);
}

TEST_F(SimEndToEnd, ControlFifoPerformsAtOnce) {
    const std::string control = folder.path("control");
    // A ten-minute interval means no timed frame comes during the test, so each frame follows a
    // FIFO command.
    auto sim = start({"--interval-ms", "600000", "--control", control});
    SerialEnd serial(link);
    ASSERT_TRUE(serial.isOpen());
    // Without O_CREAT this fails if the simulator made no FIFO. Opening a FIFO for writing waits
    // until a reader has it open.
    const int fifo = open(control.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fifo, 0) << "no control FIFO";
    const auto tell = [fifo](const std::string& line) {
        // An ASSERT failure inside the lambda returns only from the lambda, not from the test.
        ASSERT_EQ(write(fifo, line.data(), line.size()), static_cast<ssize_t>(line.size()));
    };

    tell("broken\n");
    auto frame = serial.nextFrame(kWait);
    ASSERT_TRUE(frame);
    EXPECT_TRUE(std::regex_match((*frame)[0], std::regex("[4-9]\\.[0-9]{2}"))) << (*frame)[0];

    tell("frame\n");
    frame = serial.nextFrame(kWait);
    ASSERT_TRUE(frame);
    EXPECT_TRUE(std::regex_match((*frame)[0], std::regex("[4-9],[0-9]{2}"))) << (*frame)[0];
    EXPECT_EQ(settingsOf(*frame), kFactoryLines);

    tell("nul\n");
    // The length is given explicitly because the literal holds NULs; built from a plain C string
    // it would stop at the first NUL.
    const auto withNuls = serial.readThrough(std::string("*\0\r\0\n\0*\0\r\0\n", 10), kWait);
    ASSERT_TRUE(withNuls);
    EXPECT_NE(withNuls->find('\0'), std::string::npos);

    tell("quit\n");
    EXPECT_EQ(sim->waitForExit(kWait), 0);
    close(fifo);
    EXPECT_FALSE(isLink(link));
    // The simulator must remove the FIFO it created when it exits.
    EXPECT_FALSE(std::filesystem::exists(control)) << "the FIFO it made was left behind";
}

TEST_F(SimEndToEnd, HangupLeavesTheLinkDanglingUntilReopened) {
    // Frame 2 hangs up the device, and a new one is linked 1500 ms later.
    auto sim = start({"--interval-ms", "100", "--fault", "2:hangup", "--reopen-ms", "1500"});
    {
        // Scoped so this port is closed before the reopened device is opened.
        SerialEnd serial(link);
        ASSERT_TRUE(serial.isOpen());
        bool ended = false;
        serial.readToEnd(kWait, ended);
        ASSERT_TRUE(ended) << "reads go on after the hang-up";
        // Linux reports end of file on a hung-up terminal; other systems report EIO.
        EXPECT_TRUE(serial.endErrno() == 0 || serial.endErrno() == EIO) << serial.endErrno();
        // A write to the hung-up terminal must throw.
        EXPECT_THROW(serial.write("111"), std::runtime_error);
        EXPECT_TRUE(isLink(link));
        EXPECT_FALSE(leadsSomewhere(link)) << "the link should dangle while the device is gone";
    }

    // After the reopen the simulator announces a second link line.
    const auto again = sim->nextLine(kWait);
    ASSERT_TRUE(again && again->ends_with(" linked at " + link)) << again.value_or("(none)");
    SerialEnd serial(link);
    ASSERT_TRUE(serial.isOpen());
    const auto frame = serial.nextFrame(kWait);
    ASSERT_TRUE(frame);
    // The new device starts with the factory settings.
    EXPECT_EQ(settingsOf(*frame), kFactoryLines);

    sim->signal(SIGTERM);
    EXPECT_EQ(sim->waitForExit(kWait), 0);
    EXPECT_FALSE(isLink(link));
}

TEST_F(SimEndToEnd, HangupWithoutReopenEndsTheRun) {
    // Without --reopen-ms, a hang-up at frame 1 ends the run with exit code 0.
    auto sim = start({"--interval-ms", "100", "--fault", "1:hangup"});
    EXPECT_EQ(sim->waitForExit(kWait), 0);
    EXPECT_FALSE(isLink(link));
}

TEST_F(SimEndToEnd, ReplacesAnOldLinkButNeverAFile) {
    // A stale link to a missing target must be replaced by the simulator's own link.
    ASSERT_EQ(symlink("/nonexistent", link.c_str()), 0);
    auto sim = start({});
    EXPECT_TRUE(leadsSomewhere(link));
    // SIGINT ends the run like SIGTERM: exit code 0 and the link removed.
    sim->signal(SIGINT);
    EXPECT_EQ(sim->waitForExit(kWait), 0);
    EXPECT_FALSE(isLink(link));

    const std::string file = folder.path("file");
    // Creates an empty regular file at the link path.
    close(open(file.c_str(), O_WRONLY | O_CREAT, 0644));
    SimProcess refused({"--link", file});
    // A regular file at the link path is refused with exit code 1 and left in place.
    EXPECT_EQ(refused.waitForExit(kWait), 1);
    EXPECT_TRUE(std::filesystem::is_regular_file(file));
}

} // namespace
} // namespace tivrel::test
