/*
 * Sends sd_notify messages for readiness, status, stopping and watchdog pings, and turns the
 * watchdog's timeout into the ping interval; passing 0 keeps NOTIFY_SOCKET set for later calls.
 */
#include "logger/ServiceManager.h"

#include <systemd/sd-daemon.h>

namespace tivrel::logger {

void serviceReady(const std::string& status) {
    sd_notify(0, ("READY=1\nSTATUS=" + status).c_str());
}

void serviceStatus(const std::string& status) {
    sd_notify(0, ("STATUS=" + status).c_str());
}

void serviceStopping() {
    sd_notify(0, "STOPPING=1");
}

void serviceAlive() {
    sd_notify(0, "WATCHDOG=1");
}

std::chrono::milliseconds serviceAliveInterval() {
    std::uint64_t usec = 0;
    if (sd_watchdog_enabled(0, &usec) <= 0 || usec == 0)
        return std::chrono::milliseconds(0);
    // Half the watchdog's time, at least a millisecond.
    const auto half = std::chrono::milliseconds(usec / 2000);
    // WATCHDOG_USEC 30000000 gives 15000 ms; below 2000 µs the half rounds to 0, so 1 ms is used.
    return half.count() > 0 ? half : std::chrono::milliseconds(1);
}

} // namespace tivrel::logger
