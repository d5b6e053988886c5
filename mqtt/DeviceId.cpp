/*
 * Builds a device id: from the adapter's identity with its bus prefix and interface suffix
 * removed, else from the last segment of the port name, else from "tivrel7". The result is passed
 * through idCharacters.
 */
#include "mqtt/DeviceId.h"

#include <QRegularExpression>

namespace tivrel {

namespace {

// Each UTF-16 unit becomes exactly one char, so a non-ASCII letter such as "ą" becomes "_".
std::string idCharacters(const QString& text) {
    std::string id;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const bool kept = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') ||
                          (u >= '0' && u <= '9') || u == '_' || u == '-';
        id += kept ? static_cast<char>(u) : '_';
    }
    return id;
}

} // namespace

std::string mqttDeviceId(const QString& portName, const QString& identity) {
    if (!identity.isEmpty()) {
        // For example, "usb-X_Y-if00-port0" loses "usb-" and "-if00-port0", which leaves "X_Y".
        static const QRegularExpression bus(QStringLiteral("^(usb|pci|platform)-"));
        static const QRegularExpression interface(QStringLiteral("-if[0-9A-Fa-f]+(-port[0-9]+)?$"));
        QString serial = identity;
        serial.remove(bus);
        serial.remove(interface);
        // An identity that strips down to nothing falls through to the port name.
        if (!serial.isEmpty())
            return idCharacters(serial);
    }
    // The last segment of "/dev/ttyUSB0" is "ttyUSB0". A name that ends in "/" gives an empty
    // segment, hence the fallback.
    const QString name = portName.section(u'/', -1);
    return idCharacters(name.isEmpty() ? QStringLiteral("tivrel7") : name);
}

} // namespace tivrel
