#include "store/ReadingsHistorySql.h"

#include "store/ReadingsSchema.h"

#include <QAtomicInt>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace tivrel {

namespace {

// Julian day number of 1970-01-01: local days are counted from there by the query.
constexpr qint64 kUnixEpochJulianDay = 2440588;
constexpr qint64 kSecondsPerDay = 86400;

QString nextConnectionName() {
    static QAtomicInt counter;
    return QStringLiteral("tivrel7-history-%1").arg(counter.fetchAndAddRelaxed(1));
}

std::optional<double> number(const QVariant& value) {
    if (value.isNull())
        return std::nullopt;
    return value.toDouble();
}

std::optional<bool> output(const QVariant& value) {
    if (value.isNull())
        return std::nullopt;
    return value.toLongLong() != 0;
}

// The span's rows, as every query asks for them: a range over the time index. The bounds are
// whole numbers put into the text, never user text.
QString spanCondition(TimeSpan span) {
    return QStringLiteral("utc >= %1 AND utc < %2").arg(span.fromUtc).arg(span.toUtc);
}

} // namespace

ReadingsHistorySql::ReadingsHistorySql(QString connectionName,
                                       std::unique_ptr<QTemporaryDir> copyFolder)
    : connectionName_(std::move(connectionName)), copyFolder_(std::move(copyFolder)) {}

ReadingsHistorySql::~ReadingsHistorySql() {
    {
        QSqlDatabase db = QSqlDatabase::database(connectionName_, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(connectionName_);
}

std::unique_ptr<ReadingsHistorySql>
ReadingsHistorySql::open(const QString& path, std::unique_ptr<QTemporaryDir> copyFolder,
                         QString* error) {
    auto fail = [&](const QString& text) -> std::unique_ptr<ReadingsHistorySql> {
        if (error)
            *error = text;
        return nullptr;
    };
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE")))
        return fail(QString::fromUtf8("Brak sterownika SQLite dla Qt (pakiet libqt6sql6-sqlite); "
                                      "nie można odczytać pliku %1")
                        .arg(path));
    const bool onCopy = copyFolder != nullptr;
    std::unique_ptr<ReadingsHistorySql> history(
        new ReadingsHistorySql(nextConnectionName(), std::move(copyFolder)));
    QSqlDatabase db =
        QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), history->connectionName_);
    db.setDatabaseName(path);
    // The store itself is never written; a copy is opened for writing only so that SQLite can
    // take the rows of its -wal in.
    if (!onCopy)
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    if (!db.open())
        return fail(QString::fromUtf8("Nie można otworzyć pliku z odczytami %1: %2")
                        .arg(path, db.lastError().text()));
    QSqlQuery version(db);
    QSqlQuery table(db);
    const bool readable =
        version.exec(QStringLiteral("PRAGMA user_version")) && version.next() &&
        table.exec(QStringLiteral(
            "SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = 'readings'")) &&
        table.next();
    if (!readable || table.value(0).toInt() != 1 || version.value(0).toInt() < 1)
        return fail(
            QString::fromUtf8("Plik %1 nie jest bazą odczytów programu Tivrel-7").arg(path));
    if (version.value(0).toInt() > readings_schema::kUserVersion)
        return fail(QString::fromUtf8("Plik %1 zapisała nowsza wersja programu; ta wersja nie "
                                      "umie go odczytać")
                        .arg(path));
    return history;
}

std::optional<TimeSpan> ReadingsHistorySql::extent() {
    QSqlQuery query(QSqlDatabase::database(connectionName_));
    // Each end on its own, so that SQLite finds it at the end of the time index rather than
    // going through every row for both at once.
    if (!query.exec(QStringLiteral("SELECT (SELECT MIN(utc) FROM readings), "
                                   "(SELECT MAX(utc) FROM readings)")) ||
        !query.next() || query.value(0).isNull())
        return std::nullopt;
    return TimeSpan{query.value(0).toLongLong(), query.value(1).toLongLong() + 1};
}

qint64 ReadingsHistorySql::writeCount() {
    // SQLite's own count of commits made through other connections: the programs' log writes
    // through one of its own, another program through its own.
    QSqlQuery query(QSqlDatabase::database(connectionName_));
    if (!query.exec(QStringLiteral("PRAGMA data_version")) || !query.next())
        return -1;
    return query.value(0).toLongLong();
}

QStringList ReadingsHistorySql::devices() {
    QSqlQuery query(QSqlDatabase::database(connectionName_));
    QStringList names;
    if (!query.exec(QStringLiteral("SELECT DISTINCT device FROM readings ORDER BY device")))
        return names;
    while (query.next())
        names << query.value(0).toString();
    return names;
}

qint64 ReadingsHistorySql::rowCount(TimeSpan span) {
    QSqlQuery query(QSqlDatabase::database(connectionName_));
    if (!query.exec(QStringLiteral("SELECT COUNT(*) FROM readings WHERE ") + spanCondition(span)) ||
        !query.next())
        return 0;
    return query.value(0).toLongLong();
}

std::vector<StoredReading> ReadingsHistorySql::readings(TimeSpan span) {
    QSqlQuery query(QSqlDatabase::database(connectionName_));
    query.setForwardOnly(true);
    std::vector<StoredReading> rows;
    if (!query.exec(QStringLiteral("SELECT utc, utc_offset, device, ph, ph_min, ph_max, ppm, kh, "
                                   "alarm, o2, co2, approximate FROM readings WHERE ") +
                    spanCondition(span) + QStringLiteral(" ORDER BY utc, id")))
        return rows;
    while (query.next()) {
        StoredReading row;
        row.utcSeconds = query.value(0).toLongLong();
        row.offsetSeconds = query.value(1).toInt();
        row.device = query.value(2).toString();
        row.ph = number(query.value(3));
        row.phMin = number(query.value(4));
        row.phMax = number(query.value(5));
        row.ppm = number(query.value(6));
        row.kh = number(query.value(7));
        row.alarm = number(query.value(8));
        row.o2 = output(query.value(9));
        row.co2 = output(query.value(10));
        row.approximate = query.value(11).toInt() != 0;
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<ColumnSummary> ReadingsHistorySql::columns(TimeSpan span, int columnCount) {
    std::vector<ColumnSummary> result;
    if (columnCount <= 0 || span.toUtc <= span.fromUtc)
        return result;
    const qint64 length = span.toUtc - span.fromUtc;
    const QString column =
        QStringLiteral("(utc - %1) * %2 / %3").arg(span.fromUtc).arg(columnCount).arg(length);
    // The first second of column c and of the next, the inverse of the column's formula.
    const QString columnStart = QStringLiteral("%1 + (s.col * %2 + %3) / %4")
                                    .arg(span.fromUtc)
                                    .arg(length)
                                    .arg(columnCount - 1)
                                    .arg(columnCount);
    const QString columnEnd = QStringLiteral("%1 + ((s.col + 1) * %2 + %3) / %4")
                                  .arg(span.fromUtc)
                                  .arg(length)
                                  .arg(columnCount - 1)
                                  .arg(columnCount);
    // One pass over the span's rows sums the columns up; the settings a column shows are those
    // of its last row that had any, found through the time index from the column's end.
    const QString sql =
        QStringLiteral(
            "WITH s AS (SELECT device, %1 AS col, COUNT(*) AS n, MIN(ph) AS low, MAX(ph) AS high, "
            "COUNT(ph) AS ph_rows, TOTAL(o2) AS o2_on, TOTAL(co2) AS co2_on, "
            "MAX(approximate) AS approx FROM readings WHERE %2 GROUP BY device, col) "
            "SELECT s.device, s.col, s.n, s.low, s.high, s.ph_rows, s.o2_on, s.co2_on, s.approx, "
            "r.ph_min, r.ph_max, r.alarm FROM s LEFT JOIN readings r ON r.id = "
            "(SELECT id FROM readings WHERE device = s.device AND utc >= %3 AND utc < %4 "
            "AND (ph_min IS NOT NULL OR ph_max IS NOT NULL OR alarm IS NOT NULL) "
            "ORDER BY utc DESC, id DESC LIMIT 1) ORDER BY s.device, s.col")
            .arg(column, spanCondition(span), columnStart, columnEnd);
    QSqlQuery query(QSqlDatabase::database(connectionName_));
    query.setForwardOnly(true);
    if (!query.exec(sql))
        return result;
    while (query.next()) {
        ColumnSummary summary;
        summary.device = query.value(0).toString();
        summary.column = query.value(1).toInt();
        summary.rows = query.value(2).toInt();
        summary.phLow = query.value(3).toDouble();
        summary.phHigh = query.value(4).toDouble();
        summary.phRows = query.value(5).toInt();
        summary.o2Share = query.value(6).toDouble() / summary.rows;
        summary.co2Share = query.value(7).toDouble() / summary.rows;
        summary.approximate = query.value(8).toInt() != 0;
        summary.phMin = number(query.value(9));
        summary.phMax = number(query.value(10));
        summary.alarm = number(query.value(11));
        result.push_back(std::move(summary));
    }
    return result;
}

std::vector<DayShare> ReadingsHistorySql::co2Days(TimeSpan span) {
    std::vector<DayShare> days;
    // A local day from the offset each row was written with, so a day across a daylight-saving
    // change is the day the user lived, 23 or 25 hours long.
    const QString sql =
        QStringLiteral("SELECT device, (utc + utc_offset) / %1 AS day, COUNT(*), TOTAL(co2) "
                       "FROM readings WHERE %2 GROUP BY device, day ORDER BY device, day")
            .arg(kSecondsPerDay)
            .arg(spanCondition(span));
    QSqlQuery query(QSqlDatabase::database(connectionName_));
    query.setForwardOnly(true);
    if (!query.exec(sql))
        return days;
    while (query.next()) {
        DayShare share;
        share.device = query.value(0).toString();
        share.day = QDate::fromJulianDay(kUnixEpochJulianDay + query.value(1).toLongLong());
        share.rows = query.value(2).toInt();
        share.co2Percent = 100.0 * query.value(3).toDouble() / share.rows;
        days.push_back(std::move(share));
    }
    return days;
}

} // namespace tivrel
