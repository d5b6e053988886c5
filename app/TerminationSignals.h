#pragma once

#include <QObject>

class QSocketNotifier;

namespace tivrel {

// The requests to end that come from outside the window: on Linux the signals SIGTERM (logout,
// shutdown, `systemctl stop`, `kill`), SIGHUP (the terminal went away) and SIGINT (Ctrl+C).
// The first one is handed to the event loop as `requested`, so that the window can close as a
// click on its close button would; a second one while the first is being handled ends the
// program at once, so that a close stuck in a modal box never keeps it alive. One instance at a
// time; the platform's way of catching these lives in a file of its own beside this one.
class TerminationSignals : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

signals:
    void requested(int signalNumber);

private:
    void takeRequest();

    QSocketNotifier* notifier_ = nullptr;
};

} // namespace tivrel
