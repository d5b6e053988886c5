// The watch for a vanished device: it reports the device at its path, only that device, and
// never looks more than twice a second.
#include "serial/DeviceWatch.h"

#include "tests/support/WaitFor.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <set>
#include <unistd.h>

namespace {

using tivrel::DeviceLookup;
using tivrel::DeviceWatch;

const QString kPath = QStringLiteral("/dev/ttyUSB0");

// A file system the test decides: which paths exist and which identity each device has.
struct FakeDevices {
    std::set<QString> present;
    std::map<QString, QString> identities;
    int existsAsked = 0;

    DeviceLookup lookup() {
        return {[this](const QString& path) {
                    ++existsAsked;
                    return present.count(path) > 0;
                },
                [this](const QString& path) {
                    const auto it = identities.find(path);
                    return it == identities.end() ? QString() : it->second;
                }};
    }
};

TEST(DeviceWatch, ReportsNothingWhileThePathIsMissing) {
    FakeDevices devices;
    DeviceWatch watch(devices.lookup());
    QSignalSpy present(&watch, &DeviceWatch::present);
    watch.start(kPath);
    for (int i = 0; i < 5; ++i)
        watch.look();
    EXPECT_EQ(present.count(), 0);
    EXPECT_EQ(watch.looks(), 5);
    EXPECT_EQ(devices.existsAsked, 5);
    EXPECT_TRUE(watch.isWatching());
}

TEST(DeviceWatch, ReportsTheDeviceAtEveryLookUntilStopped) {
    FakeDevices devices;
    DeviceWatch watch(devices.lookup());
    QSignalSpy present(&watch, &DeviceWatch::present);
    watch.start(kPath);
    watch.look();
    devices.present.insert(kPath);
    watch.look();
    EXPECT_EQ(present.count(), 1);
    // An open that failed is tried again at the next look: the device is reported again.
    watch.look();
    EXPECT_EQ(present.count(), 2);
    watch.stop();
    EXPECT_FALSE(watch.isWatching());
}

TEST(DeviceWatch, OnlyAnotherPathDoesNotCount) {
    FakeDevices devices;
    devices.present.insert(QStringLiteral("/dev/ttyUSB1"));
    DeviceWatch watch(devices.lookup());
    QSignalSpy present(&watch, &DeviceWatch::present);
    watch.start(kPath);
    watch.look();
    EXPECT_EQ(present.count(), 0);
}

TEST(DeviceWatch, AnAdapterWithASerialIdentityCountsOnlyWithThatIdentity) {
    FakeDevices devices;
    DeviceWatch watch(devices.lookup());
    QSignalSpy present(&watch, &DeviceWatch::present);
    const QString ours = QStringLiteral("usb-FTDI_FT232R_USB_UART_A601ABCD-if00-port0");
    watch.start(kPath, ours);
    EXPECT_EQ(watch.identity(), ours);

    devices.present.insert(kPath); // the node is there before udev has made its links
    watch.look();
    EXPECT_EQ(present.count(), 0);
    devices.identities[kPath] = QStringLiteral("usb-FTDI_FT232R_USB_UART_B7770000-if00-port0");
    watch.look(); // another adapter took the path
    EXPECT_EQ(present.count(), 0);
    devices.identities[kPath] = ours;
    watch.look();
    EXPECT_EQ(present.count(), 1);
}

TEST(DeviceWatch, ADeviceWithoutIdentityCountsByItsPath) {
    FakeDevices devices;
    devices.present.insert(kPath);
    devices.identities[kPath] = QStringLiteral("usb-anything");
    DeviceWatch watch(devices.lookup());
    QSignalSpy present(&watch, &DeviceWatch::present);
    watch.start(kPath);
    watch.look();
    EXPECT_EQ(present.count(), 1);
}

TEST(DeviceWatch, AStartBeginsAfreshAndAnEmptyPathIsNeverThere) {
    FakeDevices devices;
    devices.present.insert(QString());
    DeviceWatch watch(devices.lookup());
    QSignalSpy present(&watch, &DeviceWatch::present);
    watch.start(QString());
    watch.look();
    watch.look();
    EXPECT_EQ(present.count(), 0);
    EXPECT_EQ(watch.looks(), 2);
    watch.start(kPath);
    EXPECT_EQ(watch.looks(), 0);
    EXPECT_EQ(watch.path(), kPath);
}

TEST(DeviceWatch, LooksTwiceASecondAtMost) {
    FakeDevices devices;
    DeviceWatch watch(devices.lookup());
    EXPECT_EQ(watch.intervalMs(), 500);
    EXPECT_EQ(DeviceWatch::kLookIntervalMs, 500);
    EXPECT_FALSE(watch.isWatching());

    QElapsedTimer clock;
    clock.start();
    watch.start(kPath);
    QTest::qWait(1600);
    const qint64 elapsed = clock.elapsed();
    watch.stop();
    // However slowly the machine runs, a look never comes sooner than its interval.
    EXPECT_LE(watch.looks(), elapsed / 500);
    EXPECT_GE(watch.looks(), 1) << "the watch never looked";
    const long looks = watch.looks();
    QTest::qWait(700);
    EXPECT_EQ(watch.looks(), looks) << "a stopped watch still looks";
}

// The real file system: a link that points at nothing is a device that is not there; the
// device appears when the link leads to something again.
TEST(DeviceWatch, FindsADeviceThatReturnsBehindALink) {
    QTemporaryDir folder;
    const QString link = folder.filePath(QStringLiteral("tivrel7-link"));
    const QString target = folder.filePath(QStringLiteral("pts-7"));
    ASSERT_EQ(::symlink(target.toLocal8Bit().constData(), link.toLocal8Bit().constData()), 0);

    DeviceWatch watch; // the file system's lookup
    QSignalSpy present(&watch, &DeviceWatch::present);
    watch.start(link);
    watch.look();
    EXPECT_EQ(present.count(), 0) << "a link to nothing counts as there";

    QFile device(target);
    ASSERT_TRUE(device.open(QIODevice::WriteOnly));
    device.close();
    EXPECT_TRUE(tivrel::test::waitFor([&] { return present.count() > 0; }, 5000));
    EXPECT_TRUE(watch.isWatching()) << "only its owner stops the watch";
}

} // namespace
