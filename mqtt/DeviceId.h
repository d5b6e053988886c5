#pragma once

#include <QString>
#include <string>

namespace tivrel {

// The name a device is published under, in topics and in Home Assistant's unique ids: the
// adapter's serial identity when it has one (its /dev/serial/by-id name without the "usb-" and
// the interface part: "FTDI_FT232R_USB_UART_A50285BI"), so that two adapters that swap
// ttyUSB0 and ttyUSB1 at a reboot keep their entities; else the port's own name ("ttyUSB0",
// "COM3"). Only letters, digits, "_" and "-" stay; anything else becomes "_".
std::string mqttDeviceId(const QString& portName, const QString& identity);

} // namespace tivrel
