#pragma once

#include <chrono>

namespace tivrel::test {

using Clock = std::chrono::steady_clock;

// The milliseconds left until the deadline, for poll(); 0 once it has passed.
inline int msLeft(Clock::time_point deadline) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

} // namespace tivrel::test
