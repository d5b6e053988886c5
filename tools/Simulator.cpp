#include "tools/Simulator.h"

#include "tools/TelemetryFrame.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace tivrel::sim {

namespace {

// A signal only writes a byte here; the loop sees it in poll() like any other input, so a
// signal between a check and the wait cannot be missed.
int stopPipe[2] = {-1, -1};

void onStopSignal(int) {
    const int savedErrno = errno;
    [[maybe_unused]] const ssize_t n = write(stopPipe[1], "s", 1);
    errno = savedErrno;
}

// After EIO or a hang-up report on the master the loop looks again only after this pause,
// so that a pseudo-terminal in that state cannot make it spin.
constexpr std::chrono::milliseconds kMasterRetry{100};

// A frame slot the loop reaches a little late is still handed to the line at its own moment, so
// that a late wake-up leaves no gap between frames; later than this (a stopped process) the line
// starts afresh rather than pour out what it missed.
constexpr std::chrono::milliseconds kCatchUp{10};

// Whether anyone reads is judged over at least this long, so that a reader taking a frame's
// pieces as they come never has them flushed between two reads.
constexpr std::chrono::milliseconds kShortestUnreadAge{100};

// The pseudo-terminal is closed (at the end of the run or for a scheduled hang-up) only this
// long after the last write: closing it at once would take the bytes from a reader that has not
// read them yet. How much is left unread cannot tell, as the kernel counts written bytes only
// once it has passed them on to the slave, a moment after the write.
constexpr std::chrono::milliseconds kLastReadGrace{200};

// poll() sleeps at most this long when nothing is due, so that a clock that jumps cannot
// strand the loop.
constexpr std::chrono::seconds kLongestSleep{60};

std::uint32_t seedFromClock() {
    const auto ticks = std::chrono::system_clock::now().time_since_epoch().count();
    return static_cast<std::uint32_t>(ticks ^ (ticks >> 32) ^ getpid());
}

PhDrift driftFor(std::uint32_t seed) {
    // Start somewhere about the middle of the factory range, so the first frames look ordinary.
    return PhDrift(seed, 680 + static_cast<int>(seed % 41));
}

// A seed of its own for each random choice, so that the delivery's choices never change the
// drift or the damage: the same seed gives the same bytes whatever the delivery.
std::uint32_t derivedSeed(std::uint32_t seed, std::uint32_t purpose) {
    std::seed_seq sequence{seed, purpose};
    std::uint32_t derived = 0;
    sequence.generate(&derived, &derived + 1);
    return derived;
}

timespec asTimespec(std::chrono::nanoseconds span) {
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(span);
    timespec ts{};
    ts.tv_sec = static_cast<time_t>(seconds.count());
    ts.tv_nsec = static_cast<long>((span - seconds).count());
    return ts;
}

void say(const std::string& line) {
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

void complain(const std::string& message) {
    std::fputs(("tivrel7-sim: " + message + "\n").c_str(), stderr);
}

void writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = write(fd, bytes.data(), bytes.size());
        if (n > 0)
            bytes.remove_prefix(static_cast<std::size_t>(n));
        else if (!(n < 0 && errno == EINTR))
            return;
    }
}

} // namespace

Simulator::Simulator(SimOptions options)
    : options_(std::move(options)), interval_(options_.intervalMs),
      seed_(options_.seed.value_or(seedFromClock())),
      pacer_(options_.delivery, derivedSeed(seed_, 1)), drift_(driftFor(seed_)),
      faultRandom_(derivedSeed(seed_, 2)) {}

Simulator::~Simulator() {
    tearDown();
}

int Simulator::run() {
    if (!setUp()) {
        tearDown();
        return 1;
    }
    while (!stop_) {
        const auto before = Clock::now();
        // Index 0 is always the stop pipe, so 0 also marks a descriptor not polled this round.
        pollfd fds[3];
        nfds_t count = 0;
        fds[count++] = {stopPipe[0], POLLIN, 0};
        const nfds_t masterIndex = pty_.isOpen() && before >= masterQuietUntil_ ? count++ : 0;
        if (masterIndex)
            fds[masterIndex] = {pty_.masterFd(), POLLIN, 0};
        const nfds_t controlIndex = controlFd_ >= 0 ? count++ : 0;
        if (controlIndex)
            fds[controlIndex] = {controlFd_, POLLIN, 0};

        // ppoll() for its nanoseconds: at 1920 characters a second a piece can be due every
        // half millisecond, which poll()'s milliseconds cannot wait for.
        timespec timeout{};
        const auto deadline = nextDeadline(before);
        if (deadline)
            timeout = asTimespec(std::clamp<Clock::duration>(
                *deadline - before, Clock::duration::zero(), kLongestSleep));
        if (ppoll(fds, count, deadline ? &timeout : nullptr, nullptr) < 0 && errno != EINTR) {
            complain(std::string("poll failed: ") + std::strerror(errno));
            exitCode_ = 1;
            break;
        }
        const auto now = Clock::now();
        if (fds[0].revents & POLLIN)
            stop_ = true;
        if (masterIndex && (fds[masterIndex].revents & POLLIN))
            readCommands(now);
        else if (masterIndex && (fds[masterIndex].revents & (POLLHUP | POLLERR)))
            masterQuietUntil_ = now + kMasterRetry;
        if (controlIndex && (fds[controlIndex].revents & POLLIN))
            readControl(now);
        if (!stop_)
            act(now);
    }
    tearDown();
    return exitCode_;
}

void Simulator::act(Time now) {
    if (reopenAt_ && now >= *reopenAt_) {
        reopenAt_.reset();
        if (!openDevice()) {
            exitCode_ = 1;
            stop_ = true;
            return;
        }
        nextFrame_ = now + interval_;
    }
    if (!pty_.isOpen())
        return;
    if (!finishedAt_ && !hangupWhenSent_ && now >= frameSlotAt())
        frameSlot(now);
    writeDuePieces(now);
    if (hangupWhenSent_ && pacer_.empty() && readerHasHadItsChance(now))
        hangUp();
    else if (finishedAt_ && pacer_.empty() && now >= *finishedAt_ && readerHasHadItsChance(now))
        stop_ = true;
}

bool Simulator::setUp() {
    if (pipe2(stopPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        complain(std::string("cannot make a pipe: ") + std::strerror(errno));
        return false;
    }
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    if (!options_.echoPath.empty()) {
        echoFd_ = open(options_.echoPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (echoFd_ < 0) {
            complain("cannot open " + options_.echoPath + ": " + std::strerror(errno));
            return false;
        }
    }
    if (!options_.frameTimesPath.empty()) {
        std::string error;
        if (!frameTimes_.open(options_.frameTimesPath, error)) {
            complain(error);
            return false;
        }
    }
    if (!options_.controlPath.empty()) {
        const char* path = options_.controlPath.c_str();
        struct stat st {};
        if (lstat(path, &st) != 0) {
            if (mkfifo(path, 0600) != 0) {
                complain("cannot make the FIFO " + options_.controlPath + ": " +
                         std::strerror(errno));
                return false;
            }
            madeControlFifo_ = true;
        } else if (!S_ISFIFO(st.st_mode)) {
            complain(options_.controlPath + " exists and is not a FIFO");
            return false;
        }
        // Open for writing too, so the FIFO never reports end of input between two writers.
        controlFd_ = open(path, O_RDWR | O_NONBLOCK | O_CLOEXEC);
        if (controlFd_ < 0) {
            complain("cannot open " + options_.controlPath + ": " + std::strerror(errno));
            return false;
        }
    }
    if (!openDevice())
        return false;
    nextFrame_ = Clock::now() + interval_;
    return true;
}

bool Simulator::openDevice() {
    std::string error;
    if (!pty_.open(error) || !pointLink(options_.linkPath, pty_.slavePath(), error)) {
        complain(error);
        return false;
    }
    linkedTarget_ = pty_.slavePath();
    masterQuietUntil_ = Clock::now();
    say("tivrel7-sim: " + pty_.slavePath() + " linked at " + options_.linkPath);
    return true;
}

void Simulator::tearDown() {
    if (!linkedTarget_.empty())
        removeLinkTo(options_.linkPath, linkedTarget_);
    linkedTarget_.clear();
    pty_.close();
    frameTimes_.close();
    for (int* fd : {&echoFd_, &controlFd_, &stopPipe[0], &stopPipe[1]}) {
        if (*fd >= 0)
            close(*fd);
        *fd = -1;
    }
    if (madeControlFifo_)
        unlink(options_.controlPath.c_str());
    madeControlFifo_ = false;
}

std::optional<Simulator::Time> Simulator::nextDeadline(Time now) const {
    std::optional<Time> deadline;
    const auto consider = [&deadline](Time t) {
        if (!deadline || t < *deadline)
            deadline = t;
    };
    if (pty_.isOpen()) {
        if (const auto due = pacer_.nextDue())
            consider(*due);
        if (!finishedAt_ && !hangupWhenSent_)
            consider(frameSlotAt());
        if (finishedAt_ && pacer_.empty())
            consider(std::max(*finishedAt_, lastWrite_ + kLastReadGrace));
        if (hangupWhenSent_ && pacer_.empty())
            consider(lastWrite_ + kLastReadGrace);
        if (now < masterQuietUntil_)
            consider(masterQuietUntil_);
    } else if (reopenAt_) {
        consider(*reopenAt_);
    }
    return deadline;
}

Simulator::Time Simulator::frameSlotAt() const {
    // A frame waits for the line to carry what went before it: frames never overlap, and with
    // an interval shorter than a frame they follow each other back to back.
    return std::max(nextFrame_, pacer_.lineFreeAt());
}

bool Simulator::readerHasHadItsChance(Time now) const {
    return now >= lastWrite_ + kLastReadGrace;
}

void Simulator::readCommands(Clock::time_point now) {
    const auto stamp =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch());
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(pty_.masterFd(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == EIO) // the slave side is not open: nothing to read for now
            masterQuietUntil_ = now + kMasterRetry;
        if (n <= 0)
            return;
        const std::string_view bytes(buffer, static_cast<std::size_t>(n));
        if (echoFd_ >= 0)
            writeAll(echoFd_, bytes);
        for (const CommandEvent& event : decoder_.feed(bytes, stamp)) {
            if (event.kind == CommandEvent::Kind::ApplySettings &&
                commitDropped(options_, ++settingsSends_)) {
                say("commit lost " + fieldsText(event.settings));
                continue;
            }
            settings_ = event.settings;
            say(event.kind == CommandEvent::Kind::FactoryReset
                    ? std::string("factory reset")
                    : "applied " + fieldsText(settings_));
        }
    }
}

void Simulator::readControl(Time now) {
    char buffer[512];
    const ssize_t n = read(controlFd_, buffer, sizeof buffer);
    if (n <= 0)
        return;
    controlBuffer_.append(buffer, static_cast<std::size_t>(n));
    std::size_t end;
    while ((end = controlBuffer_.find('\n')) != std::string::npos) {
        const std::string line = controlBuffer_.substr(0, end);
        controlBuffer_.erase(0, end + 1);
        perform(line, now);
    }
    if (controlBuffer_.size() > 256) // no command is that long: drop the rubbish
        controlBuffer_.clear();
}

void Simulator::perform(std::string_view line, Time now) {
    const auto first = line.find_first_not_of(" \t\r");
    if (first == std::string_view::npos)
        return;
    line = line.substr(first, line.find_last_not_of(" \t\r") - first + 1);
    const auto fault = faultKindFromName(line);
    if (line == "quit")
        stop_ = true;
    else if (line == "frame")
        send(currentFrame(), now, 0);
    else if (fault)
        performFault(*fault, now, 0);
    else
        complain("unknown control command \"" + std::string(line) + "\"");
}

void Simulator::frameSlot(Time now) {
    const Time slot = frameSlotAt();
    // The run ends with the slot after the last frame, once the reader has had its chance.
    if (options_.frameLimit && framesSent_ >= *options_.frameLimit) {
        finishedAt_ = slot;
        return;
    }
    ++framesSent_;
    pty_.dropUnreadBacklog(std::max<std::chrono::milliseconds>(interval_ / 2, kShortestUnreadAge));
    drift_.step(settings_);
    const Time at = std::max(slot, now - kCatchUp);
    bool scheduled = false;
    for (const ScheduledFault& fault : options_.faults) {
        if (fault.frame != framesSent_)
            continue;
        scheduled = true;
        if (fault.kind == FaultKind::Hangup)
            hangupWhenSent_ = true; // once whatever this frame carries has gone out
        else
            performFault(fault.kind, at, framesSent_);
    }
    if (!scheduled)
        send(currentFrame(), at, framesSent_);
    nextFrame_ = slot + interval_;
    if (interval_.count() > 0 && nextFrame_ <= now) // fell behind (a stopped process): keep the
        nextFrame_ = now + interval_;               // pace, not a backlog
}

void Simulator::writeDuePieces(Time now) {
    while (auto piece = pacer_.take(now)) {
        pty_.send(piece->bytes);
        lastWrite_ = now;
        for (std::size_t i = 0; i < piece->blocksEnded && !blockFrames_.empty(); ++i) {
            if (blockFrames_.front() > 0)
                frameTimes_.record(blockFrames_.front());
            blockFrames_.pop_front();
        }
    }
}

void Simulator::send(std::string_view bytes, Time at, long number) {
    if (!pty_.isOpen() || bytes.empty())
        return;
    pacer_.hand(bytes, at);
    blockFrames_.push_back(number);
}

// `number` is the frame's number for the frame-times file, 0 for frames outside the count.
void Simulator::performFault(FaultKind kind, Time at, long number) {
    if (!pty_.isOpen())
        return;
    switch (kind) {
    case FaultKind::Broken:
        send(brokenFrame(currentFrame()), at, 0);
        break;
    case FaultKind::NoEol:
        send(noEolBytes(), at, 0);
        break;
    case FaultKind::Nul:
        send(withNulBytes(currentFrame()), at, number);
        break;
    case FaultKind::Burst:
        for (int i = 0; i < kBurstFrames; ++i)
            send(currentFrame(), at, number);
        break;
    case FaultKind::LostCr:
        send(lostLineEnd(currentFrame(), '\r', faultRandom_), at, 0);
        break;
    case FaultKind::LostLf:
        send(lostLineEnd(currentFrame(), '\n', faultRandom_), at, 0);
        break;
    case FaultKind::Flip:
        send(flippedByte(currentFrame(), faultRandom_), at, 0);
        break;
    case FaultKind::Hangup:
        hangUp();
        break;
    }
}

void Simulator::hangUp() {
    pty_.close(); // the link is left pointing at the vanished device, as a pulled cable does
    pacer_.clear();
    blockFrames_.clear();
    hangupWhenSent_ = false;
    if (options_.reopenMs)
        reopenAt_ = Clock::now() + std::chrono::milliseconds(*options_.reopenMs);
    else
        stop_ = true;
}

std::string Simulator::currentFrame() const {
    return buildFrame(settings_, drift_.current(),
                      options_.numbered ? std::optional<long>(framesSent_) : std::nullopt);
}

} // namespace tivrel::sim
