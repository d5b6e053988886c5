#pragma once

#include "core/link/Reception.h"
#include "core/log/CsvLog.h"
#include "core/log/LogNotices.h"
#include "logger/EventLines.h"
#include "store/ReadingsStore.h"
#include "store/StoreNotices.h"

#include <QObject>
#include <QString>
#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <string>

class QTimer;

namespace tivrel {
class ComPort;
class ReadingsPublisher;
class DeviceWatch;
class StaleWatch;
} // namespace tivrel

// One run of the logger: the port, the frames it brings, and the CSV log they go to, as the
// window does it with its box ticked. The port is opened at start, and again by itself after the
// device vanished or while it cannot be opened yet (at the lost-device watch's pace: the path is
// looked at twice a second, and a device that is there is opened). Every valid frame runs the
// window's log step; rows that cannot be written wait in the log's backlog and are tried again
// with every new row and every few seconds. Each row's frame also goes to the readings store
// beside the logs, whose readings wait and are retried likewise when it cannot be written.
// Each event is told once, not once per retry.
namespace tivrel::logger {

// What a run reads and writes around it.
struct RunSurroundings {
    std::function<std::tm()> now; // the log's clock, and the clock minute's
    DateTimeFormats formats;
    LogFileSystem& files;
    EventSink& events;
};

class LoggerRun : public QObject {
    Q_OBJECT
public:
    static constexpr int kStaleAfterMs = 10000;
    static constexpr int kLogRetryMs = 5000;
    // How long the end waits at most for the broker to take the last messages.
    static constexpr int kPublisherGoodbyeMs = 2000;

    LoggerRun(const QString& portName, const RunSurroundings& around, QObject* parent = nullptr);
    ~LoggerRun() override;

    // Tells the start and opens the port, or starts waiting for it.
    void start();
    // The end (a signal): releases the port, writes the rows that wait, gives the log its end
    // name, sets aside what still cannot be written, and tells all of it.
    void stop(const QString& why);

    bool connected() const;
    // For the service manager's status line.
    std::string statusText() const;

    long framesTaken() const { return reception_.framesTaken(); }
    long validFrames() const { return reception_.validFramesHandled(); }
    long rowsWritten() const;
    std::size_t rowsWaiting() const { return backlog_.rows.size(); }
    std::size_t readingsWaiting() const { return store_ ? store_->waiting() : 0; }
    const std::string& logFileName() const { return logFileName_; }
    bool logClosed() const { return logClosed_; }

    // Where the readings are published besides the log (nothing by default): told of each
    // connection, each valid frame, and a device gone or silent; stopped at the end.
    void setPublisher(ReadingsPublisher* publisher) { publisher_ = publisher; }

    // For tests.
    void setStaleAfterMs(int ms);
    void setLogRetryMs(int ms) { retryMs_ = ms; }

signals:
    void statusChanged();

private:
    void tell(Priority priority, const QString& text);
    void tell(const Notice& notice);
    QString portText() const;
    bool tryOpen(QString* error);
    void connectionMade();
    void onRxChar(int count);
    void onDeviceLost();
    void onDevicePresent();
    void onStale();
    void onRetry();
    void handleValidFrame(Frame& frame);
    void runLogStep(const std::function<void()>& step);
    std::string tryLogStep(const std::function<void()>& step);
    void tellLogCondition(const std::string& failure, bool ended);
    LogState logState();
    LogSurroundings logSurroundings();
    QString logPlace() const;
    void setRowsAside(const std::string& failure);
    void storeReading(const Frame& frame);
    void tellStoreCondition(const StoreCondition& condition);
    void finishStore();

    QString portName_;
    RunSurroundings around_;
    class CountingFiles;
    std::unique_ptr<CountingFiles> files_;
    ComPort* port_;
    DeviceWatch* watch_;
    StaleWatch* staleWatch_;
    QTimer* retryTimer_;
    QTimer* storeRetryTimer_;
    int retryMs_ = kLogRetryMs;
    Reception reception_;
    ReadingsPublisher* publisher_ = nullptr;

    QString device_;   // the device path the port name leads to
    QString identity_; // its serial identity when it was last connected
    bool everConnected_ = false;
    bool openFailureTold_ = false;
    bool lostTold_ = false;
    bool backTold_ = false;
    bool stopped_ = false;

    std::string clockMinute_;
    std::string lastFrameMinute_;
    std::string logFileName_;
    bool logClosed_ = true;
    std::int32_t logRowCount_ = 1;
    LogBacklog backlog_;
    LogNotices logNotices_;
    std::unique_ptr<ReadingsStore> store_; // made at the first row
    StoreNotices storeNotices_;
};

} // namespace tivrel::logger
