#pragma once

#include <QString>
#include <vector>

// The serial ports that exist now, found without opening any of them: opening a motherboard UART
// to probe it raises DTR on whatever hangs there.
namespace tivrel {

struct SerialPortEntry {
    QString devicePath; // /dev/ttyUSB0
    QString stablePath; // its /dev/serial/by-id link, which keeps the adapter's name; or empty
    QString maker;      // for a USB adapter; empty where unknown
    QString product;
    QString serialNumber;

    bool operator==(const SerialPortEntry&) const = default;
};

// Where the system shows its ports. Tests point these at a tree of their own.
struct PortListFolders {
    QString ttyClass = QStringLiteral("/sys/class/tty");
    QString devices = QStringLiteral("/dev");
    QString byId = QStringLiteral("/dev/serial/by-id");

    // The same folders inside another root ("" for the system's own): a tree laid out as the
    // system's, with pseudo-terminals, which no system list shows, standing in for adapters.
    static PortListFolders under(const QString& root);
};

// The serial ports present, ordered by device path with numbers in numeric order (ttyS2 before
// ttyS10). Reads only the folders, their links and small attribute files; never opens a port.
// Each platform has a file of its own that defines it.
std::vector<SerialPortEntry> listSerialPorts(const PortListFolders& folders = {});

// What a /dev/serial/by-id name tells of its adapter:
// "usb-FTDI_FT232R_USB_UART_A601ABCD-if00-port0" gives maker "FTDI", product "FT232R USB UART" and
// serial number "A601ABCD". A name of two parts has no serial number
// ("usb-1a86_USB2.0-Serial-if00-port0").
struct ByIdParts {
    QString maker;
    QString product;
    QString serialNumber;
};
ByIdParts partsOfByIdName(const QString& name);

// The path a chosen port goes into the port field under: the stable link when there is one.
QString pathToName(const SerialPortEntry& entry);

// One line of the port list: the path, then what is known of the adapter.
QString portListLine(const SerialPortEntry& entry);

// How much of a port name tells adapters apart, as a length from its start: a by-id path up to
// the end of its serial number (the "-if00-port0" after it is the same for every adapter), any
// other name whole.
qsizetype distinguishingLength(const QString& portName);

// The entries with a stable link: the adapters a first start can choose from.
std::vector<SerialPortEntry> adaptersWithStableLink(const std::vector<SerialPortEntry>& entries);

} // namespace tivrel
