// The port list on Linux: the kernel's tty class in sysfs names every tty; the serial ones among
// them have a device behind them, and udev's /dev/serial/by-id links name the USB adapters.
#include "serial/PortList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <map>

namespace tivrel {

namespace {

// The first line of a small sysfs attribute file, or empty when there is none.
QString attribute(const QString& folder, const char* name) {
    QFile file(folder + u'/' + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readLine(4096)).trimmed();
}

// Virtual consoles, pseudo-terminals and the like have no device behind them. The 8250 driver
// makes ttyS0 to ttyS31 whether or not a UART is there: the port type says whether one is
// (0 means none).
bool isSerialPort(const QString& ttyFolder, const QString& name) {
    if (!QFileInfo(ttyFolder + QStringLiteral("/device")).exists())
        return false;
    if (name.startsWith(QLatin1String("ttyS"))) {
        bool number = false;
        const int type = attribute(ttyFolder, "type").toInt(&number);
        return number && type != 0;
    }
    return true;
}

// The USB device a tty stands on: the first folder up from its device that has a vendor id.
// Only folders inside sysfs are looked at.
QString usbDeviceFolder(const QString& ttyFolder, const QString& sysRoot) {
    QString folder = QFileInfo(ttyFolder + QStringLiteral("/device")).canonicalFilePath();
    while (!folder.isEmpty() && folder.startsWith(sysRoot + u'/')) {
        if (QFileInfo::exists(folder + QStringLiteral("/idVendor")))
            return folder;
        folder = QFileInfo(folder).path();
    }
    return {};
}

// The devices the by-id links lead to, by their resolved path, each with its link (the first by
// name when a device has several). Links that lead nowhere belong to a device that has gone.
std::map<QString, QString> byIdLinks(const QString& byIdFolder) {
    std::map<QString, QString> links;
    const QFileInfoList entries =
        QDir(byIdFolder)
            .entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& link : entries) {
        const QString target = link.canonicalFilePath();
        if (link.isSymLink() && !target.isEmpty())
            links.emplace(target, link.absoluteFilePath());
    }
    return links;
}

// "ttyUSB10" after "ttyUSB9": the name's letters, then its number.
bool beforeByName(const SerialPortEntry& a, const SerialPortEntry& b) {
    const auto split = [](const QString& path) {
        qsizetype digits = path.size();
        while (digits > 0 && path[digits - 1].isDigit())
            --digits;
        return std::pair{path.left(digits), path.mid(digits).toLongLong()};
    };
    return split(a.devicePath) < split(b.devicePath);
}

} // namespace

std::vector<SerialPortEntry> listSerialPorts(const PortListFolders& folders) {
    const QString sysRoot = [&] {
        // The tty class stands inside sysfs; its devices' folders are found through it.
        QDir root(folders.ttyClass);
        root.cdUp();
        root.cdUp();
        return root.canonicalPath();
    }();
    const std::map<QString, QString> links = byIdLinks(folders.byId);
    std::vector<SerialPortEntry> ports;
    const QStringList names =
        QDir(folders.ttyClass)
            .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& name : names) {
        const QString ttyFolder = folders.ttyClass + u'/' + name;
        if (!isSerialPort(ttyFolder, name))
            continue;
        SerialPortEntry entry;
        entry.devicePath = folders.devices + u'/' + name;
        const QString device = QFileInfo(entry.devicePath).canonicalFilePath();
        if (const auto link = links.find(device); !device.isEmpty() && link != links.end()) {
            entry.stablePath = link->second;
            const ByIdParts parts = partsOfByIdName(QFileInfo(link->second).fileName());
            entry.maker = parts.maker;
            entry.product = parts.product;
            entry.serialNumber = parts.serialNumber;
        }
        // The adapter's own words, where sysfs has them, are better than the link's, which
        // has "_" for every space.
        if (const QString usb = usbDeviceFolder(ttyFolder, sysRoot); !usb.isEmpty()) {
            for (auto [field, file] :
                 {std::pair{&entry.maker, "manufacturer"}, std::pair{&entry.product, "product"},
                  std::pair{&entry.serialNumber, "serial"}})
                if (const QString value = attribute(usb, file); !value.isEmpty())
                    *field = value;
        }
        ports.push_back(entry);
    }
    std::sort(ports.begin(), ports.end(), beforeByName);
    return ports;
}

} // namespace tivrel
