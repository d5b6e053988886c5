#include "core/link/StaleWatch.h"

namespace tivrel {

StaleWatch::StaleWatch(QObject* parent) : QObject(parent) {
    timer_.setSingleShot(true);
    // Ten seconds mean ten seconds: a coarse timer may end up to 5 % early.
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &StaleWatch::timeUp);
}

void StaleWatch::start() {
    started_ = true;
    timer_.start(staleAfterMs_);
}

void StaleWatch::stop() {
    started_ = false;
    timer_.stop();
    stale_ = false;
}

void StaleWatch::frameHandled() {
    if (started_)
        timer_.start(staleAfterMs_);
    if (!stale_)
        return;
    stale_ = false;
    emit becameLive();
}

void StaleWatch::timeUp() {
    stale_ = true;
    emit becameStale();
}

} // namespace tivrel
