// Save and load through the real window and real files in the test's working folder.
#include "serial/ComPort.h"
#include "tests/support/DeviceFrame.h"
#include "tests/support/LineWriter.h"
#include "tests/support/Pty.h"
#include "tests/support/window/CommandWindow.h"
#include "widgets/ClickLabel.h"

#include <QDir>
#include <QLabel>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace std::chrono_literals;
using namespace std::string_literals;
using tivrel::test::CommandWindow;
using tivrel::test::Delivery;
using tivrel::test::kFactoryTexts;
using tivrel::test::LineWriter;
using tivrel::test::pieceSizes;
using tivrel::test::Pty;
using tivrel::test::SpinTexts;

namespace {

// QFile::encodeName gives the path in the local 8-bit form the window opens, so names with Polish
// letters lead to the same file; binary mode keeps CR bytes.
void writeBytes(const QString& path, const std::string& bytes) {
    std::ofstream out(QFile::encodeName(path).toStdString(), std::ios::binary | std::ios::trunc);
    out << bytes;
    ASSERT_TRUE(out.good());
}

// The file's raw bytes, or an empty string when it cannot be opened.
std::string readBytes(const QString& path) {
    std::ifstream in(QFile::encodeName(path).toStdString(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every line, the last one included, ends with CR LF, as a save writes them.
std::string crLfLines(const std::vector<std::string>& lines) {
    std::string bytes;
    for (const std::string& line : lines)
        bytes += line + "\r\n";
    return bytes;
}

// The last frame before any save or load; tests compare against it to see whether one rewrote it.
// Entry 1 holds the pH minimum and entry 5 the margin, as the load and margin tests show.
const tivrel::Frame kFrameBefore{"7,05", "5,00", "5,00", "1", "3", "5",
                                 "0",    "1",    "50",   "5", "*", "*"};

// The window is connected to the slave side of a pseudo-terminal, so a test can write device bytes
// to its master or read what a send writes.
class SettingsFile : public CommandWindow {
protected:
    void SetUp() override {
        connectTo(pty.slavePath());
        form->LastFrame = kFrameBefore;
    }
    // Queues the path the save dialog will return, then clicks the save button. A click with
    // nothing queued acts as the user cancelling, which the cancel and root tests rely on; load
    // does the same with the open dialog.
    void save(const QString& path) {
        desktop.saveAnswers << path;
        click(form->SpeedButton2);
    }
    void load(const QString& path) {
        desktop.openAnswers << path;
        click(form->SpeedButton1);
    }
    QString folder() const { return QString::fromStdString(folderPath()); }
    // Fields from and to, both included, since the end iterator sits one past to.
    std::vector<std::string> fields(std::size_t from, std::size_t to) const {
        return {form->SettingsFields.begin() + static_cast<std::ptrdiff_t>(from),
                form->SettingsFields.begin() + static_cast<std::ptrdiff_t>(to) + 1};
    }

    Pty pty;
};

// Save then load gives the same values back, across each spin edit's whole range.
TEST_F(SettingsFile, SaveThenLoadGivesTheSameValuesBack) {
    // Each spin edit's minimum, its maximum, and inner values with odd hundredths, in the order pH
    // minimum, pH maximum, margin, KH, brightness, contrast.
    const SpinTexts cases[] = {
        kFactoryTexts,
        {"4,00", "4,10", "0,00", "0", "0", "0"},
        {"8,70", "8,80", "2,50", "20", "100", "25"},
        {"6,05", "7,00", "0,05", "1", "1", "1"},
        {"4,99", "8,01", "0,53", "19", "99", "24"},
        {"7,50", "7,51", "2,37", "10", "50", "12"},
    };
    const QString path = pathIn(QStringLiteral("nastawy.tvr"));
    for (const SpinTexts& values : cases) {
        SCOPED_TRACE(::testing::PrintToString(values));
        typeAll(values);
        save(path);
        // Other values go in between the save and the load, so the check sees what the load
        // restored and not what was still typed.
        typeAll({"5,55", "5,66", "1,11", "7", "77", "7"});
        load(path);
        EXPECT_EQ(shownAll(), values);
    }
    EXPECT_TRUE(desktop.errors.isEmpty()) << desktop.errors.join(u'\n').toStdString();
}

TEST_F(SettingsFile, SavingTheFactoryValuesWritesTheirTenLines) {
    save(pathIn(QStringLiteral("fabryczne.tvr")));
    EXPECT_EQ(readBytes(pathIn(QStringLiteral("fabryczne.tvr"))),
              "100\r\n10\r\n7\r\n10\r\n6\r\n90\r\n20\r\n0\r\n0\r\n0\r\n");
    EXPECT_EQ(form->RxLabel1->text(), QStringLiteral("fabryczne.tvr"));
    // The save first copies the spin edits into fields 1 to 10, and those fields are what the file
    // holds.
    EXPECT_EQ(fields(1, 10),
              (std::vector<std::string>{"100", "10", "7", "10", "6", "90", "20", "0", "0", "0"}));
    // The settings entries of the last frame follow the saved fields: pH minimum 6 and 90 as
    // "6,90", maximum "7,10", KH "0", margin "20", brightness "100", contrast "10". Entries 0, 3,
    // 6 and 7 keep what kFrameBefore held.
    const tivrel::Frame refreshed{"7,05", "6,90", "7,10", "1",  "0", "20",
                                  "0",    "1",    "100",  "10", "*", "*"};
    EXPECT_EQ(form->LastFrame, refreshed);
    EXPECT_TRUE(desktop.errors.isEmpty());
}

TEST_F(SettingsFile, SavesWhatTheSpinEditsCanHoldAndShowsIt) {
    type(form->RxSpinEdit7, QStringLiteral("6,999"));
    type(form->RxSpinEdit11, QStringLiteral("9,50"));
    save(pathIn(QStringLiteral("a.tvr")));
    EXPECT_EQ(readBytes(pathIn(QStringLiteral("a.tvr"))),
              "100\r\n10\r\n7\r\n10\r\n7\r\n0\r\n250\r\n0\r\n0\r\n0\r\n");
    EXPECT_EQ(shown(form->RxSpinEdit7), QStringLiteral("7,00"));
    EXPECT_EQ(shown(form->RxSpinEdit11), QStringLiteral("2,50"));
}

TEST_F(SettingsFile, SavingReplacesAnExistingFileWithoutAQuestion) {
    const QString path = pathIn(QStringLiteral("stary.tvr"));
    // An old file longer than the new content; the save must truncate it without asking first.
    writeBytes(path, std::string(5000, 'x') + "\r\n");
    save(path);
    EXPECT_EQ(readBytes(path), "100\r\n10\r\n7\r\n10\r\n6\r\n90\r\n20\r\n0\r\n0\r\n0\r\n");
    EXPECT_TRUE(desktop.questions.isEmpty());
    EXPECT_TRUE(desktop.errors.isEmpty());
}

TEST_F(SettingsFile, TheLabelShowsTheNameAndTheHintTheWorkingFolder) {
    ASSERT_TRUE(QDir(folder()).mkdir(QStringLiteral("Nastawy")));
    save(pathIn(QStringLiteral("Nastawy/akwarium.tvr")));
    // The label shows only the file name, while the tooltip and the dialog's starting folder stay
    // the working folder, not the subfolder saved into.
    EXPECT_EQ(form->RxLabel1->text(), QStringLiteral("akwarium.tvr"));
    EXPECT_EQ(form->RxLabel1->toolTip(), folder());
    ASSERT_EQ(desktop.saveRequests.size(), 1u);
    EXPECT_EQ(desktop.saveRequests[0].initialFolder, folder());

    // A name in the locale's 8-bit form reaches the file as it is and shows on the label.
    const QString polish = pathIn(QString::fromUtf8("Nastawy/żółw.tvr"));
    save(polish);
    EXPECT_EQ(form->RxLabel1->text(), QString::fromUtf8("żółw.tvr"));
    EXPECT_EQ(readBytes(polish), "100\r\n10\r\n7\r\n10\r\n6\r\n90\r\n20\r\n0\r\n0\r\n0\r\n");
    load(polish);
    EXPECT_EQ(form->RxLabel1->text(), QString::fromUtf8("żółw.tvr"));
    EXPECT_TRUE(desktop.errors.isEmpty()) << desktop.errors.join(u'\n').toStdString();
}

TEST_F(SettingsFile, TheRootFolderKeepsItsSeparator) {
    // Back in the test's folder whatever happens: nothing may be written at the root.
    struct BackHome {
        QString home;
        // Restores the working folder even when an ASSERT below returns early.
        ~BackHome() { QDir::setCurrent(home); }
    } backHome{folder()};
    QDir::setCurrent(QStringLiteral("/"));
    // Neither click has a queued answer, so both dialogs cancel and nothing is written at the
    // root.
    click(form->SpeedButton2);
    click(form->SpeedButton1);
    // The hint for the root stays "/" instead of losing its only separator.
    EXPECT_EQ(form->RxLabel1->toolTip(), QStringLiteral("/"));
    ASSERT_EQ(desktop.saveRequests.size(), 1u);
    ASSERT_EQ(desktop.openRequests.size(), 1u);
    EXPECT_EQ(desktop.saveRequests[0].initialFolder, QStringLiteral("/"));
    EXPECT_EQ(desktop.openRequests[0].initialFolder, QStringLiteral("/"));
}

TEST_F(SettingsFile, CancelChangesNothingButTheHint) {
    TForm1& window = *form;
    window.RxLabel1->setToolTip(QStringLiteral("somewhere"));
    // Field 5 and a half-received frame in the buffer show that cancelling clears neither.
    window.SettingsFields[5] = "5";
    window.Memo.clear();
    window.Memo.append("7,0");
    typeAll({"5,55", "5,66", "1,11", "7", "77", "7"});
    // With no answers queued both dialogs cancel, yet each still sets the hint to the working
    // folder.
    click(window.SpeedButton2);
    EXPECT_EQ(window.RxLabel1->toolTip(), folder());
    window.RxLabel1->setToolTip(QStringLiteral("somewhere"));
    click(window.SpeedButton1);
    EXPECT_EQ(window.RxLabel1->toolTip(), folder());

    EXPECT_EQ(window.RxLabel1->text(), QStringLiteral("*.*"));
    EXPECT_EQ(fields(1, 15), (std::vector<std::string>{"", "", "", "", "5", "", "", "", "", "", "",
                                                       "", "", "", ""}));
    EXPECT_EQ(window.Memo.text(), "7,0");
    EXPECT_EQ(window.LastFrame, kFrameBefore);
    EXPECT_EQ(shownAll(), (SpinTexts{"5,55", "5,66", "1,11", "7", "77", "7"}));
    // Only tivrel7.ini is in the folder, so neither cancelled dialog made a file.
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files), QStringList{QStringLiteral("tivrel7.ini")});
    EXPECT_TRUE(desktop.errors.isEmpty());
}

TEST_F(SettingsFile, EachDialogProposesTheFileChosenInItLastTime) {
    const QString saved = pathIn(QStringLiteral("zapisany.tvr"));
    const QString loaded = pathIn(QStringLiteral("wczytany.tvr"));
    save(saved);
    click(form->SpeedButton2); // cancelled: the last choice stays proposed
    click(form->SpeedButton2);
    writeBytes(loaded, "100\r\n10\r\n7\r\n10\r\n6\r\n90\r\n20\r\n0\r\n0\r\n0\r\n");
    load(loaded);
    click(form->SpeedButton1);

    const QString saveFilter = QString::fromUtf8("Pliki ustawień Lurda2 (*.lrd)|*.tvr");
    const QString openFilter =
        QString::fromUtf8("Pliki ustawień Lurda2 (*.lrd)|*.tvr|All files (*.*)|*.*");
    ASSERT_EQ(desktop.saveRequests.size(), 3u);
    // Before any choice, the save dialog proposes "moje_nastawy" and the open dialog
    // "moje_nastawy1.tvr". After a choice, each proposes the full path last chosen in that dialog,
    // and a cancel keeps that proposal.
    EXPECT_EQ(desktop.saveRequests[0].proposedName, QStringLiteral("moje_nastawy"));
    EXPECT_EQ(desktop.saveRequests[1].proposedName, saved);
    EXPECT_EQ(desktop.saveRequests[2].proposedName, saved);
    for (const tivrel::FileDialogRequest& request : desktop.saveRequests) {
        // Only the save dialog has a default suffix; the open filter adds an all-files entry.
        EXPECT_EQ(request.defaultSuffix, QStringLiteral("tvr"));
        EXPECT_EQ(request.filter, saveFilter);
        EXPECT_EQ(request.initialFolder, folder());
    }
    ASSERT_EQ(desktop.openRequests.size(), 2u);
    EXPECT_EQ(desktop.openRequests[0].proposedName, QStringLiteral("moje_nastawy1.tvr"));
    EXPECT_EQ(desktop.openRequests[1].proposedName, loaded);
    for (const tivrel::FileDialogRequest& request : desktop.openRequests) {
        EXPECT_EQ(request.defaultSuffix, QString());
        EXPECT_EQ(request.filter, openFilter);
        EXPECT_EQ(request.initialFolder, folder());
    }
}

// One load: the file's bytes, the spin texts and fields 1 to 15 expected afterwards, the last
// frame's pH minimum entry, and the only error text expected, if any.
struct LoadCase {
    const char* name;
    std::string bytes;
    SpinTexts shownAfter;
    std::vector<std::string> fields1to15;
    const char* frameLine1; // LastFrame line 1 after the load
    const char* error;      // nothing when empty
};
void PrintTo(const LoadCase& c, std::ostream* out) {
    *out << c.name;
}

// Fields before each load: 1 to 8 hold values that differ from every file below, 9 to 15 "old".
const std::vector<std::string> kFieldsBefore{"55",  "5",   "8",   "8",   "5",   "5",   "50", "9",
                                             "old", "old", "old", "old", "old", "old", "old"};
// Typed before each load; different from every value the files below give.
const SpinTexts kShownBefore{"5,55", "5,66", "1,11", "7", "77", "7"};

std::vector<std::string> numbered(int count) {
    std::vector<std::string> lines;
    for (int i = 1; i <= count; ++i)
        lines.push_back(std::to_string(i));
    return lines;
}

// a is taken by value, so the caller's first list is copied before the second is appended.
std::vector<std::string> concat(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const std::vector<std::string> kFactoryLines{"100", "10", "7", "10", "6",
                                             "90",  "20", "0", "0",  "0"};
// Fields 11 to 15, which a ten-line file leaves as they were.
const std::vector<std::string> kOld5{"old", "old", "old", "old", "old"};

const LoadCase kLoadCases[] = {
    {"FactoryFile", crLfLines(kFactoryLines), kFactoryTexts, concat(kFactoryLines, kOld5), "6,90",
     ""},
    {"LeadingZeros", "100\r\n010\r\n007\r\n010\r\n006\r\n090\r\n020\r\n000\r\n0\r\n0\r\n",
     kFactoryTexts,
     concat({"100", "010", "007", "010", "006", "090", "020", "000", "0", "0"}, kOld5), "6,90", ""},
    {"LimitedBySpinEdits",
     "300\r\n30\r\n9\r\n0\r\n3\r\n0\r\n300\r\n21\r\n0\r\n0\r\n",
     {"4,00", "8,80", "2,50", "20", "100", "25"},
     concat({"300", "30", "9", "0", "3", "0", "300", "21", "0", "0"}, kOld5),
     "3,00",
     ""},
    {"HundredthsOverflowIntoTheWholePart",
     crLfLines({"1", "2", "6", "123", "6", "5"}),
     {"6,05", "7,23", "0,50", "9", "1", "2"},
     {"1", "2", "6", "123", "6", "5", "50", "9", "old", "old", "old", "old", "old", "old", "old"},
     "6,05",
     ""},
    {"LoneLfLineEnds", "100\n10\n7\n10\n6\n90\n20\n0\n0\n0\n", kFactoryTexts,
     concat(kFactoryLines, kOld5), "6,90", ""},
    {"LoneCrLineEnds", "100\r10\r7\r10\r6\r90\r20\r0\r0\r0", kFactoryTexts,
     concat(kFactoryLines, kOld5), "6,90", ""},
    {"TwelveLines", crLfLines(concat(kFactoryLines, {"11", "12"})), kFactoryTexts,
     concat(kFactoryLines, {"11", "12", "old", "old", "old"}), "6,90", ""},
    {"SevenLinesKeepFieldsEightToTen",
     crLfLines({"100", "10", "7", "10", "6", "90", "20"}),
     {"6,90", "7,10", "0,20", "9", "100", "10"},
     concat({"100", "10", "7", "10", "6", "90", "20", "9"}, concat({"old", "old"}, kOld5)),
     "6,90",
     ""},
    // Fields end at 15: later lines are not used.
    {"TwentyLines", crLfLines(concat(kFactoryLines, numbered(10))), kFactoryTexts,
     concat(kFactoryLines, {"1", "2", "3", "4", "5"}), "6,90", ""},
    {"ThousandsOfLines", crLfLines(concat(kFactoryLines, numbered(5000))), kFactoryTexts,
     concat(kFactoryLines, {"1", "2", "3", "4", "5"}), "6,90", ""},
    {"EmptyFileChangesNoField",
     "",
     {"5,05", "8,08", "0,50", "9", "55", "5"},
     kFieldsBefore,
     "5,05",
     ""},
    // Field 5 is read first: no spin edit changes.
    {"DecimalCommaInLineFive", crLfLines({"100", "10", "7", "10", "6,9", "90", "20", "0"}),
     kShownBefore,
     concat({"100", "10", "7", "10", "6,9", "90", "20", "0"}, concat({"old", "old"}, kOld5)),
     "5,00", "'6,9' is not a valid integer value"},
    // pH minimum and maximum are set before the margin fails.
    {"LetterInLineSeven",
     crLfLines({"100", "10", "7", "10", "6", "90", "2O", "0"}),
     {"6,90", "7,10", "1,11", "7", "77", "7"},
     concat({"100", "10", "7", "10", "6", "90", "2O", "0"}, concat({"old", "old"}, kOld5)),
     "5,00",
     "'2O' is not a valid integer value"},
    {"EmptyLineEight",
     crLfLines({"100", "10", "7", "10", "6", "90", "20", ""}),
     {"6,90", "7,10", "0,20", "7", "77", "7"},
     concat({"100", "10", "7", "10", "6", "90", "20", ""}, concat({"old", "old"}, kOld5)),
     "5,00",
     "'' is not a valid integer value"},
    {"BinaryBytes",
     "\x89PNG\r\n\x1a\n\x01\x02\r\n\xff\xfe\r\n\x7f\x1b[0m\r\nIHDR\r\n"s,
     kShownBefore,
     {"\x89PNG", "\x1a", "\x01\x02", "\xff\xfe", "\x7f\x1b[0m", "IHDR", "50", "9", "old", "old",
      "old", "old", "old", "old", "old"},
     "5,00",
     "'\x7f\x1b[0m' is not a valid integer value"},
};

class LoadFile : public SettingsFile, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(LoadFile, SetsFieldsBufferSpinEditsAndLastFrame) {
    const LoadCase& c = GetParam();
    TForm1& window = *form;
    // Fields, spin texts and a half-received frame are set before each load, so each change the
    // load makes can be seen.
    for (std::size_t k = 1; k <= 15; ++k)
        window.SettingsFields[k] = kFieldsBefore[k - 1];
    typeAll(kShownBefore);
    window.Memo.clear();
    window.Memo.append("7,05\r\n6,9");
    const QString path = pathIn(QStringLiteral("plik.tvr"));
    writeBytes(path, c.bytes);
    load(path);

    EXPECT_EQ(window.RxLabel1->text(), QStringLiteral("plik.tvr"));
    EXPECT_EQ(fields(1, 15), c.fields1to15);
    // The file was read: the frame being received went with the buffer, and none of the file's
    // lines went into it, whether or not they then converted.
    EXPECT_EQ(window.Memo.text(), "");
    EXPECT_EQ(shownAll(), c.shownAfter);
    // Entry 1 takes the pH minimum from the fields without the spin edit's limit:
    // LimitedBySpinEdits gives "3,00" while the spin edit shows 4,00. After a failure it stays
    // "5,00" from kFrameBefore.
    EXPECT_EQ(window.LastFrame[1], c.frameLine1);
    if (std::string(c.error).empty()) {
        EXPECT_TRUE(desktop.errors.isEmpty()) << desktop.errors.join(u'\n').toStdString();
    } else {
        // Exactly one error is shown, and the whole last frame stays as it was.
        EXPECT_EQ(desktop.errors, QStringList{QString::fromLatin1(c.error)});
        EXPECT_EQ(window.LastFrame, kFrameBefore);
    }
}

INSTANTIATE_TEST_SUITE_P(Files, LoadFile, ::testing::ValuesIn(kLoadCases),
                         [](const auto& param) { return std::string(param.param.name); });

// Files whose lines end in two "*" lines, as a frame's do. They are settings only: none is ever
// taken as a frame, neither at the load nor when the device's next frame arrives, which is shown.
struct MarkerFileCase {
    const char* name;
    std::vector<std::string> lines;
    const char* error; // nothing when empty
};
void PrintTo(const MarkerFileCase& c, std::ostream* out) {
    *out << c.name;
}

const MarkerFileCase kMarkerFiles[] = {
    // Loads cleanly; taken, it would be an invalid frame and replace the last one.
    {"SettingsThenMarkers", concat(kFactoryLines, {"*", "*"}), ""},
    // Fails to convert once read; taken, it would be a valid frame, shown and logged.
    {"AValidFrame",
     {"6,11", "6,90", "7,10", "12,5", "8", "20", "1", "0", "100", "10", "*", "*"},
     "'7,10' is not a valid integer value"},
};

class MarkerFile : public SettingsFile, public ::testing::WithParamInterface<MarkerFileCase> {};

TEST_P(MarkerFile, IsNeverTakenAsAFrameAndTheDevicesNextFrameIsShown) {
    const MarkerFileCase& c = GetParam();
    TForm1& window = *form;
    // Every receive event's bytes, and the last frame after it.
    long handled = 0;
    std::vector<tivrel::Frame> lastFrames;
    QObject probe;
    // Adds up the bytes of each receive event and records the last frame after it, so the check at
    // the end sees every frame the window held along the way.
    QObject::connect(window.ComPort, &tivrel::ComPort::rxChar, &probe, [&](int count) {
        handled += count;
        lastFrames.push_back(window.LastFrame);
    });
    const long takenBefore = window.Reception.framesTaken();
    const QString path = pathIn(QStringLiteral("znaczniki.tvr"));
    writeBytes(path, crLfLines(c.lines));
    load(path);
    const QStringList errors =
        std::string(c.error).empty() ? QStringList() : QStringList{QString::fromLatin1(c.error)};
    EXPECT_EQ(desktop.errors, errors);
    EXPECT_EQ(window.Memo.text(), "");

    // A device frame with pH 7,22, written in random pieces of 1 to 16 bytes, so it is spread over
    // several receive events.
    const std::string bytes = tivrel::test::DeviceFrame{.ph = "7,22"}.wire();
    const Delivery delivery{Delivery::Kind::Random, 1, 16, "random 1-16"};
    LineWriter device(pty.masterFd(), bytes, pieceSizes(bytes, delivery));
    ASSERT_TRUE(waitFor([&] { return handled == static_cast<long>(bytes.size()); }, 10'000))
        << handled << " of " << bytes.size() << " bytes handled";

    // Only the device's frame may be counted as taken, not the file's two "*" lines.
    EXPECT_EQ(window.Reception.framesTaken(), takenBefore + 1)
        << "something besides the device's frame was taken";
    EXPECT_TRUE(window.FrameValid);
    EXPECT_EQ(window.Label7->text(), QStringLiteral("7.22"));
    EXPECT_EQ(window.LastFrame[0], "7.22");
    // Shown, a frame's pH has a point for its comma.
    const auto isTheFile = [&](tivrel::Frame seen) {
        // A shown frame uses a point, so it is turned back into a comma before comparing it with
        // the file's lines.
        std::replace(seen[0].begin(), seen[0].end(), '.', ',');
        return std::equal(seen.begin(), seen.end(), c.lines.begin(), c.lines.end());
    };
    EXPECT_TRUE(std::none_of(lastFrames.begin(), lastFrames.end(), isTheFile))
        << "the file's lines became the last frame";
}

INSTANTIATE_TEST_SUITE_P(Files, MarkerFile, ::testing::ValuesIn(kMarkerFiles),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(SettingsFile, SevenLinesWithFieldEightNeverSetFailOnTheEmptyField) {
    TForm1& window = *form;
    const QString path = pathIn(QStringLiteral("siedem.tvr"));
    // Seven lines leave field 8 as the empty value it has after SetUp, so KH fails on "" after pH
    // minimum 6,05, maximum 7,10 and margin 0,30 were set.
    writeBytes(path, crLfLines({"100", "10", "7", "10", "6", "05", "30"}));
    typeAll(kShownBefore);
    load(path);
    EXPECT_EQ(desktop.errors, QStringList{QStringLiteral("'' is not a valid integer value")});
    EXPECT_EQ(shownAll(), (SpinTexts{"6,05", "7,10", "0,30", "7", "77", "7"}));
    EXPECT_EQ(window.LastFrame, kFrameBefore);
}

TEST_F(SettingsFile, AMarginOfThreeHundredIsSentAsTheSpinEditShowsIt) {
    const QString path = pathIn(QStringLiteral("margines.tvr"));
    writeBytes(path, "100\r\n10\r\n7\r\n10\r\n6\r\n90\r\n300\r\n0\r\n0\r\n0\r\n");
    load(path);
    EXPECT_EQ(form->SettingsFields[7], "300");
    EXPECT_EQ(form->LastFrame[5], "300");
    // The send's pauses return at once, so the 2 s read is enough.
    desktop.realPauses = false;
    click(form->SpeedButton3);
    // Each field as three digits: 100, 010, 007, 010, 006, 090, then 250 (the margin the spin edit
    // holds, not field 7's 300), then 000 three times.
    const std::string pass = "100010007010006090250000000000";
    // 90 bytes: the pass twice, then thirty "1" bytes.
    EXPECT_EQ(pty.read(90, 2s), pass + pass + std::string(30, '1'));
}

TEST_F(SettingsFile, ALongLineGivesAShortMessage) {
    TForm1& window = *form;
    std::string longLine(1000 * 1000, '7');
    longLine[0] = 'x';
    const QString path = pathIn(QStringLiteral("dlugi.tvr"));
    writeBytes(path, "100\r\n10\r\n7\r\n10\r\n" + longLine + "\r\n90\r\n");
    typeAll(kShownBefore);
    load(path);
    ASSERT_EQ(desktop.errors.size(), 1);
    const QString message = desktop.errors[0];
    // The million-character line is cut to at most 200 characters, with its start and end kept.
    EXPECT_LE(message.size(), 200);
    EXPECT_TRUE(message.startsWith(QStringLiteral("'x777"))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("...")));
    EXPECT_TRUE(message.endsWith(QStringLiteral("7' is not a valid integer value")));
    EXPECT_EQ(window.SettingsFields[5], longLine);
    EXPECT_EQ(shownAll(), kShownBefore);
}

// Peak resident memory of this process, in kB.
long peakMemory() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    // ru_maxrss is in kB on Linux and never falls, so a difference measures how far this process's
    // peak has grown.
    return usage.ru_maxrss;
}

// Files that are no settings files through the load dialog: each is refused at once with its
// message, the window goes on, and nothing of the file is kept.
TEST_F(SettingsFile, FilesThatAreNoSettingsFilesAreRefusedAtOnce) {
    TForm1& window = *form;
    const QString sparse = pathIn(QStringLiteral("ogromny.tvr"));
    writeBytes(sparse, "");
    // 200 MiB with no data written, refused for its size without being read.
    std::filesystem::resize_file(QFile::encodeName(sparse).toStdString(), 200ull * 1024 * 1024);
    const QString fifo = pathIn(QStringLiteral("kolejka.tvr"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
    const QString link = pathIn(QStringLiteral("zero.tvr"));
    // Through the link it reaches /dev/zero, a device, and the message names the link.
    std::filesystem::create_symlink("/dev/zero", QFile::encodeName(link).toStdString());

    const struct {
        QString path;
        QString message;
    } cases[] = {
        {sparse, QString::fromUtf8("Plik „ogromny.tvr” jest większy niż 1 MB")},
        {fifo, QString::fromUtf8("„kolejka.tvr” nie jest zwykłym plikiem")},
        {link, QString::fromUtf8("„zero.tvr” nie jest zwykłym plikiem")},
        {QStringLiteral("/dev/urandom"), QString::fromUtf8("„urandom” nie jest zwykłym plikiem")},
    };
    const long memoryBefore = peakMemory();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        for (std::size_t k = 1; k <= 15; ++k)
            window.SettingsFields[k] = kFieldsBefore[k - 1];
        // Cleared so each case sees only its own message.
        desktop.errors.clear();
        load(c.path);
        EXPECT_EQ(desktop.errors, QStringList{c.message});
        EXPECT_EQ(fields(1, 15), kFieldsBefore);
        EXPECT_EQ(window.LastFrame, kFrameBefore);
    }
    // A peak that grew by less than 32 MiB shows that none of these files was read into memory.
    EXPECT_LT(peakMemory() - memoryBefore, 32 * 1024) << "kB more at the peak";
}

TEST_F(SettingsFile, NulBytesReachTheFieldsAndNothingBreaks) {
    TForm1& window = *form;
    const QString path = pathIn(QStringLiteral("nul.tvr"));
    // "\000" is a NUL, so field 1 is "1", NUL, "0", and field 2 is a lone NUL; the "s" literal
    // keeps both.
    writeBytes(path, "1\0000\r\n\0\r\n7\r\n10\r\n6\r\n90\r\n20\r\n0\r\n"s);
    load(path);
    EXPECT_EQ(window.SettingsFields[1], "1\0000"s);
    EXPECT_EQ(window.SettingsFields[2], "\0"s);
    // Field 1 fails after pH, margin and KH were set; the message is the error box's.
    ASSERT_EQ(desktop.errors.size(), 1);
    EXPECT_TRUE(desktop.errors[0].startsWith(QStringLiteral("'1")));
    // The pH minimum was already set before field 1 failed.
    EXPECT_EQ(shown(window.RxSpinEdit7), QStringLiteral("6,90"));
}

struct FileErrorCase {
    const char* name;
    bool saves;
    std::string path; // under the working folder unless absolute
    const char* message;
    const char* label;
};
void PrintTo(const FileErrorCase& c, std::ostream* out) {
    *out << c.name;
}

// Input and output failures show the messages "File not found", "Invalid filename" and "File
// access denied", and a save to a device is refused as not a regular file. The label shows the
// last part of the path even when the operation fails.
const FileErrorCase kFileErrorCases[] = {
    {"LoadMissingFile", false, "brak.tvr", "File not found", "brak.tvr"},
    {"LoadMissingFolder", false, "brak/plik.tvr", "Invalid filename", "plik.tvr"},
    {"LoadFolderInTheWay", false, "folder.tvr", "File access denied", "folder.tvr"},
    {"SaveMissingFolder", true, "brak/plik.tvr", "Invalid filename", "plik.tvr"},
    {"SaveFolderInTheWay", true, "folder.tvr", "File access denied", "folder.tvr"},
    {"SaveToADevice", true, "/dev/full", "„full” nie jest zwykłym plikiem", "full"},
};

class FileError : public SettingsFile, public ::testing::WithParamInterface<FileErrorCase> {};

TEST_P(FileError, ShowsTheMessageAndLeavesTheRestAsItStood) {
    const FileErrorCase& c = GetParam();
    TForm1& window = *form;
    // The folder that the FolderInTheWay cases find in place of a file.
    ASSERT_TRUE(QDir(folder()).mkdir(QStringLiteral("folder.tvr")));
    for (std::size_t k = 1; k <= 15; ++k)
        window.SettingsFields[k] = kFieldsBefore[k - 1];
    window.Memo.clear();
    window.Memo.append("7,05\r\n6,9");
    typeAll({"6,05", "7,45", "1,15", "12", "55", "3"});
    // Absolute paths are used as given.
    const QString path =
        c.path[0] == '/' ? QString::fromStdString(c.path) : pathIn(QString::fromStdString(c.path));
    if (c.saves)
        save(path);
    else
        load(path);

    EXPECT_EQ(desktop.errors, QStringList{QString::fromUtf8(c.message)});
    EXPECT_EQ(window.RxLabel1->text(), QString::fromLatin1(c.label));
    EXPECT_EQ(window.LastFrame, kFrameBefore);
    // Unlike a successful load, a failure leaves the buffer's partial frame as it was.
    EXPECT_EQ(window.Memo.text(), "7,05\r\n6,9");
    EXPECT_EQ(shownAll(), (SpinTexts{"6,05", "7,45", "1,15", "12", "55", "3"}));
    // A failed save has already copied the spin edits into fields 1 to 10: 6,05 as 6 and 5, 7,45
    // as 7 and 45, margin 1,15 as 115, KH 12, brightness 55, contrast 3. A failed load changes
    // none of the fields.
    if (c.saves)
        EXPECT_EQ(fields(1, 10), (std::vector<std::string>{"55", "3", "7", "45", "6", "5", "115",
                                                           "12", "0", "0"}));
    else
        EXPECT_EQ(fields(1, 15), kFieldsBefore);
}

INSTANTIATE_TEST_SUITE_P(Files, FileError, ::testing::ValuesIn(kFileErrorCases),
                         [](const auto& param) { return std::string(param.param.name); });

} // namespace
