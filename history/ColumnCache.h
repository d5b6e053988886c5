#pragma once

#include "store/ReadingsHistory.h"

#include <map>
#include <vector>

// The store's columns and days for the span in view, kept between redraws. Columns lie on a grid
// of whole seconds fixed to 1970, so that a span moved by the wheel shares every column but those
// it newly shows: only those are asked of the store. Days are whole local days, each asked once.
namespace tivrel {

// Columns for a span, as plotColumns() takes them: numbered from the start of `span`, which is
// the asked span widened to whole columns.
struct GridColumns {
    TimeSpan span;
    int count = 0;
    std::vector<ColumnSummary> columns;
};

class ColumnCache {
public:
    // About `columnCount` columns covering `span`.
    GridColumns columns(ReadingsHistory& history, TimeSpan span, int columnCount);
    // The CO2 shares of the whole local days that `span` touches.
    std::vector<DayShare> co2Days(ReadingsHistory& history, TimeSpan span);
    // The store has changed (a new row, another store): everything is asked afresh.
    void clear();

private:
    void ask(ReadingsHistory& history, qint64 first, qint64 end);

    qint64 width_ = 0; // seconds per column; 0 while nothing is kept
    qint64 first_ = 0; // the grid columns kept, first_ to end_ - 1
    qint64 end_ = 0;
    std::map<qint64, std::vector<ColumnSummary>> kept_; // by grid column, one entry per device
    std::map<QDate, std::vector<DayShare>> days_;       // by local day, one entry per device
};

} // namespace tivrel
