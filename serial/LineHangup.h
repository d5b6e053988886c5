#pragma once

#include <QtGlobal>

namespace tivrel {

// Whether the line behind an open port's descriptor has hung up: the device unplugged, or the
// far end of a pseudo-terminal closed. A read that comes back empty from a line that has not
// hung up only found its bytes taken away in between, and the device is still there.
bool lineHungUp(qintptr descriptor);

} // namespace tivrel
