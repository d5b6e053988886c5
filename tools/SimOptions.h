#pragma once

#include "tools/Delivery.h"
#include "tools/Faults.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tivrel::sim {

// A fault to perform in place of, or beside, frame `frame` (counting from 1).
struct ScheduledFault {
    long frame = 0;
    FaultKind kind = FaultKind::Broken;

    bool operator==(const ScheduledFault&) const = default;
};

struct SimOptions {
    std::string linkPath;
    int intervalMs = 1000; // 0: frames back to back at the line's rate
    std::optional<std::uint32_t> seed;
    std::optional<long> frameLimit;
    std::vector<ScheduledFault> faults;
    // The settings sends (counting from 1) whose commit the device loses: it keeps the settings
    // it had, as a device busy at that moment or a commit cut by noise would.
    std::vector<long> droppedCommits;
    std::string controlPath;
    std::optional<int> reopenMs;
    std::string echoPath;
    Delivery delivery;
    std::string frameTimesPath;
    bool numbered = false;
    bool showHelp = false;

    bool operator==(const SimOptions&) const = default;
};

struct ParsedOptions {
    SimOptions options;
    std::string error; // empty when the command line was understood
};

// Reads the command line (argv[0] is the program's name). Options take their value as the next
// argument or after "=".
ParsedOptions parseOptions(const std::vector<std::string>& args);

std::string usageText();

// Whether the commit of settings send `send` (counting from 1) is to be lost.
bool commitDropped(const SimOptions& options, long send);

} // namespace tivrel::sim
