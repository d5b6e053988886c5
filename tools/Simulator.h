#pragma once

#include "tools/CommandDecoder.h"
#include "tools/DevicePty.h"
#include "tools/FrameTimesFile.h"
#include "tools/LinePacer.h"
#include "tools/PhDrift.h"
#include "tools/SimOptions.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <random>
#include <string>

namespace tivrel::sim {

// The device as a whole: sends frames on its clock through a paced line, takes commands,
// performs faults, and keeps the link pointing at its current pseudo-terminal.
class Simulator {
public:
    explicit Simulator(SimOptions options);
    ~Simulator();
    Simulator(const Simulator&) = delete;
    Simulator& operator=(const Simulator&) = delete;

    // Runs until the frame limit, a hang-up without reopening, "quit" or SIGINT/SIGTERM.
    // Returns the exit status.
    int run();

private:
    using Clock = std::chrono::steady_clock;
    using Time = Clock::time_point;

    bool setUp();
    bool openDevice();
    void tearDown();
    std::optional<Time> nextDeadline(Time now) const;
    Time frameSlotAt() const;
    bool readerHasHadItsChance(Time now) const;

    void readCommands(Time now);
    void readControl(Time now);
    void perform(std::string_view controlLine, Time now);
    void act(Time now);
    void frameSlot(Time now);
    void writeDuePieces(Time now);
    void performFault(FaultKind kind, Time at, long number);
    void send(std::string_view bytes, Time at, long number);
    void hangUp();
    std::string currentFrame() const;

    SimOptions options_;
    std::chrono::milliseconds interval_;
    std::uint32_t seed_;
    DevicePty pty_;
    LinePacer pacer_;
    CommandDecoder decoder_;
    PhDrift drift_;
    std::mt19937 faultRandom_;
    DeviceSettings settings_;
    FrameTimesFile frameTimes_;
    // For each block handed to the pacer, the frame number it stamps in the frame-times file
    // once its last byte is written, or 0 for bytes that are not a counted frame.
    std::deque<long> blockFrames_;

    long framesSent_ = 0;
    long settingsSends_ = 0; // settings sends whose copies agreed, taken or not
    bool stop_ = false;
    int exitCode_ = 0;
    std::string linkedTarget_; // where the link was last pointed
    Time nextFrame_;
    std::optional<Time> reopenAt_;
    Time masterQuietUntil_;
    bool hangupWhenSent_ = false;
    std::optional<Time> finishedAt_; // the slot after the last frame
    Time lastWrite_;

    int echoFd_ = -1;
    int controlFd_ = -1;
    bool madeControlFifo_ = false;
    std::string controlBuffer_;
};

} // namespace tivrel::sim
