#include "store/ReadingsStore.h"

#include "store/ReadingQueue.h"
#include "store/StoreFile.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <functional>
#include <optional>

namespace tivrel {

namespace {

using store_file::Failure;
using store_file::Journal;

// Readings that waited go in, in order, this many to a transaction: a week of them is some
// twenty transactions, each small beside the room the store leaves to the CSV log.
constexpr std::size_t kReadingsPerWrite = 500;

QVariant valueOf(const std::optional<double>& value) {
    return value ? QVariant(*value) : QVariant();
}

QVariant valueOf(const std::optional<bool>& value) {
    return value ? QVariant(*value ? 1 : 0) : QVariant();
}

// The text columns are never NULL: a missing device or source is the empty text.
QVariant textOf(const QString& text) {
    return text.isNull() ? QVariant(QStringLiteral("")) : QVariant(text);
}

const QString kInsertReading = QStringLiteral(
    "INSERT INTO readings (utc, utc_offset, device, ph, ph_min, ph_max, ppm, kh, alarm, o2, co2,"
    " approximate, source) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");

Failure insertReading(QSqlQuery& insert, const StoredReading& reading, const QString& source) {
    const QVariantList values{
        reading.utcSeconds,   reading.offsetSeconds,  textOf(reading.device),
        valueOf(reading.ph),  valueOf(reading.phMin), valueOf(reading.phMax),
        valueOf(reading.ppm), valueOf(reading.kh),    valueOf(reading.alarm),
        valueOf(reading.o2),  valueOf(reading.co2),   reading.approximate ? 1 : 0,
        textOf(source)};
    for (int i = 0; i < values.size(); ++i)
        insert.bindValue(i, values[i]);
    if (insert.exec())
        return {};
    return store_file::failureOf(insert.lastError());
}

// Runs the statements of one transaction; on a failure it is rolled back and nothing of it
// stays in the file.
Failure inTransaction(QSqlDatabase& db, const std::function<Failure()>& statements) {
    QSqlQuery control(db);
    if (!control.exec(QStringLiteral("BEGIN IMMEDIATE")))
        return store_file::failureOf(control.lastError());
    Failure failure = statements();
    if (!failure.failed() && !control.exec(QStringLiteral("COMMIT")))
        failure = store_file::failureOf(control.lastError());
    if (failure.failed())
        control.exec(QStringLiteral("ROLLBACK"));
    return failure;
}

// The logs live readings are in count as held, so that the import never brings their rows in
// a second time (without the device's name).
Failure noteLiveLogs(QSqlDatabase& db, const std::vector<StoredReading>& readings) {
    QSqlQuery note(db);
    if (!note.prepare(QStringLiteral("INSERT OR IGNORE INTO imported_logs (file_name, rows,"
                                     " left_out, imported_utc) VALUES (?, 0, 0, ?)")))
        return store_file::failureOf(note.lastError());
    QString noted;
    for (const StoredReading& reading : readings) {
        if (reading.source.isEmpty() || reading.source == noted)
            continue;
        noted = reading.source;
        note.bindValue(0, reading.source);
        note.bindValue(1, reading.utcSeconds);
        if (!note.exec())
            return store_file::failureOf(note.lastError());
    }
    return {};
}

QString text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

} // namespace

struct ReadingsStore::Private {
    QString path;
    QString connection = store_file::newConnectionName();
    ReadingQueue queue;
    // WAL could not work in this folder; the rest of the run keeps the rollback journal.
    bool rollbackJournal = false;

    Failure tryStep(Journal journal, const std::function<Failure(QSqlDatabase&)>& step) {
        bool walRefused = false;
        Failure failure = store_file::open(connection, path, journal, &walRefused);
        if (!failure.failed()) {
            QSqlDatabase db = QSqlDatabase::database(connection, false);
            failure = step(db);
            rollbackJournal = rollbackJournal || (walRefused && !failure.failed());
        }
        store_file::close(connection);
        return failure;
    }

    // One write step, the file open only meanwhile: a step a minute costs an open, and between
    // steps the store holds nothing open, so its folder can be remounted, moved or copied, and
    // each step sees the folder as it is now (remounted, freed). Where WAL was chosen but the
    // step fails in a way the rollback journal might not (no shared memory beside the file), it
    // is tried once more with that journal, which then stays.
    Failure write(const std::function<Failure(QSqlDatabase&)>& step) {
        if (Failure full = store_file::checkRoom(path); full.failed())
            return full;
        Failure failure = tryStep(rollbackJournal ? Journal::Rollback : Journal::Wal, step);
        if (failure.failed() && !rollbackJournal && store_file::rollbackMayHelp(failure) &&
            !tryStep(Journal::Rollback, step).failed()) {
            rollbackJournal = true;
            return {};
        }
        return failure;
    }

    StoreCondition condition(const Failure& failure) const {
        return {failure.text, path, queue.size(), queue.dropped()};
    }
};

ReadingsStore::ReadingsStore(const QString& path) : d_(std::make_unique<Private>()) {
    d_->path = path;
}

ReadingsStore::~ReadingsStore() = default;

QString ReadingsStore::path() const {
    return d_->path;
}

std::size_t ReadingsStore::waiting() const {
    return d_->queue.size();
}

StoreCondition ReadingsStore::add(const StoredReading& reading) {
    d_->queue.push(reading);
    return writePending();
}

StoreCondition ReadingsStore::writePending() {
    Failure failure;
    while (!d_->queue.empty() && !failure.failed()) {
        const std::vector<StoredReading> readings = d_->queue.front(kReadingsPerWrite);
        failure = d_->write([&readings](QSqlDatabase& db) {
            return inTransaction(db, [&db, &readings] {
                QSqlQuery insert(db);
                if (!insert.prepare(kInsertReading))
                    return store_file::failureOf(insert.lastError());
                for (const StoredReading& reading : readings)
                    if (Failure failed = insertReading(insert, reading, reading.source);
                        failed.failed())
                        return failed;
                return noteLiveLogs(db, readings);
            });
        });
        if (!failure.failed())
            d_->queue.popFront(readings.size());
    }
    return d_->condition(failure);
}

QString ReadingsStore::addImportedLog(const ImportedLog& log) {
    bool already = false;
    const Failure failure = d_->write([&log, &already](QSqlDatabase& db) {
        return inTransaction(db, [&db, &log, &already] {
            QSqlQuery query(db);
            query.prepare(QStringLiteral("SELECT 1 FROM imported_logs WHERE file_name = ?"));
            query.bindValue(0, log.fileName);
            if (!query.exec())
                return store_file::failureOf(query.lastError());
            if (query.next()) {
                already = true;
                return Failure{};
            }
            QSqlQuery insert(db);
            if (!insert.prepare(kInsertReading))
                return store_file::failureOf(insert.lastError());
            for (const StoredReading& reading : log.readings)
                if (Failure failed = insertReading(insert, reading, log.fileName); failed.failed())
                    return failed;
            query.prepare(QStringLiteral("INSERT INTO imported_logs (file_name, rows, left_out,"
                                         " imported_utc) VALUES (?, ?, ?, ?)"));
            query.bindValue(0, log.fileName);
            query.bindValue(1, static_cast<qlonglong>(log.readings.size()));
            query.bindValue(2, log.leftOut);
            query.bindValue(3, QDateTime::currentSecsSinceEpoch());
            if (!query.exec())
                return store_file::failureOf(query.lastError());
            return Failure{};
        });
    });
    if (failure.failed())
        return text("Nie można zapisać pomiarów z pliku %1 w bazie %2 (%3).")
            .arg(log.fileName, d_->path, QString::fromStdString(failure.text));
    if (already)
        return text("Plik %1 już jest w bazie pomiarów; nie dodano go drugi raz.")
            .arg(log.fileName);
    return {};
}

QStringList ReadingsStore::importedLogs() {
    QStringList names;
    d_->write([&names](QSqlDatabase& db) {
        QSqlQuery query(db);
        if (!query.exec(QStringLiteral("SELECT file_name FROM imported_logs ORDER BY file_name")))
            return store_file::failureOf(query.lastError());
        while (query.next())
            names << query.value(0).toString();
        return Failure{};
    });
    return names;
}

} // namespace tivrel
