#pragma once

#include <QObject>
#include <QString>

class QSocketNotifier;

namespace tivrel {

// The requests to end that come from outside the program: on Linux the signals SIGTERM
// (logout, shutdown, `systemctl stop`, `kill`), SIGHUP (the terminal went away) and SIGINT
// (Ctrl+C). The first one is handed to the event loop as `requested`, so that the program can
// end as its own close would; a second one while the first is being handled ends the program at
// once, so that a close stuck in a modal box never keeps it alive. One instance at a time; the
// platform's way of catching these lives in a file of its own beside this one.
class StopRequests : public QObject {
    Q_OBJECT
public:
    // What becomes of a signal that whoever started the program had set to be ignored: the
    // window keeps it ignored (`nohup` means what it says); the logger takes it anyway, since a
    // service manager stops it with these whatever the shell that started it left ignored.
    enum class IgnoredAtStart { StayIgnored, TakenAnyway };

    explicit StopRequests(IgnoredAtStart ignored, QObject* parent = nullptr);
    ~StopRequests() override;
    StopRequests(const StopRequests&) = delete;
    StopRequests& operator=(const StopRequests&) = delete;

signals:
    void requested(int signalNumber);

private:
    void takeRequest();

    QSocketNotifier* notifier_ = nullptr;
};

// A signal's name as the user knows it ("SIGTERM").
QString signalName(int signalNumber);

} // namespace tivrel
