#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>

namespace tivrel {

// How the watch finds out about the device at a path, without opening anything: whether the
// path is there (a link is followed, so a link left pointing at a vanished device is not), and
// the serial identity of the device there (see SerialIdentity.h), empty when it has none.
struct DeviceLookup {
    std::function<bool(const QString& path)> exists;
    std::function<QString(const QString& path)> identity;

    // The file system and /dev/serial/by-id.
    static DeviceLookup fileSystem();
};

// Watches for a vanished device to come back at the path it had. It looks twice a second, never
// more often, and only asks whether the path exists: no port is opened, so no other device is
// touched and nothing spins. While it watches, every look that finds the device reports it; the
// owner then opens the device and stops the watch once it has it. A look after a failed open
// (permissions still settling, a modem manager probing) reports it again, so the retries come
// quietly at the same pace. When the device had a serial identity (a USB adapter), only a device
// with that identity counts: another adapter that took the path is left alone.
class DeviceWatch : public QObject {
    Q_OBJECT
public:
    static constexpr int kLookIntervalMs = 500;

    explicit DeviceWatch(QObject* parent = nullptr);
    explicit DeviceWatch(DeviceLookup lookup, QObject* parent = nullptr);

    // Starts watching the path (again, from no looks); `identity` is the one the device had, or
    // empty. The first look comes after the interval.
    void start(const QString& path, const QString& identity = {});
    void stop();
    bool isWatching() const { return timer_.isActive(); }
    const QString& path() const { return path_; }
    const QString& identity() const { return identity_; }
    // Looks since the last start (for diagnostics and tests).
    long looks() const { return looks_; }
    int intervalMs() const { return timer_.interval(); }

    // One look now, as the timer makes it.
    void look();

signals:
    // The device is at the path; reported at every look while it is, until the watch stops.
    void present();

private:
    DeviceLookup lookup_;
    QTimer timer_;
    QString path_;
    QString identity_;
    long looks_ = 0;
};

} // namespace tivrel
