#include "serial/DeviceWatch.h"

#include "serial/SerialIdentity.h"

#include <QFileInfo>

namespace tivrel {

DeviceLookup DeviceLookup::fileSystem() {
    return {[](const QString& path) { return QFileInfo::exists(path); },
            [](const QString& path) { return serialIdentity(path); }};
}

DeviceWatch::DeviceWatch(QObject* parent) : DeviceWatch(DeviceLookup::fileSystem(), parent) {}

DeviceWatch::DeviceWatch(DeviceLookup lookup, QObject* parent)
    : QObject(parent), lookup_(std::move(lookup)) {
    timer_.setInterval(kLookIntervalMs);
    // Precise: a coarse timer may come up to 5 % early, which would be more than twice a second.
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &DeviceWatch::look);
}

void DeviceWatch::start(const QString& path, const QString& identity) {
    path_ = path;
    identity_ = identity;
    looks_ = 0;
    timer_.start();
}

void DeviceWatch::stop() {
    timer_.stop();
}

void DeviceWatch::look() {
    ++looks_;
    if (path_.isEmpty() || !lookup_.exists(path_))
        return;
    if (!identity_.isEmpty() && lookup_.identity(path_) != identity_)
        return; // not yet known, or another adapter at the same path
    emit present();
}

} // namespace tivrel
