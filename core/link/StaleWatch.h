#pragma once

#include <QObject>
#include <QTimer>

// Readings that stop while the port is open: the device sends a frame every second, so a while
// without a valid one means the figures last shown are no longer the device's present ones.
namespace tivrel {

class StaleWatch : public QObject {
    Q_OBJECT
public:
    explicit StaleWatch(QObject* parent = nullptr);

    // How long without a valid frame makes the readings stale.
    void setStaleAfter(int milliseconds) { staleAfterMs_ = milliseconds; }
    int staleAfter() const { return staleAfterMs_; }

    // The port is open: the wait for the first frame begins.
    void start();
    // The port is closed: nothing is awaited, and the readings count as live again.
    void stop();
    // A valid frame has been handled: while started, the wait begins anew; becameLive() when
    // the readings were stale.
    void frameHandled();

    bool stale() const { return stale_; }
    // Waiting for a frame: between start() and stop(), unless the readings are stale already.
    bool isActive() const { return timer_.isActive(); }

signals:
    void becameStale(); // once per silence
    void becameLive();  // the first valid frame after a silence

private:
    void timeUp();

    QTimer timer_;
    int staleAfterMs_ = 10000;
    bool started_ = false;
    bool stale_ = false;
};

} // namespace tivrel
