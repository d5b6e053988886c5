#pragma once

#include "tests/support/Pty.h"

#include <memory>
#include <string>

namespace tivrel::test {

// A device at a fixed path, as udev's links give one: a symbolic link made to a new
// pseudo-terminal each time the device is plugged in. Unplugging closes the pseudo-terminal and
// removes the link, as udev removes a vanished adapter's node and links. (A link left pointing at
// the closed pseudo-terminal would be a trap in tests: the next pseudo-terminal anyone opens, in
// any process, may get the same number, and with it a device would be back at the path.)
class DeviceLink {
public:
    explicit DeviceLink(std::string linkPath);
    ~DeviceLink(); // removes the link
    DeviceLink(const DeviceLink&) = delete;
    DeviceLink& operator=(const DeviceLink&) = delete;

    const std::string& path() const { return path_; }
    // A new device at the path.
    Pty& plugIn();
    // The device vanishes: its pseudo-terminal is closed and released, and the path is gone.
    void unplug();
    // The link leads to something else: /dev/null, a regular file, a folder.
    void pointAt(const std::string& target);
    // The device plugged in, or nothing.
    Pty* device() { return device_.get(); }

private:
    std::string path_;
    std::unique_ptr<Pty> device_;
};

} // namespace tivrel::test
