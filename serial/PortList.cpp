/*
 * Helpers that work on port names and entries alone and read no files. They split a by-id link
 * name into maker, product and serial number, pick the path a chosen port is named by, build a
 * list line, measure how much of a name tells adapters apart, and keep the adapters that have a
 * stable link. The name splitter and the length measure share the one interface-suffix pattern, so
 * both cut a name at the same place.
 */
#include "serial/PortList.h"

#include <QRegularExpression>
#include <QStringList>

namespace tivrel {

namespace {

// The interface and port a by-id name ends in: "-if00-port0", "-if02".
const QRegularExpression& interfaceSuffix() {
    static const QRegularExpression suffix(QStringLiteral("-if[0-9]+(-port[0-9]+)?$"));
    return suffix;
}

bool isByIdPath(const QString& portName) {
    return portName.contains(QLatin1String("/serial/by-id/"));
}

} // namespace

// An empty root keeps the system folders; any other root is put in front of each, so "/t" gives
// "/t/dev/serial/by-id".
PortListFolders PortListFolders::under(const QString& root) {
    PortListFolders folders;
    if (root.isEmpty())
        return folders;
    folders.ttyClass.prepend(root);
    folders.devices.prepend(root);
    folders.byId.prepend(root);
    return folders;
}

ByIdParts partsOfByIdName(const QString& name) {
    QString identity = name;
    identity.remove(interfaceSuffix());
    // The bus comes first: "usb-", "pci-".
    const qsizetype bus = identity.indexOf(u'-');
    if (bus >= 0)
        identity = identity.mid(bus + 1);
    // udev joins maker, product and serial number with "_", having put "_" for their spaces.
    QStringList parts = identity.split(u'_', Qt::SkipEmptyParts);
    ByIdParts found;
    // Three or more parts give the serial number last and the maker first; two give maker and
    // product; a single part is the product alone.
    if (parts.size() >= 3)
        found.serialNumber = parts.takeLast();
    if (parts.size() >= 2)
        found.maker = parts.takeFirst();
    found.product = parts.join(u' ');
    return found;
}

QString pathToName(const SerialPortEntry& entry) {
    return entry.stablePath.isEmpty() ? entry.devicePath : entry.stablePath;
}

QString portListLine(const SerialPortEntry& entry) {
    QStringList adapter;
    const QString makerAndProduct = QStringList{entry.maker, entry.product}.join(u' ').trimmed();
    if (!makerAndProduct.isEmpty())
        adapter << makerAndProduct;
    if (!entry.serialNumber.isEmpty())
        adapter << QString::fromUtf8("nr seryjny ") + entry.serialNumber;
    QString line = entry.devicePath;
    if (!adapter.isEmpty())
        line += QStringLiteral(" – ") + adapter.join(QStringLiteral(", "));
    if (!entry.stablePath.isEmpty())
        line += QStringLiteral(" – ") + entry.stablePath;
    return line;
}

qsizetype distinguishingLength(const QString& portName) {
    if (!isByIdPath(portName))
        return portName.size();
    const QRegularExpressionMatch suffix = interfaceSuffix().match(portName);
    // For ".../usb-X_Y_Z-if00-port0" the length ends just before "-if00"; a by-id path without
    // that suffix counts whole.
    return suffix.hasMatch() ? suffix.capturedStart() : portName.size();
}

std::vector<SerialPortEntry> adaptersWithStableLink(const std::vector<SerialPortEntry>& entries) {
    std::vector<SerialPortEntry> adapters;
    for (const SerialPortEntry& entry : entries)
        if (!entry.stablePath.isEmpty())
            adapters.push_back(entry);
    return adapters;
}

} // namespace tivrel
