// A program made of the serial layer alone, so that its libraries show in what it needs.
#include "serial/ComPort.h"
#include "serial/DeviceWatch.h"

#include <QCoreApplication>

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    tivrel::ComPort port;
    tivrel::DeviceWatch watch;
    watch.start(QStringLiteral("/dev/null"), QString());
    return port.isOpen() ? 1 : 0;
}
