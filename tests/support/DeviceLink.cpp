#include "tests/support/DeviceLink.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <unistd.h>

namespace tivrel::test {

DeviceLink::DeviceLink(std::string linkPath) : path_(std::move(linkPath)) {}

DeviceLink::~DeviceLink() {
    device_.reset();
    ::unlink(path_.c_str());
}

Pty& DeviceLink::plugIn() {
    device_ = std::make_unique<Pty>();
    pointAt(device_->slavePath());
    return *device_;
}

void DeviceLink::unplug() {
    ::unlink(path_.c_str());
    device_.reset();
}

void DeviceLink::pointAt(const std::string& target) {
    // Made aside and renamed over the old link, as the simulator does: the path is never half
    // made.
    const std::string aside = path_ + ".new";
    ::unlink(aside.c_str());
    if (::symlink(target.c_str(), aside.c_str()) != 0 ||
        ::rename(aside.c_str(), path_.c_str()) != 0)
        throw std::runtime_error("cannot link " + path_ + ": " + std::strerror(errno));
}

} // namespace tivrel::test
