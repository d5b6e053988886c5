// tivrel7-make-readings-store PATH DAYS DEVICE: a readings store with DAYS days of minute rows
// up to now from DEVICE, made with the store's own table statements, for the end-to-end runs.
// The pH swings between 6,9 and 7,1 twice a day, so its line crosses the chart.
#include "store/ReadingsSchema.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <cmath>
#include <cstdio>

// Exits 2 on wrong arguments, 1 when opening, a row insert or any table statement fails, and 0
// otherwise.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 4) {
        std::fprintf(stderr, "usage: tivrel7-make-readings-store PATH DAYS DEVICE\n");
        return 2;
    }
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
        db.setDatabaseName(arguments[1]);
        if (!db.open())
            return 1;
        QSqlQuery query(db);
        for (const QString& statement :
             {QStringLiteral("PRAGMA journal_mode=WAL"),
              QStringLiteral("PRAGMA user_version=%1").arg(tivrel::readings_schema::kUserVersion),
              QString::fromUtf8(tivrel::readings_schema::kCreateReadings),
              QString::fromUtf8(tivrel::readings_schema::kCreateReadingsByTime),
              QString::fromUtf8(tivrel::readings_schema::kCreateImportedLogs)})
            ok = query.exec(statement) && ok;
        const qint64 minutes = arguments[2].toLongLong() * 24 * 60;
        // Now rounded down to a whole minute, so every row lands on a minute boundary.
        const qint64 now = QDateTime::currentSecsSinceEpoch() / 60 * 60;
        // All rows go in one transaction, committed at the end.
        db.transaction();
        query.prepare(QStringLiteral(
            "INSERT INTO readings (utc, utc_offset, device, ph, ph_min, ph_max, ppm, kh, alarm, "
            "o2, co2) VALUES (?, ?, ?, ?, 6.8, 7.2, 15, 6, 20, ?, ?)"));
        // Counts down to 1, so rows run oldest first from DAYS days ago to one minute before now;
        // 2 days give 2880 rows.
        for (qint64 minute = minutes; minute > 0; --minute) {
            const qint64 utc = now - minute * 60;
            // One sine period every 720 minutes, twice a day, so the pH runs from 6,9 to 7,1,
            // rounded to two decimals; at minute 180 the phase is a quarter period and the pH is
            // 7,1.
            const double phase = static_cast<double>(minute % 720) / 720 * 2 * M_PI;
            query.addBindValue(utc);
            query.addBindValue(QDateTime::fromSecsSinceEpoch(utc).offsetFromUtc());
            query.addBindValue(arguments[3]);
            query.addBindValue(std::round((7.0 + 0.1 * std::sin(phase)) * 100) / 100);
            // o2 is on for 60 of every 120 minutes and co2 for 45 of every 180.
            query.addBindValue(minute % 120 < 60 ? 1 : 0);
            query.addBindValue(minute % 180 < 45 ? 1 : 0);
            if (!query.exec()) {
                std::fprintf(stderr, "%s\n", qPrintable(query.lastError().text()));
                return 1;
            }
        }
        ok = db.commit() && ok;
        db.close();
    }
    return ok ? 0 : 1;
}
