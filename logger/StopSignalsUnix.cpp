/*
 * Turns SIGTERM, SIGINT and SIGHUP into a Qt signal through a pipe. The handler writes the
 * signal's number as one byte to the pipe's non-blocking write end. A notifier on the read end
 * wakes the event loop, and take() reads that byte and emits stopRequested with the signal's name.
 * pipeEnds and requestTaken are file-level state shared with the handler, so only one instance can
 * own them at a time.
 */
#include "logger/StopSignals.h"

#include <QSocketNotifier>
#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace tivrel::logger {

namespace {

constexpr std::array kStopSignals = {SIGTERM, SIGINT, SIGHUP};

int pipeEnds[2] = {-1, -1};
// Set by the first signal and cleared only in the constructor. A later signal finds it set and
// takes the default action instead of writing again.
volatile std::sig_atomic_t requestTaken = 0;

// Does only a write and errno handling. errno is saved and restored because the write can change
// it under the code the signal interrupted.
extern "C" void onStopSignal(int number) {
    if (requestTaken) {
        // Putting back SIG_DFL and raising the signal again makes the second signal end the
        // program as if no handler were installed.
        std::signal(number, SIG_DFL);
        std::raise(number);
        return;
    }
    requestTaken = 1;
    const int savedErrno = errno;
    const unsigned char byte = static_cast<unsigned char>(number);
    // The write end is non-blocking, so a full pipe drops the byte instead of stalling inside the
    // handler.
    [[maybe_unused]] const ssize_t written = ::write(pipeEnds[1], &byte, 1);
    errno = savedErrno;
}

void setHandler(int number, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    // With SA_RESTART, system calls that the signal interrupts resume instead of failing with
    // EINTR elsewhere in the program.
    action.sa_flags = SA_RESTART;
    sigaction(number, &action, nullptr);
}

QString signalName(int number) {
    switch (number) {
    case SIGTERM:
        return QStringLiteral("SIGTERM");
    case SIGINT:
        return QStringLiteral("SIGINT");
    case SIGHUP:
        return QStringLiteral("SIGHUP");
    }
    // Any number not listed above gets a generic name ending in the number, e.g. 10 gives a text
    // ending in "10".
    return QStringLiteral("sygnał %1").arg(number);
}

} // namespace

StopSignals::StopSignals(QObject* parent) : QObject(parent) {
    // If pipe2 fails, notifier_ stays null and no handler is installed. The destructor then
    // returns at once.
    if (::pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0)
        return; // the signals keep their ordinary effect
    // Cleared so that an instance made after an earlier one reacts to a first signal again.
    requestTaken = 0;
    notifier_ = new QSocketNotifier(pipeEnds[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &StopSignals::take);
    // A service manager stops the logger with these, whatever the shell that started it left
    // ignored: a logger that cannot be stopped loses its log's end name.
    for (const int number : kStopSignals)
        setHandler(number, onStopSignal);
}

StopSignals::~StopSignals() {
    if (!notifier_)
        return;
    // Default actions are put back before the pipe is closed, so no handler can run against closed
    // ends.
    for (const int number : kStopSignals)
        setHandler(number, SIG_DFL);
    delete notifier_;
    for (int& end : pipeEnds) {
        ::close(end);
        end = -1;
    }
}

void StopSignals::take() {
    unsigned char byte = 0;
    // A failed or empty read emits nothing. The handler writes at most one byte per instance, so
    // stopRequested is emitted at most once.
    if (::read(pipeEnds[0], &byte, 1) != 1)
        return;
    emit stopRequested(signalName(byte));
}

} // namespace tivrel::logger
