#pragma once

#include "store/StoredReading.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

// The readings store as the history reads it. Reading never writes the store: a store the
// user cannot write (a logger's under /var/lib/tivrel7, a read-only folder) is read from a copy
// in a temporary folder, made when it is opened and removed with this object.
namespace tivrel {

struct TimeSpan {
    qint64 fromUtc = 0; // seconds since 1970 UTC, the first second in the span
    qint64 toUtc = 0;   // the first second after it
};

// One pixel column of one device's line: what the rows that fall into it hold. A column
// without rows is not reported, so a gap stays a gap.
struct ColumnSummary {
    QString device;
    int column = 0; // 0 to columnCount - 1
    int rows = 0;
    double phLow = 0; // the lowest and highest pH in the column (rows without a pH left out)
    double phHigh = 0;
    int phRows = 0;              // rows with a pH
    double o2Share = 0;          // the share of rows with the O2 output on, 0 to 1
    double co2Share = 0;         // the same for CO2
    std::optional<double> phMin; // the device's pH range and alarm margin as the column's
    std::optional<double> phMax; //   last row with them reported them
    std::optional<double> alarm;
    bool approximate = false; // any row in it is approximate
};

// How long the CO2 output ran on one local day: the share of that day's rows with it on.
struct DayShare {
    QString device;
    QDate day; // in the local time the rows were written in
    int rows = 0;
    double co2Percent = 0;
};

class ReadingsHistory {
public:
    virtual ~ReadingsHistory() = default;

    // Opens the store at `path` for reading; null with `error` set (Polish, for the user) when
    // it is missing or not a readings store.
    static std::unique_ptr<ReadingsHistory> open(const QString& path, QString* error);

    // The first and last rows' moments (the span ends a second after the last), none when empty.
    virtual std::optional<TimeSpan> extent() = 0;
    virtual QStringList devices() = 0;
    virtual qint64 rowCount(TimeSpan span) = 0;
    // Every row in the span, oldest first (for spans narrow enough to draw row by row).
    virtual std::vector<StoredReading> readings(TimeSpan span) = 0;
    // The span cut into `columnCount` equal columns, summed up by the database itself, so that
    // a year costs what a day costs to draw.
    virtual std::vector<ColumnSummary> columns(TimeSpan span, int columnCount) = 0;
    virtual std::vector<DayShare> co2Days(TimeSpan span) = 0;
    // True when it reads a copy because the store itself could not be written.
    virtual bool readsCopy() const = 0;
    // A number that changes whenever rows have been written to the store since it was last
    // asked (by this program's log or by another program), so that what was read may be kept.
    virtual qint64 writeCount() = 0;
};

} // namespace tivrel
