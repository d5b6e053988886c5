// A window-state file that is no small text file of the program's own: a FIFO, a link to a
// device, a line of megabytes, a link to a file elsewhere. The window always appears, the user
// is told in one short message, and the close never writes anything but a regular file.
#include "tests/support/window/WindowFixture.h"

#include <QLineEdit>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/stat.h>

using tivrel::test::WindowFixture;

namespace {

// Each case builds something at the state file's name before the window exists, then names the one
// message expected at start and the one expected, or none, at close.
struct HostileCase {
    const char* name;
    std::function<void(const std::string& statePath)> make;
    QString startError;
    // When empty, no close message is expected and the test also checks that the close left five
    // lines in the file.
    QString closeError; // empty when the close writes the file
    // Compared with whether symlink_status at the name reports a regular file after the close, so
    // a link that is still a link counts as not a file.
    bool stillNotAFile; // what is at the name stays as it was
};
void PrintTo(const HostileCase& c, std::ostream* out) {
    *out << c.name;
}

// Mode 0644 on a FIFO: opening it for reading waits for a writer, so the start must notice what it
// is before reading.
void makeFifo(const std::string& path) {
    ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
}
// The target is kept as a pointer; every caller passes a string literal, which lives as long as
// the program.
std::function<void(const std::string&)> linkTo(const char* target) {
    return [target](const std::string& path) { std::filesystem::create_symlink(target, path); };
}
// The second line is 10 * 1024 * 1024 = 10485760 sevens, so the file is well over the 1 MB named
// in the start message, though its first line is a usable port.
void writeLargeFile(const std::string& path) {
    std::ofstream out(path, std::ios::binary);
    out << "COM4\r\n" << std::string(10 * 1024 * 1024, '7') << "\r\n1\r\n1\r\n1\r\n";
}

// Shared by the FIFO and both device links at start, and by the FIFO again at close.
const QString kNotAFile = QString::fromUtf8("„tivrel7.ini” nie jest zwykłym plikiem");
// The close message for a link names the link's target through %1, e.g. "/dev/zero".
QString linkRefused(const char* target) {
    return QString::fromUtf8("„tivrel7.ini” jest dowiązaniem do „%1”, który nie jest zwykłym "
                             "plikiem tego użytkownika")
        .arg(QString::fromUtf8(target));
}

class HostileStateFile : public WindowFixture, public ::testing::WithParamInterface<HostileCase> {};

// Whatever is at the name, the window still shows with its defaults: port COM1 and no open log.
TEST_P(HostileStateFile, TheWindowAppearsAndTheUserIsToldOnce) {
    const HostileCase& c = GetParam();
    c.make(statePath());
    TForm1& window = create();
    window.show();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(desktop.errors, QStringList{c.startError});
    EXPECT_EQ(window.Edit1->text(), QStringLiteral("COM1"));
    EXPECT_TRUE(window.LogClosed);

    // Cleared so that only what the close reports is compared below.
    desktop.errors.clear();
    EXPECT_TRUE(window.close());
    EXPECT_EQ(desktop.errors, c.closeError.isEmpty() ? QStringList{} : QStringList{c.closeError});
    std::error_code ignored;
    // symlink_status does not follow links, so a link to /dev/zero reads as a symlink, and the
    // error_code turns a missing name into not_found instead of a throw.
    const bool regularFile = std::filesystem::symlink_status(statePath(), ignored).type() ==
                             std::filesystem::file_type::regular;
    EXPECT_EQ(!regularFile, c.stillNotAFile);
    if (c.closeError.isEmpty()) {
        // Only the oversized case gets here: its file was replaced by the five state lines.
        EXPECT_EQ(tivrel::readTextLines(statePath()).size(), 5u);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, HostileStateFile,
    ::testing::Values(HostileCase{"Fifo", makeFifo, kNotAFile, kNotAFile, true},
                      HostileCase{"LinkToDevZero", linkTo("/dev/zero"), kNotAFile,
                                  linkRefused("/dev/zero"), true},
                      HostileCase{"LinkToDevUrandom", linkTo("/dev/urandom"), kNotAFile,
                                  linkRefused("/dev/urandom"), true},
                      HostileCase{"TenMegabyteLine",
                                  writeLargeFile,
                                  QString::fromUtf8("Plik „tivrel7.ini” jest większy niż 1 MB"),
                                  {},
                                  false}),
    [](const auto& param) { return std::string(param.param.name); });

// A million-character second line with an 'x' first shows where the quote begins: the message
// stays within 200 characters, keeps the ends of the line and elides its middle as "7...7".
TEST_F(WindowFixture, ALongLineIsQuotedShortly) {
    std::string line(1000 * 1000, '7');
    line[0] = 'x';
    writeState("COM4\r\n" + line + "\r\n1\r\n1\r\n1\r\n");
    TForm1& window = create();
    ASSERT_EQ(desktop.errors.size(), 1);
    const QString& message = desktop.errors[0];
    EXPECT_LE(message.size(), 200);
    EXPECT_TRUE(message.startsWith(QStringLiteral("'x777"))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("7...7")));
    EXPECT_TRUE(message.endsWith(QStringLiteral("7' is not a valid integer value")));
    // The port line before the bad one is still taken, so COM4 gives 4.
    EXPECT_EQ(window.PortNumber, 4);
}

// The relative target resolves against the link's own folder; the window starts at the position
// read through the link, and the close writes through it, leaving the link in place.
TEST_F(WindowFixture, AStateFileLinkedToAFileOfTheUsersOwnIsWrittenThrough) {
    const std::string elsewhere = folderPath() + "/elsewhere.ini";
    {
        std::ofstream out(elsewhere, std::ios::binary);
        out << "COM12\r\n100\r\n200\r\n345\r\n620\r\n";
    }
    std::filesystem::create_symlink("elsewhere.ini", statePath());
    TForm1& window = create();
    EXPECT_EQ(window.pos(), QPoint(100, 200));
    window.move(-5, 40);
    closeWindow();
    EXPECT_TRUE(desktop.errors.isEmpty()) << desktop.errors.join(u'\n').toStdString();
    EXPECT_TRUE(std::filesystem::is_symlink(statePath()));
    const QSize outer = window.frameGeometry().size();
    EXPECT_EQ(readState(), "COM12\r\n-5\r\n40\r\n" + std::to_string(outer.width()) + "\r\n" +
                               std::to_string(outer.height()) + "\r\n");
}

} // namespace
