/*
 * A zero-wait poll decides; a negative descriptor, failed poll, or HUP, ERR or NVAL count as hung
 * up.
 */
#include "serial/LineHangup.h"

#include <poll.h>

namespace tivrel {

bool lineHungUp(qintptr descriptor) {
    if (descriptor < 0)
        return true;
    pollfd look{static_cast<int>(descriptor), POLLIN, 0};
    if (::poll(&look, 1, 0) < 0)
        return true;
    return (look.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

} // namespace tivrel
