#pragma once

#include "history/ColumnCache.h"
#include "history/RowCache.h"
#include "store/ReadingsHistory.h"

#include <QPointF>
#include <QString>
#include <optional>
#include <utility>
#include <vector>

// What the history chart draws for one span, made from the store's rows or from its columns
// summed up by the database. Points are (milliseconds since 1970 UTC, value), as the chart's
// time axis takes them.
namespace tivrel {

// Rows further apart than this break the line: the log writes a row a minute.
inline constexpr qint64 kRowGapSeconds = 180;

// Rows are drawn one by one while they are at most this many per pixel column; beyond that the
// database sums them up into columns.
inline constexpr int kRowsPerColumn = 2;

using PlotLine = std::vector<QPointF>;

struct DevicePlot {
    QString device;           // as the store names it; empty for imported rows
    std::vector<PlotLine> ph; // the pH line, one piece per run of rows without a gap
    PlotLine phDots;          // pieces of one point, which a line cannot show
    PlotLine rangeLow;        // the pH range the device regulates to, as steps
    PlotLine rangeHigh;       //
    PlotLine alarmLow;        // the alarm limits: the range widened by the alarm margin
    PlotLine alarmHigh;       //
    PlotLine o2;              // the outputs' share of the time, 0 to 1, as steps
    PlotLine co2;             //
};

// A moment the values under the mouse can be told at: a row, or a column when summed.
struct HoverPoint {
    double x = 0;
    std::size_t index = 0; // into the plot's readings or columns
};

struct HistoryPlot {
    std::vector<DevicePlot> devices;
    bool summed = false;           // drawn from columns
    std::vector<HoverPoint> hover; // oldest first
    qint64 rows = 0;               // rows in the span
    // What the values under the mouse are told from, put into words only when the mouse is
    // there: every row's text for each redraw took longer than drawing them.
    std::vector<StoredReading> readings;
    std::vector<ColumnSummary> columns;
    double columnsFromMs = 0;
    double columnWidthMs = 0;
};

// The device's name as the chart shows it; imported rows have none.
QString deviceCaption(const QString& device);

HistoryPlot plotReadings(std::vector<StoredReading> rows);
HistoryPlot plotColumns(std::vector<ColumnSummary> columns, TimeSpan span, int columnCount);

// The rows and columns shown lately, kept between redraws.
struct PlotCaches {
    ColumnCache columns;
    RowCache rows;
    void clear() {
        columns.clear();
        rows.clear();
    }
};

// Rows one by one when few enough for `columnCount` pixel columns, else columns (through
// `caches` when given, so that only what they lack is asked of the store).
HistoryPlot loadPlot(ReadingsHistory& history, TimeSpan span, int columnCount,
                     PlotCaches* caches = nullptr);

// The lowest and highest pH drawn, limits included; none when nothing is.
std::optional<std::pair<double, double>> phBounds(const HistoryPlot& plot);

// The values at the hover point nearest to x; empty when nothing is drawn.
QString hoverText(const HistoryPlot& plot, double x);

// A number with a decimal comma, as the device writes it.
QString commaNumber(double value, int decimals);

} // namespace tivrel
