#pragma once

#include "store/ReadingsHistory.h"

#include <optional>

// The spans the history window shows: the range buttons, and the span moved by the wheel.
namespace tivrel {

enum class HistoryRange { Day, Week, Month, All };

// The latest `range` of the store: ending now while the store's rows reach into it, else ending
// with its last row, so that an old store (a logger's, copied away) still shows its last days.
// All: the store's whole extent, at least an hour.
TimeSpan rangeSpan(HistoryRange range, std::optional<TimeSpan> extent, qint64 nowUtc);

// The span moved by `fraction` of its width (negative: back in time).
TimeSpan pannedSpan(TimeSpan span, double fraction);

} // namespace tivrel
