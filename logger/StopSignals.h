#pragma once

#include <QObject>

class QSocketNotifier;

// SIGTERM, SIGINT and SIGHUP as a request to stop, handed to the event loop: the handler only
// writes the signal's number to a pipe. A second signal while the stop runs ends the program
// the way the signal would have without us. Each platform has a file of its own behind this.
namespace tivrel::logger {

class StopSignals : public QObject {
    Q_OBJECT
public:
    explicit StopSignals(QObject* parent = nullptr);
    ~StopSignals() override;

signals:
    // `name` is the signal's name ("SIGTERM").
    void stopRequested(const QString& name);

private:
    void take();

    QSocketNotifier* notifier_ = nullptr;
};

} // namespace tivrel::logger
