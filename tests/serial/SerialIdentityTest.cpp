// The serial identity of a device: the name of its link in a /dev/serial/by-id folder, here a
// folder of the test's with links to files standing in for the devices.
#include "serial/SerialIdentity.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

using tivrel::serialIdentity;

// Each test gets a new temporary dev folder with three empty device files. ttyUSB0 and ttyUSB1
// each get one relative by-id link, and ttyS0 gets none.
class SerialIdentity : public ::testing::Test {
protected:
    SerialIdentity() {
        QDir(folder.path()).mkpath(QStringLiteral("dev/serial/by-id"));
        for (const char* device : {"ttyUSB0", "ttyUSB1", "ttyS0"}) {
            QFile file(dev(device));
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        }
        // The links are relative, as udev's are: from dev/serial/by-id, two folders up is dev.
        link("usb-FTDI_FT232R_USB_UART_A601ABCD-if00-port0", "../../ttyUSB1");
        link("usb-Prolific_USB-Serial_Controller_0123-if00-port0", "../../ttyUSB0");
    }

    QString dev(const char* name) const {
        return folder.filePath(QStringLiteral("dev/")) + QString::fromLatin1(name);
    }
    QString byId() const { return folder.filePath(QStringLiteral("dev/serial/by-id")); }
    void link(const char* name, const char* target) {
        const QString path = byId() + u'/' + QString::fromLatin1(name);
        ASSERT_EQ(::symlink(target, path.toLocal8Bit().constData()), 0);
    }

    QTemporaryDir folder;
};

TEST_F(SerialIdentity, IsTheNameOfTheLinkThatLeadsToTheDevice) {
    EXPECT_EQ(serialIdentity(dev("ttyUSB0"), byId()),
              QStringLiteral("usb-Prolific_USB-Serial_Controller_0123-if00-port0"));
    EXPECT_EQ(serialIdentity(dev("ttyUSB1"), byId()),
              QStringLiteral("usb-FTDI_FT232R_USB_UART_A601ABCD-if00-port0"));
}

// A path that is itself a by-id link gives that link's own name.
TEST_F(SerialIdentity, ADevicePathGivenByItsLinkHasThatLinksName) {
    const QString named = byId() + QStringLiteral("/usb-FTDI_FT232R_USB_UART_A601ABCD-if00-port0");
    EXPECT_EQ(serialIdentity(named, byId()),
              QStringLiteral("usb-FTDI_FT232R_USB_UART_A601ABCD-if00-port0"));
}

// The identity is empty for a device with no link, a device that does not exist, a by-id folder
// that does not exist, and an empty path.
TEST_F(SerialIdentity, IsEmptyForADeviceWithoutLinkAMissingDeviceOrAMissingFolder) {
    EXPECT_EQ(serialIdentity(dev("ttyS0"), byId()), QString());
    EXPECT_EQ(serialIdentity(dev("ttyUSB7"), byId()), QString());
    EXPECT_EQ(serialIdentity(dev("ttyUSB0"), folder.filePath(QStringLiteral("none"))), QString());
    EXPECT_EQ(serialIdentity(QString(), byId()), QString());
}

// A dangling link left in the folder names no device: not the missing ttyUSB9 it points at, and
// not ttyS0, which still has no link of its own.
TEST_F(SerialIdentity, ALinkLeftByAVanishedDeviceLeadsNowhere) {
    link("usb-gone-if00-port0", "../../ttyUSB9");
    EXPECT_EQ(serialIdentity(dev("ttyUSB9"), byId()), QString());
    EXPECT_EQ(serialIdentity(dev("ttyS0"), byId()), QString());
}

} // namespace
