#pragma once

#include "store/ReadingsSchema.h"
#include "store/StoredReading.h"

#include <QAtomicInt>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace tivrel::test {

// A readings store made with plain SQL from the schema's own statements, in WAL mode as the
// programs write it, through a connection of its own that stays open (as a running program's
// does) until close().
class TestStore {
public:
    explicit TestStore(const QString& path) {
        static QAtomicInt counter;
        name_ = QStringLiteral("test-store-%1").arg(counter.fetchAndAddRelaxed(1));
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
        db.setDatabaseName(path);
        EXPECT_TRUE(db.open()) << db.lastError().text().toStdString();
        run(QStringLiteral("PRAGMA journal_mode=WAL"));
        run(QStringLiteral("PRAGMA user_version=%1").arg(readings_schema::kUserVersion));
        run(QString::fromUtf8(readings_schema::kCreateReadings));
        run(QString::fromUtf8(readings_schema::kCreateReadingsByTime));
        run(QString::fromUtf8(readings_schema::kCreateImportedLogs));
    }
    ~TestStore() { close(); }
    TestStore(const TestStore&) = delete;
    TestStore& operator=(const TestStore&) = delete;

    void add(const std::vector<StoredReading>& rows) {
        QSqlDatabase db = QSqlDatabase::database(name_);
        db.transaction();
        QSqlQuery insert(db);
        insert.prepare(QStringLiteral(
            "INSERT INTO readings (utc, utc_offset, device, ph, ph_min, ph_max, ppm, kh, alarm, "
            "o2, co2, approximate) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        for (const StoredReading& row : rows) {
            insert.addBindValue(row.utcSeconds);
            insert.addBindValue(row.offsetSeconds);
            // A null QString would go in as NULL: imported rows' name is the empty text.
            insert.addBindValue(row.device.isNull() ? QStringLiteral("") : row.device);
            for (const std::optional<double>& value :
                 {row.ph, row.phMin, row.phMax, row.ppm, row.kh, row.alarm})
                insert.addBindValue(value ? QVariant(*value) : QVariant());
            for (const std::optional<bool>& on : {row.o2, row.co2})
                insert.addBindValue(on ? QVariant(*on ? 1 : 0) : QVariant());
            insert.addBindValue(row.approximate ? 1 : 0);
            EXPECT_TRUE(insert.exec()) << insert.lastError().text().toStdString();
        }
        EXPECT_TRUE(db.commit());
    }
    // Moves every row from the -wal into the main file, as SQLite does now and then.
    void checkpoint() { run(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")); }
    void run(const QString& sql) {
        QSqlQuery query(QSqlDatabase::database(name_));
        EXPECT_TRUE(query.exec(sql))
            << sql.toStdString() << ": " << query.lastError().text().toStdString();
    }
    void close() {
        if (name_.isEmpty())
            return;
        {
            QSqlDatabase db = QSqlDatabase::database(name_, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(name_);
        name_.clear();
    }

private:
    QString name_;
};

} // namespace tivrel::test
