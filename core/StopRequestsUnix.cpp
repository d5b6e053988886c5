// SIGTERM, SIGHUP and SIGINT through a self-pipe: the handler only writes the signal's number
// to a pipe (write is async-signal-safe; nothing of Qt is), and a socket notifier hands it to
// the event loop.
#include "core/StopRequests.h"

#include <QSocketNotifier>
#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace tivrel {

namespace {

constexpr std::array kEndSignals = {SIGTERM, SIGHUP, SIGINT};

int pipeEnds[2] = {-1, -1};
volatile std::sig_atomic_t requestTaken = 0;
bool handled[NSIG] = {}; // the signals given to our handler, to be given back at the end

extern "C" void onEndSignal(int number) {
    if (requestTaken) {
        // The close is already under way and has not ended the program: end it now, the way
        // the signal would have without us.
        std::signal(number, SIG_DFL);
        std::raise(number);
        return;
    }
    requestTaken = 1;
    const int savedErrno = errno;
    const unsigned char byte = static_cast<unsigned char>(number);
    [[maybe_unused]] const ssize_t written = ::write(pipeEnds[1], &byte, 1);
    errno = savedErrno;
}

void setHandler(int number, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(number, &action, nullptr);
}

bool ignoredAtStart(int number) {
    struct sigaction present {};
    return sigaction(number, nullptr, &present) == 0 && present.sa_handler == SIG_IGN;
}

} // namespace

StopRequests::StopRequests(IgnoredAtStart ignored, QObject* parent) : QObject(parent) {
    if (::pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0)
        return; // no descriptors left: the signals keep their ordinary effect
    requestTaken = 0;
    notifier_ = new QSocketNotifier(pipeEnds[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &StopRequests::takeRequest);
    for (const int number : kEndSignals) {
        handled[number] = ignored == IgnoredAtStart::TakenAnyway || !ignoredAtStart(number);
        if (handled[number])
            setHandler(number, onEndSignal);
    }
}

StopRequests::~StopRequests() {
    if (!notifier_)
        return;
    for (const int number : kEndSignals)
        if (handled[number])
            setHandler(number, SIG_DFL);
    delete notifier_;
    for (int& end : pipeEnds) {
        ::close(end);
        end = -1;
    }
}

void StopRequests::takeRequest() {
    unsigned char byte = 0;
    while (::read(pipeEnds[0], &byte, 1) == 1)
        emit requested(byte);
}

QString signalName(int signalNumber) {
    switch (signalNumber) {
    case SIGTERM:
        return QStringLiteral("SIGTERM");
    case SIGINT:
        return QStringLiteral("SIGINT");
    case SIGHUP:
        return QStringLiteral("SIGHUP");
    }
    return QStringLiteral("sygnał %1").arg(signalNumber);
}

} // namespace tivrel
