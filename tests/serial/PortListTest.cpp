// The port list read from a tree of the test's own, laid out as the kernel's sysfs and udev's
// /dev/serial/by-id lay theirs out: tty class entries linking to device folders, USB devices with
// their attribute files, and by-id links to the device nodes (here plain files).
#include "serial/PortList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <sys/inotify.h>
#include <unistd.h>

namespace {

using tivrel::listSerialPorts;
using tivrel::SerialPortEntry;

// What a USB device's folder in sysfs says of itself.
struct UsbWords {
    // Each field becomes its own attribute file in the USB device folder, ending in a newline as
    // sysfs writes them. An adapter built without UsbWords gets none of the three files, only
    // idVendor.
    QString manufacturer;
    QString product;
    QString serial;
};

// Lays out real folders, files and symbolic links inside a QTemporaryDir, which deletes them with
// the FakeSystem. listSerialPorts therefore reads this tree through the same file calls it would
// use on the system folders.
class FakeSystem {
public:
    // Both roots exist from the start, so a case that adds only virtual ttys lists an empty tty
    // class folder rather than a missing one. Missing folders are tested by pointing
    // PortListFolders elsewhere instead.
    FakeSystem() {
        EXPECT_TRUE(QDir(root.path()).mkpath(QStringLiteral("sys/class/tty")));
        EXPECT_TRUE(QDir(root.path()).mkpath(QStringLiteral("dev/serial/by-id")));
    }

    tivrel::PortListFolders folders() const { return tivrel::PortListFolders::under(root.path()); }
    QString path(const QString& relative) const { return root.filePath(relative); }
    // This is plain concatenation, not a path join, so dev(QString()) yields the dev folder with
    // its trailing slash, the folder OpensNoDeviceNode watches.
    QString dev(const QString& name) const { return path(QStringLiteral("dev/")) + name; }
    QString byId(const QString& name) const {
        return path(QStringLiteral("dev/serial/by-id/")) + name;
    }

    // A tty with no device behind it: a virtual console, the pty master, the console.
    void virtualTty(const QString& name) { tty(QStringLiteral("virtual"), name, false); }
    // A motherboard UART of the 8250 driver, with its port type (0: no UART there), or without
    // a type file at all.
    void uart(const QString& name, std::optional<int> type) {
        // Unlike a virtual tty, a UART gets a device link, so only its type file can keep it out
        // of the list: a type of 0 and a missing type file both drop it.
        const QString folder = tty(QStringLiteral("platform/serial8250"), name, true);
        if (type)
            write(folder + QStringLiteral("/type"), QString::number(*type) + u'\n');
    }
    // A USB serial adapter: its USB device folder with ids and, when given, its own words; the
    // tty stands on an interface of it.
    void usbAdapter(const QString& name, const QString& usbPort,
                    const std::optional<UsbWords>& words = std::nullopt) {
        // The USB device folder is named by usbPort, so adapters in one case need different
        // usbPort values, or their folders and attribute files would land in the same place.
        const QString usb = QStringLiteral("pci0000:00/0000:00:14.0/usb1/") + usbPort;
        const QString usbFolder = path(QStringLiteral("sys/devices/")) + usb;
        EXPECT_TRUE(QDir().mkpath(usbFolder));
        write(usbFolder + QStringLiteral("/idVendor"), QStringLiteral("0403\n"));
        if (words) {
            write(usbFolder + QStringLiteral("/manufacturer"), words->manufacturer + u'\n');
            write(usbFolder + QStringLiteral("/product"), words->product + u'\n');
            write(usbFolder + QStringLiteral("/serial"), words->serial + u'\n');
        }
        // The tty's device folder is usbPort/usbPort:1.0/name, for example 1-2/1-2:1.0/ttyUSB0.
        // Its device link therefore leads two folders below the one holding idVendor and the
        // words, and the listing has to climb to reach them.
        tty(usb + u'/' + usbPort + QStringLiteral(":1.0/") + name, name, true);
    }
    // A by-id link as udev makes it, relative: "../../ttyUSB0".
    void byIdLink(const QString& name, const QString& deviceName) {
        // Seen from dev/serial/by-id, two folders up is dev, so the link resolves to
        // dev/<deviceName> and dangles when that node is missing.
        link(QStringLiteral("../../") + deviceName, byId(name));
    }
    void removeDeviceNode(const QString& name) { EXPECT_TRUE(QFile::remove(dev(name))); }
    // The device node becomes a link to a node elsewhere, as a pseudo-terminal behind a link is.
    void putDeviceNodeBehindLink(const QString& name) {
        // dev/<name> becomes a link to dev/pts/5 while the by-id link still names dev/<name>. The
        // expected entry keeps its by-id link, so the two must be matched across the extra link.
        EXPECT_TRUE(QDir().mkpath(path(QStringLiteral("dev/pts"))));
        write(path(QStringLiteral("dev/pts/5")), QString());
        removeDeviceNode(name);
        link(QStringLiteral("pts/5"), dev(name));
    }

    QTemporaryDir root;

private:
    // The tty's folder in sysfs, its class entry, and its device node.
    QString tty(const QString& devicePath, const QString& name, bool withDevice) {
        // For ttyS0 under platform/serial8250 this makes
        // sys/devices/platform/serial8250/ttyS0/tty/ttyS0, a class entry sys/class/tty/ttyS0
        // linking to it, and an empty dev/ttyS0. It returns the tty folder so that uart can put
        // its type file there.
        const QString deviceFolder = path(QStringLiteral("sys/devices/")) + devicePath;
        const QString ttyFolder = deviceFolder + QStringLiteral("/tty/") + name;
        EXPECT_TRUE(QDir().mkpath(ttyFolder));
        // From the tty folder, three levels up and then the device folder's own name lead back to
        // the device folder itself.
        if (withDevice)
            link(QStringLiteral("../../../") + QFileInfo(deviceFolder).fileName(),
                 ttyFolder + QStringLiteral("/device"));
        link(ttyFolder, path(QStringLiteral("sys/class/tty/")) + name);
        // Every tty gets a node, virtual ones too, so the existence of a node alone cannot make a
        // port.
        write(dev(name), QString());
        return ttyFolder;
    }
    static void write(const QString& file, const QString& text) {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly)) << file.toStdString();
        out.write(text.toUtf8());
    }
    // The target is stored exactly as given, and a relative target resolves against the folder
    // that holds the link.
    static void link(const QString& target, const QString& at) {
        ASSERT_EQ(::symlink(target.toLocal8Bit().constData(), at.toLocal8Bit().constData()), 0)
            << at.toStdString();
    }
};

// These are by-id names as udev forms them. kFtdi and kCp2102 end in a serial number before the
// interface suffix, while kCh340 has none, so its entries carry an empty serial.
const QString kFtdi = QStringLiteral("usb-FTDI_FT232R_USB_UART_A601ABCD-if00-port0");
const QString kCh340 = QStringLiteral("usb-1a86_USB2.0-Serial-if00-port0");
const QString kCp2102 =
    QStringLiteral("usb-Silicon_Labs_CP2102_USB_to_UART_Bridge_Controller_0001-if00-port0");

// build lays out one system, and expected derives the entries from that system's paths, because
// the temporary root differs for every case.
struct ListingCase {
    const char* name;
    std::function<void(FakeSystem&)> build;
    // The expected entries, from the fake system's paths.
    std::function<std::vector<SerialPortEntry>(const FakeSystem&)> expected;
};

// Makes an entry with only the device path and no by-id link, maker, product or serial, as for a
// UART or for a USB device that no link names and that has no words.
SerialPortEntry plain(const FakeSystem& system, const char* name) {
    return {system.dev(QString::fromLatin1(name)), {}, {}, {}, {}};
}

const std::vector<ListingCase>& listingCases() {
    static const std::vector<ListingCase> cases = {
        {"consoles and the pty master have no device behind them",
         [](FakeSystem& s) {
             for (const char* name : {"tty0", "tty1", "ptmx", "console"})
                 s.virtualTty(QString::fromLatin1(name));
         },
         [](const FakeSystem&) { return std::vector<SerialPortEntry>{}; }},
        {"a UART counts only with a port type other than 0",
         [](FakeSystem& s) {
             // Two UARTs with type 4 are kept around three that are dropped, and ttyS10 is
             // expected after ttyS0.
             s.uart(QStringLiteral("ttyS0"), 4);
             s.uart(QStringLiteral("ttyS1"), 0);
             s.uart(QStringLiteral("ttyS2"), std::nullopt);
             s.uart(QStringLiteral("ttyS3"), 0);
             s.uart(QStringLiteral("ttyS10"), 4);
         },
         [](const FakeSystem& s) {
             return std::vector<SerialPortEntry>{plain(s, "ttyS0"), plain(s, "ttyS10")};
         }},
        {"a USB adapter with its by-id link, in the adapter's own words",
         [](FakeSystem& s) {
             s.usbAdapter(QStringLiteral("ttyUSB0"), QStringLiteral("1-2"),
                          UsbWords{QStringLiteral("FTDI"), QStringLiteral("FT232R USB UART"),
                                   QStringLiteral("A601ABCD")});
             s.byIdLink(kFtdi, QStringLiteral("ttyUSB0"));
         },
         [](const FakeSystem& s) {
             return std::vector<SerialPortEntry>{
                 {s.dev(QStringLiteral("ttyUSB0")), s.byId(kFtdi), QStringLiteral("FTDI"),
                  QStringLiteral("FT232R USB UART"), QStringLiteral("A601ABCD")}};
         }},
        {"without the adapter's words sysfs leaves the by-id name's",
         [](FakeSystem& s) {
             s.usbAdapter(QStringLiteral("ttyUSB0"), QStringLiteral("1-2"));
             s.byIdLink(kFtdi, QStringLiteral("ttyUSB0"));
             s.usbAdapter(QStringLiteral("ttyUSB1"), QStringLiteral("1-3"));
             s.byIdLink(kCh340, QStringLiteral("ttyUSB1"));
         },
         [](const FakeSystem& s) {
             // ttyUSB0's words come from its by-id name. ttyUSB1's name has no serial part, so its
             // maker and product are filled and its serial stays empty.
             return std::vector<SerialPortEntry>{
                 {s.dev(QStringLiteral("ttyUSB0")), s.byId(kFtdi), QStringLiteral("FTDI"),
                  QStringLiteral("FT232R USB UART"), QStringLiteral("A601ABCD")},
                 {s.dev(QStringLiteral("ttyUSB1")), s.byId(kCh340), QStringLiteral("1a86"),
                  QStringLiteral("USB2.0-Serial"), QString()}};
         }},
        {"several adapters and a UART, numbers in numeric order",
         [](FakeSystem& s) {
             s.uart(QStringLiteral("ttyS0"), 4);
             s.usbAdapter(QStringLiteral("ttyUSB10"), QStringLiteral("1-4"),
                          UsbWords{QStringLiteral("Silicon Labs"),
                                   QStringLiteral("CP2102 USB to UART Bridge Controller"),
                                   QStringLiteral("0001")});
             s.byIdLink(kCp2102, QStringLiteral("ttyUSB10"));
             s.usbAdapter(QStringLiteral("ttyUSB2"), QStringLiteral("1-2"));
             s.byIdLink(kFtdi, QStringLiteral("ttyUSB2"));
             s.usbAdapter(QStringLiteral("ttyACM0"), QStringLiteral("1-1"));
         },
         [](const FakeSystem& s) {
             // Entries are sorted by name, then by number, giving ttyACM0, ttyS0, ttyUSB2,
             // ttyUSB10, where plain text order would put ttyUSB10 before ttyUSB2. ttyACM0 has
             // neither words nor a by-id link, so it lists plain.
             return std::vector<SerialPortEntry>{
                 plain(s, "ttyACM0"),
                 plain(s, "ttyS0"),
                 {s.dev(QStringLiteral("ttyUSB2")), s.byId(kFtdi), QStringLiteral("FTDI"),
                  QStringLiteral("FT232R USB UART"), QStringLiteral("A601ABCD")},
                 {s.dev(QStringLiteral("ttyUSB10")), s.byId(kCp2102),
                  QStringLiteral("Silicon Labs"),
                  QStringLiteral("CP2102 USB to UART Bridge Controller"), QStringLiteral("0001")}};
         }},
        {"a device node behind a link keeps its by-id link",
         [](FakeSystem& s) {
             s.usbAdapter(QStringLiteral("ttyUSB0"), QStringLiteral("1-2"));
             s.byIdLink(kFtdi, QStringLiteral("ttyUSB0"));
             s.putDeviceNodeBehindLink(QStringLiteral("ttyUSB0"));
         },
         [](const FakeSystem& s) {
             // ttyUSB0 has no words of its own, so these can only come from the by-id name. That
             // shows the link was matched although the node is now a link.
             return std::vector<SerialPortEntry>{
                 {s.dev(QStringLiteral("ttyUSB0")), s.byId(kFtdi), QStringLiteral("FTDI"),
                  QStringLiteral("FT232R USB UART"), QStringLiteral("A601ABCD")}};
         }},
        {"links that lead nowhere belong to no port, and take no port's name",
         [](FakeSystem& s) {
             // ttyUSB0's sysfs entry outlives its node, so it is still listed, but the by-id link
             // that points at the removed node is not attached. The link to ttyUSB7 names no
             // listed port and gives its words to none.
             s.usbAdapter(QStringLiteral("ttyUSB0"), QStringLiteral("1-2"));
             s.byIdLink(kCh340, QStringLiteral("ttyUSB0"));
             s.removeDeviceNode(QStringLiteral("ttyUSB0")); // its node is gone already
             s.byIdLink(kFtdi, QStringLiteral("ttyUSB7"));  // no such device at all
         },
         [](const FakeSystem& s) { return std::vector<SerialPortEntry>{plain(s, "ttyUSB0")}; }},
    };
    return cases;
}

// Each case gets its own FakeSystem so the trees never mix, and SCOPED_TRACE puts the case's
// description on any failure.
TEST(PortList, FindsTheSerialPortsOfATreeAsTheSystemLaysItOut) {
    for (const ListingCase& c : listingCases()) {
        SCOPED_TRACE(c.name);
        FakeSystem system;
        c.build(system);
        EXPECT_EQ(listSerialPorts(system.folders()), c.expected(system));
    }
}

// An empty root gives the system's absolute folders, and any other root is put in front of each of
// the three paths.
TEST(PortList, FoldersUnderARootAreTheSystemsInsideIt) {
    const tivrel::PortListFolders system = tivrel::PortListFolders::under(QString());
    EXPECT_EQ(system.ttyClass, QStringLiteral("/sys/class/tty"));
    EXPECT_EQ(system.devices, QStringLiteral("/dev"));
    EXPECT_EQ(system.byId, QStringLiteral("/dev/serial/by-id"));
    const tivrel::PortListFolders tree = tivrel::PortListFolders::under(QStringLiteral("/t"));
    EXPECT_EQ(tree.ttyClass, QStringLiteral("/t/sys/class/tty"));
    EXPECT_EQ(tree.devices, QStringLiteral("/t/dev"));
    EXPECT_EQ(tree.byId, QStringLiteral("/t/dev/serial/by-id"));
}

// Without the by-id folder the adapter still lists from sysfs, plain because it has no words.
// Without the tty class folder nothing lists, though dev and by-id still hold entries.
TEST(PortList, MissingFoldersGiveWhatTheOthersHold) {
    FakeSystem system;
    system.usbAdapter(QStringLiteral("ttyUSB0"), QStringLiteral("1-2"));
    system.byIdLink(kFtdi, QStringLiteral("ttyUSB0"));
    tivrel::PortListFolders noById = system.folders();
    noById.byId = system.path(QStringLiteral("dev/serial/none"));
    EXPECT_EQ(listSerialPorts(noById), std::vector<SerialPortEntry>{plain(system, "ttyUSB0")});

    tivrel::PortListFolders noSysfs = system.folders();
    noSysfs.ttyClass = system.path(QStringLiteral("nosys/class/tty"));
    EXPECT_TRUE(listSerialPorts(noSysfs).empty());
}

TEST(PortList, OpensNoDeviceNode) {
    FakeSystem system;
    system.uart(QStringLiteral("ttyS0"), 4);
    system.uart(QStringLiteral("ttyS1"), 0);
    system.usbAdapter(QStringLiteral("ttyUSB0"), QStringLiteral("1-2"));
    system.byIdLink(kFtdi, QStringLiteral("ttyUSB0"));
    // The kernel tells of every open of a file in the watched folder.
    const int watcher = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watcher, 0);
    ASSERT_GE(::inotify_add_watch(watcher, system.dev(QString()).toLocal8Bit().constData(),
                                  IN_OPEN | IN_ACCESS),
              0);
    ASSERT_EQ(listSerialPorts(system.folders()).size(), 2u);
    QStringList opened;
    alignas(inotify_event) char buffer[4096];
    for (ssize_t got; (got = ::read(watcher, buffer, sizeof buffer)) > 0;) {
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            if (event->len > 0) // a file in the folder; without a name, the folder's listing
                opened << QString::fromLocal8Bit(event->name);
            // Each record is the fixed header followed by len bytes of name, so the next record
            // starts that far on.
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    ::close(watcher);
    // Any name here would mean a device node was opened or read to list the ports.
    EXPECT_EQ(opened, QStringList());
}

TEST(PortList, ByIdNamesTellMakerProductAndSerialNumber) {
    struct Case {
        QString name;
        tivrel::ByIdParts parts;
    };
    // The cases show how a name splits: the text between "usb-" and the "-if" suffix breaks at
    // underscores. One piece is only a product, and two pieces are maker and product. With more
    // pieces, the first is the maker, the last the serial number, and those between join with
    // spaces into the product; a dash inside a piece stays.
    const Case cases[] = {
        {kFtdi,
         {QStringLiteral("FTDI"), QStringLiteral("FT232R USB UART"), QStringLiteral("A601ABCD")}},
        {kCh340, {QStringLiteral("1a86"), QStringLiteral("USB2.0-Serial"), QString()}},
        {QStringLiteral("usb-Arduino_Uno_75833353035351B0C1E1-if00"),
         {QStringLiteral("Arduino"), QStringLiteral("Uno"),
          QStringLiteral("75833353035351B0C1E1")}},
        {QStringLiteral("usb-Gadget-if02"), {QString(), QStringLiteral("Gadget"), QString()}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const tivrel::ByIdParts parts = tivrel::partsOfByIdName(c.name);
        EXPECT_EQ(parts.maker, c.parts.maker);
        EXPECT_EQ(parts.product, c.parts.product);
        EXPECT_EQ(parts.serialNumber, c.parts.serialNumber);
    }
}

TEST(PortList, ALineNamesThePathTheAdapterAndItsStableLink) {
    const SerialPortEntry adapter{
        QStringLiteral("/dev/ttyUSB0"), QStringLiteral("/dev/serial/by-id/") + kFtdi,
        QStringLiteral("FTDI"), QStringLiteral("FT232R USB UART"), QStringLiteral("A601ABCD")};
    // A line joins the device path, maker and product, serial number and by-id path with dashes.
    // An entry with no by-id link and no words is only its path, and pathToName prefers the stable
    // by-id path when there is one.
    EXPECT_EQ(tivrel::portListLine(adapter),
              QString::fromUtf8("/dev/ttyUSB0 – FTDI FT232R USB UART, nr seryjny A601ABCD – "
                                "/dev/serial/by-id/") +
                  kFtdi);
    EXPECT_EQ(tivrel::pathToName(adapter), adapter.stablePath);
    const SerialPortEntry uart{QStringLiteral("/dev/ttyS0"), {}, {}, {}, {}};
    EXPECT_EQ(tivrel::portListLine(uart), QStringLiteral("/dev/ttyS0"));
    EXPECT_EQ(tivrel::pathToName(uart), QStringLiteral("/dev/ttyS0"));
}

TEST(PortList, WhatTellsAdaptersApartEndsWithTheSerialNumber) {
    const QString byId = QStringLiteral("/dev/serial/by-id/") + kFtdi;
    // For the by-id path the length stops before "-if00-port0", so the kept part ends in the
    // serial number. Names not in that folder keep their full length, even one that ends in an
    // interface suffix.
    EXPECT_EQ(byId.left(tivrel::distinguishingLength(byId)),
              QStringLiteral("/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A601ABCD"));
    for (const char* name : {"COM1", "/dev/ttyUSB0", "/dev/COM3-if00"})
        EXPECT_EQ(tivrel::distinguishingLength(QString::fromLatin1(name)),
                  QString::fromLatin1(name).size());
}

} // namespace
