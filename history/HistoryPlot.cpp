/*
 * Turns a span's stored rows, or the columns the database sums them into, into what the history
 * chart draws: pH line pieces, single-point dots, stepped range and alarm limits, stepped output
 * shares, and the hover points the values under the mouse are told from. loadPlot compares a row
 * count with kRowsPerColumn per pixel column and hands the data to plotReadings or plotColumns.
 * Both builders keep one DevicePlot per device through plotFor, break lines at gaps, add steps
 * with addStep and finish with settleDots. The finished HistoryPlot keeps its rows or columns, so
 * hoverText words only the hover point nearest the mouse, found by binary search over x.
 */
#include "history/HistoryPlot.h"

#include <QDateTime>
#include <algorithm>
#include <map>

namespace tivrel {

namespace {

constexpr double kMsPerSecond = 1000.0;

// Appends a step: a value holds until the next one, so a change draws a vertical edge, and a
// value that holds adds no point but moves the last one on.
void addStep(PlotLine& line, double x, double y) {
    // The first point only seeds the line, because there is no earlier value to hold.
    if (line.empty()) {
        line.emplace_back(x, y);
        return;
    }
    const double lastY = line.back().y();
    // A change puts the old value at the new x and then the new value, drawing the edge. For
    // example, (0,7) followed by (30,8) gives (0,7),(30,7),(30,8).
    if (lastY != y) {
        line.emplace_back(x, lastY);
        line.emplace_back(x, y);
        return;
    }
    // The last point slides on only when the two before it share the value. With
    // (30,7),(30,8),(40,8), adding (50,8) moves (40,8) to (50,8). With (30,7),(30,8), adding
    // (40,8) appends a point, so the edge stays where it is.
    if (line.size() >= 2 && line[line.size() - 2].y() == y)
        line.back().setX(x);
    else
        line.emplace_back(x, y);
}

// Each limit may be missing from a row or column. Only the limits present are stepped.
struct Limits {
    std::optional<double> phMin;
    std::optional<double> phMax;
    std::optional<double> alarm; // hundredths of a pH unit
};

// The range and the alarm limits as the device computes them: lower = minimum - margin,
// upper = maximum + margin, the margin in hundredths.
void addLimits(DevicePlot& plot, double x, const Limits& limits) {
    if (limits.phMin)
        addStep(plot.rangeLow, x, *limits.phMin);
    if (limits.phMax)
        addStep(plot.rangeHigh, x, *limits.phMax);
    // Without an alarm margin the range steps are still added, but neither alarm line is.
    if (!limits.alarm)
        return;
    // For example, an alarm of 20 gives a margin of 0.2, so a minimum of 6.8 puts the lower alarm
    // at 6.6.
    const double margin = *limits.alarm / 100.0;
    if (limits.phMin)
        addStep(plot.alarmLow, x, *limits.phMin - margin);
    if (limits.phMax)
        addStep(plot.alarmHigh, x, *limits.phMax + margin);
}

// Pieces of one point become dots: a line needs two.
void settleDots(DevicePlot& plot) {
    // Only pieces of two or more points stay in ph. Empty pieces, which a gap or a row without pH
    // opens, are dropped.
    std::vector<PlotLine> lines;
    for (PlotLine& piece : plot.ph) {
        if (piece.size() == 1)
            plot.phDots.push_back(piece.front());
        else if (!piece.empty())
            lines.push_back(std::move(piece));
    }
    plot.ph = std::move(lines);
}

// try_emplace inserts only an unseen device, giving it the index it gets at the end of devices, so
// devices keep the order they first appear in. The returned reference must not be held across
// another call, because emplace_back may reallocate.
DevicePlot& plotFor(std::vector<DevicePlot>& devices, std::map<QString, std::size_t>& index,
                    const QString& device) {
    const auto [at, added] = index.try_emplace(device, devices.size());
    if (added) {
        devices.emplace_back();
        devices.back().device = device;
    }
    return devices[at->second];
}

QString localTime(double xMs, const QString& format) {
    // Converts to the local time zone. Any fraction of a millisecond is cut off.
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(xMs)).toString(format);
}

QString outputText(const char* name, const std::optional<bool>& on) {
    // An output whose state is unknown is written with a question mark.
    if (!on)
        return QString::fromUtf8("%1 ?").arg(QString::fromUtf8(name));
    return QString::fromUtf8("%1 %2").arg(QString::fromUtf8(name),
                                          QString::fromUtf8(*on ? "wł." : "wył."));
}

} // namespace

QString commaNumber(double value, int decimals) {
    // For example, 7.056 with 2 decimals becomes "7.06" and then "7,06".
    return QString::number(value, 'f', decimals).replace(u'.', u',');
}

QString deviceCaption(const QString& device) {
    return device.isEmpty() ? QString::fromUtf8("z importu") : device;
}

// Expects rows oldest first: each row adds its hover point in row order, and hoverText's binary
// search needs x ascending.
HistoryPlot plotReadings(std::vector<StoredReading> rows) {
    HistoryPlot plot;
    plot.rows = static_cast<qint64>(rows.size());
    plot.hover.reserve(rows.size());
    std::map<QString, std::size_t> index;
    // Holds each device's last row time, so that a gap is judged per device even when devices'
    // rows interleave.
    std::map<QString, qint64> lastUtc;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const StoredReading& row = rows[i];
        DevicePlot& device = plotFor(plot.devices, index, row.device);
        const double x = static_cast<double>(row.utcSeconds) * kMsPerSecond;
        const auto last = lastUtc.find(row.device);
        // A device's first row always starts a gap. For example, rows at 0 s and 200 s are a gap,
        // because 200 exceeds 180.
        const bool gap = last == lastUtc.end() || row.utcSeconds - last->second > kRowGapSeconds;
        lastUtc[row.device] = row.utcSeconds;
        // The outputs fall to nothing across a gap: no rows, no output known to run.
        if (gap && !device.o2.empty()) {
            addStep(device.o2, x, 0);
            addStep(device.co2, x, 0);
        }
        // A row without pH also opens a new piece, so the pH line breaks there. The next row with
        // a pH then starts that piece.
        if (gap || !row.ph)
            device.ph.emplace_back();
        if (row.ph)
            device.ph.back().emplace_back(x, *row.ph);
        addLimits(device, x, {row.phMin, row.phMax, row.alarm});
        // An unknown output state is drawn as off.
        addStep(device.o2, x, row.o2.value_or(false) ? 1 : 0);
        addStep(device.co2, x, row.co2.value_or(false) ? 1 : 0);
        // The index stays valid after rows move into plot.readings, because their order is kept.
        plot.hover.push_back({x, i});
    }
    for (DevicePlot& device : plot.devices)
        settleDots(device);
    plot.readings = std::move(rows);
    return plot;
}

// columnCount must be above zero, because it divides the span. For example, a day of 86400 s over
// 1000 columns makes each column 86400 ms wide.
HistoryPlot plotColumns(std::vector<ColumnSummary> columns, TimeSpan span, int columnCount) {
    HistoryPlot plot;
    plot.summed = true;
    const double fromMs = static_cast<double>(span.fromUtc) * kMsPerSecond;
    const double widthMs =
        static_cast<double>(span.toUtc - span.fromUtc) * kMsPerSecond / columnCount;
    plot.columnsFromMs = fromMs;
    plot.columnWidthMs = widthMs;
    plot.hover.reserve(columns.size());
    std::map<QString, std::size_t> index;
    std::map<QString, int> lastColumn;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const ColumnSummary& column = columns[i];
        plot.rows += column.rows;
        DevicePlot& device = plotFor(plot.devices, index, column.device);
        const double start = fromMs + column.column * widthMs;
        const double end = start + widthMs;
        const double middle = start + widthMs / 2;
        const auto last = lastColumn.find(column.device);
        // Columns of one device that are not adjacent count as a gap, just as rows further apart
        // than kRowGapSeconds do.
        const bool gap = last == lastColumn.end() || column.column != last->second + 1;
        lastColumn[column.device] = column.column;
        if (gap && !device.o2.empty()) {
            addStep(device.o2, start, 0);
            addStep(device.co2, start, 0);
        }
        if (gap || column.phRows == 0)
            device.ph.emplace_back();
        // Each column's lowest and highest pH: the line runs down and up through it, so a
        // column shows the whole spread of its rows.
        if (column.phRows > 0) {
            device.ph.back().emplace_back(middle, column.phLow);
            // When low and high are equal, the column adds a single point.
            if (column.phHigh != column.phLow)
                device.ph.back().emplace_back(middle, column.phHigh);
        }
        const Limits limits{column.phMin, column.phMax, column.alarm};
        // Limits are stepped at both edges of the column, so they stay flat across it. A
        // neighbouring column's start shares this end's x, so a change between them draws a
        // vertical edge.
        addLimits(device, start, limits);
        addLimits(device, end, limits);
        addStep(device.o2, start, column.o2Share);
        addStep(device.o2, end, column.o2Share);
        addStep(device.co2, start, column.co2Share);
        addStep(device.co2, end, column.co2Share);
        plot.hover.push_back({middle, i});
    }
    for (DevicePlot& device : plot.devices)
        settleDots(device);
    // Sorted because hoverText's binary search needs x ascending. The order the columns arrive in
    // is not relied on, and the sort keeps equal x, such as two devices' same column, in arrival
    // order.
    std::stable_sort(plot.hover.begin(), plot.hover.end(),
                     [](const HoverPoint& a, const HoverPoint& b) { return a.x < b.x; });
    plot.columns = std::move(columns);
    return plot;
}

HistoryPlot loadPlot(ReadingsHistory& history, TimeSpan span, int columnCount, PlotCaches* caches) {
    // For example, 800 columns allow up to 1600 rows to be drawn one by one.
    const qint64 fewRows = static_cast<qint64>(kRowsPerColumn) * columnCount;
    if (!caches) {
        if (history.rowCount(span) <= fewRows)
            return plotReadings(history.readings(span));
        return plotColumns(history.columns(span, columnCount), span, columnCount);
    }
    // Rows kept around the span count themselves; else the kept columns count them, with no
    // pass over a year of rows to count them.
    if (const std::optional<qint64> kept = caches->rows.count(span); kept && *kept <= fewRows)
        return plotReadings(caches->rows.rows(history, span));
    // The grid brings its own span and count, which place the columns, rather than the ones
    // requested.
    GridColumns grid = caches->columns.columns(history, span, columnCount);
    qint64 rows = 0;
    for (const ColumnSummary& column : grid.columns)
        rows += column.rows;
    // Columns summing to few rows send the plot back to drawing rows one by one.
    if (rows <= fewRows)
        return plotReadings(caches->rows.rows(history, span));
    return plotColumns(std::move(grid.columns), grid.span, grid.count);
}

// The first point seeds both bounds. Output shares are not included, because they are not pH.
std::optional<std::pair<double, double>> phBounds(const HistoryPlot& plot) {
    std::optional<std::pair<double, double>> bounds;
    auto take = [&](const PlotLine& line) {
        for (const QPointF& point : line) {
            if (!bounds)
                bounds.emplace(point.y(), point.y());
            bounds->first = std::min(bounds->first, point.y());
            bounds->second = std::max(bounds->second, point.y());
        }
    };
    for (const DevicePlot& device : plot.devices) {
        for (const PlotLine& piece : device.ph)
            take(piece);
        for (const PlotLine* line : {&device.phDots, &device.rangeLow, &device.rangeHigh,
                                     &device.alarmLow, &device.alarmHigh})
            take(*line);
    }
    return bounds;
}

namespace {

QString readingText(const StoredReading& row) {
    const double x = static_cast<double>(row.utcSeconds) * kMsPerSecond;
    QString text = localTime(x, QStringLiteral("dd.MM.yyyy HH:mm"));
    text += QStringLiteral("  ") + deviceCaption(row.device);
    // A missing pH is written as a dash. The range is written only when both of its ends are
    // known.
    text += QStringLiteral("  pH ") + (row.ph ? commaNumber(*row.ph, 2) : QStringLiteral("—"));
    if (row.phMin && row.phMax)
        text += QString::fromUtf8("  zakres %1–%2")
                    .arg(commaNumber(*row.phMin, 2), commaNumber(*row.phMax, 2));
    text += QStringLiteral("  ") + outputText("O2", row.o2);
    text += QStringLiteral("  ") + outputText("CO2", row.co2);
    if (row.approximate)
        text += QString::fromUtf8("  (dzień przybliżony)");
    return text;
}

QString columnText(const ColumnSummary& column, double fromMs, double widthMs) {
    const double start = fromMs + column.column * widthMs;
    const double end = start + widthMs;
    QString text = localTime(start, QStringLiteral("dd.MM.yyyy HH:mm")) + u'-' +
                   localTime(end, QStringLiteral("HH:mm"));
    text += QStringLiteral("  ") + deviceCaption(column.device);
    if (column.phRows > 0)
        text += QString::fromUtf8("  pH %1–%2")
                    .arg(commaNumber(column.phLow, 2), commaNumber(column.phHigh, 2));
    // Shares are turned into whole percent, for example 0.456 gives 46.
    text += QString::fromUtf8("  O2 %1%  CO2 %2%  (%3 odczytów)")
                .arg(qRound(column.o2Share * 100))
                .arg(qRound(column.co2Share * 100))
                .arg(column.rows);
    if (column.approximate)
        text += QString::fromUtf8("  (dzień przybliżony)");
    return text;
}

QString pointText(const HistoryPlot& plot, const HoverPoint& point) {
    if (plot.summed)
        return columnText(plot.columns.at(point.index), plot.columnsFromMs, plot.columnWidthMs);
    return readingText(plot.readings.at(point.index));
}

} // namespace

QString hoverText(const HistoryPlot& plot, double x) {
    if (plot.hover.empty())
        return {};
    // Finds the first hover point at or after x. For example, with points at 0 and 60000 and x at
    // 20000, `after` is 60000 and `before` is 0. Since 20000 <= 40000, the earlier point is
    // chosen, and a tie also goes to the earlier one.
    const auto after = std::lower_bound(plot.hover.begin(), plot.hover.end(), x,
                                        [](const HoverPoint& p, double v) { return p.x < v; });
    if (after == plot.hover.begin())
        return pointText(plot, *after);
    if (after == plot.hover.end())
        return pointText(plot, plot.hover.back());
    const auto before = std::prev(after);
    return pointText(plot, (x - before->x <= after->x - x) ? *before : *after);
}

} // namespace tivrel
