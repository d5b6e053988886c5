#pragma once

#include <chrono>
#include <string>

// What the logger tells the service manager that started it: ready once started, alive at half
// of the watchdog's time, a one-line status, stopping at the end. Under systemd this is
// sd_notify (libsystemd); where there is no service manager each call does nothing. Each
// platform has a file of its own behind these.
namespace tivrel::logger {

void serviceReady(const std::string& status);
void serviceStatus(const std::string& status);
void serviceStopping();
void serviceAlive();

// How often serviceAlive must be called: half of the watchdog's time (WATCHDOG_USEC under
// systemd), or zero when no watchdog watches.
std::chrono::milliseconds serviceAliveInterval();

} // namespace tivrel::logger
