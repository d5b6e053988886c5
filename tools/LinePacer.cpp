#include "tools/LinePacer.h"

namespace tivrel::sim {

namespace {

using std::chrono::nanoseconds;

constexpr std::int64_t kNanosPerSecond = 1'000'000'000;

nanoseconds charTimes(std::int64_t count) {
    return nanoseconds(count * kNanosPerSecond / LinePacer::kCharsPerSecond);
}

} // namespace

LinePacer::LinePacer(Delivery delivery, std::uint32_t seed) : delivery_(delivery), random_(seed) {
    if (delivery_.mode == Delivery::Mode::Usb) {
        // The adapter's packet clock has nothing to do with the device's: one random phase.
        const nanoseconds period = std::chrono::milliseconds(delivery_.periodMs);
        usbPhase_ = nanoseconds(
            std::uniform_int_distribution<std::int64_t>(0, period.count() - 1)(random_));
    }
    if (delivery_.mode == Delivery::Mode::Random)
        randomSize_ = drawRandomSize();
}

LinePacer::Time LinePacer::crossed(Time start, std::int64_t count) {
    // Counted from the start of the run rather than added up byte by byte, so that a character
    // time that is no whole number of nanoseconds never drifts.
    return start + charTimes(count);
}

void LinePacer::hand(std::string_view bytes, Time at) {
    if (bytes.empty())
        return;
    if (at > lineFree_) { // the line was idle: a new run of characters starts
        runStart_ = at;
        runChars_ = 0;
    }
    for (const char c : bytes)
        queue_.push_back({c, crossed(runStart_, ++runChars_), at, false});
    queue_.back().endsBlock = true;
    lineFree_ = queue_.back().crossed;
}

std::optional<LinePacer::Time> LinePacer::nextDue() const {
    if (queue_.empty())
        return std::nullopt;
    return plan().due;
}

std::optional<LinePacer::Piece> LinePacer::take(Time now) {
    if (queue_.empty())
        return std::nullopt;
    const Plan p = plan();
    if (p.due > now)
        return std::nullopt;
    Piece piece;
    piece.due = p.due;
    for (std::size_t i = 0; i < p.size; ++i) {
        piece.bytes += queue_.front().value;
        piece.blocksEnded += queue_.front().endsBlock ? 1 : 0;
        queue_.pop_front();
    }
    if (delivery_.mode == Delivery::Mode::Random)
        randomSize_ = drawRandomSize();
    return piece;
}

void LinePacer::clear() {
    queue_.clear();
    lineFree_ = Time::min();
}

LinePacer::Plan LinePacer::plan() const {
    switch (delivery_.mode) {
    case Delivery::Mode::Byte:
        return {1, queue_.front().crossed};
    case Delivery::Mode::Fifo:
        return fifoPlan(static_cast<std::size_t>(delivery_.size));
    case Delivery::Mode::Random:
        return fifoPlan(randomSize_);
    case Delivery::Mode::Usb: {
        const Time tick = usbTickAtOrAfter(queue_.front().crossed);
        std::size_t size = 1;
        while (size < queue_.size() && queue_[size].crossed <= tick)
            ++size;
        return {size, tick};
    }
    case Delivery::Mode::Frame:
        break;
    }
    std::size_t size = 1;
    while (!queue_[size - 1].endsBlock)
        ++size;
    return {size, queue_.front().handedAt};
}

LinePacer::Plan LinePacer::fifoPlan(std::size_t triggerLevel) const {
    const nanoseconds quiet = charTimes(kQuietChars);
    std::size_t size = 1;
    while (size < triggerLevel && size < queue_.size() &&
           queue_[size].crossed - queue_[size - 1].crossed <= quiet)
        ++size;
    const Time last = queue_[size - 1].crossed;
    if (size == triggerLevel)
        return {size, last};
    // Fewer bytes than the trigger level and the line went quiet: the receive timeout.
    return {size, last + quiet};
}

LinePacer::Time LinePacer::usbTickAtOrAfter(Time t) const {
    const std::int64_t period = nanoseconds(std::chrono::milliseconds(delivery_.periodMs)).count();
    const std::int64_t since = (t.time_since_epoch() - usbPhase_).count();
    std::int64_t ticks = since / period; // toward zero: already rounded up when negative
    if (ticks * period < since)
        ++ticks;
    return Time(usbPhase_ + nanoseconds(ticks * period));
}

std::size_t LinePacer::drawRandomSize() {
    return std::uniform_int_distribution<std::size_t>(static_cast<std::size_t>(delivery_.minSize),
                                                      static_cast<std::size_t>(delivery_.maxSize))(
        random_);
}

} // namespace tivrel::sim
