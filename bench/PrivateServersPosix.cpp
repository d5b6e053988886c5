/*
 * Starts a server as a child process, tells it a pipe's write descriptor by number, and takes the
 * first line it writes there as its address.
 */
#include "bench/PrivateServers.h"

#include <poll.h>
#include <unistd.h>

namespace tivrel::bench {

bool PrivateServer::startAndReadAddress(const std::string& program,
                                        std::vector<std::string> arguments, std::string& error) {
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) {
        error = "no pipe for " + program;
        return false;
    }
    // Only the first "{fd}" in each argument is replaced; for example, "--print-address={fd}" with
    // descriptor 5 becomes "--print-address=5".
    for (std::string& argument : arguments)
        if (const auto at = argument.find("{fd}"); at != std::string::npos)
            argument.replace(at, 4, std::to_string(pipeEnds[1]));
    const bool started = server_.start(Launch{program, arguments, {}, {}, {}});
    ::close(pipeEnds[1]);
    std::string line;
    pollfd ready{pipeEnds[0], POLLIN, 0};
    // The ten seconds apply to each byte, so the whole line can take longer.
    while (started && ::poll(&ready, 1, 10000) > 0) {
        char c = 0;
        if (::read(pipeEnds[0], &c, 1) != 1 || c == '\n')
            break;
        line += c;
    }
    ::close(pipeEnds[0]);
    if (line.empty()) {
        error = program + (started ? " named no address" : " did not start");
        return false;
    }
    address_ = line;
    return true;
}

bool XServer::start(std::string& error) {
    if (!startAndReadAddress(
            "/usr/bin/Xvfb",
            {"-displayfd", "{fd}", "-screen", "0", "1024x768x24", "-nolisten", "tcp"}, error))
        return false;
    // Xvfb writes only the display number, so "1" becomes ":1".
    address_ = ":" + address_;
    return true;
}

bool SessionBus::start(std::string& error) {
    return startAndReadAddress("/usr/bin/dbus-daemon",
                               {"--session", "--nofork", "--nopidfile", "--print-address={fd}"},
                               error);
}

} // namespace tivrel::bench
