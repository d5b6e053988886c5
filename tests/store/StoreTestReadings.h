#pragma once

#include "store/StoredReading.h"

#include <QString>

namespace tivrel::test {

// A reading at a moment, its pH telling which one it is.
inline StoredReading readingAt(qint64 utc, double ph = 7.0) {
    StoredReading reading;
    reading.utcSeconds = utc;
    reading.offsetSeconds = 3600;
    reading.device = QStringLiteral("ttyUSB0");
    reading.ph = ph;
    return reading;
}

} // namespace tivrel::test
