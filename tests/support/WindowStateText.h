#pragma once

#include <string>

namespace tivrel::test {

// A window-state file (tivrel7.ini) that names the port and leaves the window at 10,20 in its
// designed size.
inline std::string stateNamingPort(const std::string& port) {
    return port + "\r\n10\r\n20\r\n345\r\n620\r\n";
}

} // namespace tivrel::test
