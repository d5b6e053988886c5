#pragma once

#include "bench/ChildProcess.h"

#include <string>

namespace tivrel::bench {

// A server of the benchmark's own, ended with the object.
class PrivateServer {
public:
    // False, saying why in `error`, when it did not start within ten seconds.
    virtual bool start(std::string& error) = 0;
    virtual ~PrivateServer() = default;
    // What a client is given to find it: the X display (":N") or the bus address.
    const std::string& address() const { return address_; }

protected:
    // Starts `program` with `arguments`, in which "{fd}" stands for a descriptor to which the
    // server writes its address as one line when it is ready; reads that line.
    bool startAndReadAddress(const std::string& program, std::vector<std::string> arguments,
                             std::string& error);

    std::string address_;

private:
    ChildProcess server_;
};

// Xvfb, 1024 x 768 at 24 bits, on a display number it chooses itself.
class XServer : public PrivateServer {
public:
    bool start(std::string& error) override;
};

// A session bus (dbus-daemon), as a desktop session has one: without it every Qt program would
// try to start one of its own at each start.
class SessionBus : public PrivateServer {
public:
    bool start(std::string& error) override;
};

} // namespace tivrel::bench
