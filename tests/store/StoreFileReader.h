#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <atomic>
#include <ostream>
#include <string>
#include <vector>

// Column values print as their text when an expectation on them fails.
inline void PrintTo(const QVariant& value, std::ostream* out) {
    *out << (value.isNull() ? std::string("NULL") : '"' + value.toString().toStdString() + '"');
}

namespace tivrel::test {

// A store's file read back with plain SQL through a connection of the test's own, the way any
// other program would see it.
class StoreFileReader {
public:
    explicit StoreFileReader(const QString& path)
        : connection_(QStringLiteral("test-reader-%1").arg(++next())) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection_);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=5000"));
        db.open();
    }
    ~StoreFileReader() {
        QSqlDatabase::database(connection_, false).close();
        QSqlDatabase::removeDatabase(connection_);
    }
    StoreFileReader(const StoreFileReader&) = delete;
    StoreFileReader& operator=(const StoreFileReader&) = delete;

    // Every row of the statement's result, each as its columns.
    std::vector<QVariantList> rows(const QString& statement) const {
        std::vector<QVariantList> result;
        QSqlQuery query(QSqlDatabase::database(connection_, false));
        if (!query.exec(statement)) {
            result.push_back({QStringLiteral("error: ") + query.lastError().text()});
            return result;
        }
        while (query.next()) {
            QVariantList row;
            for (int i = 0; i < query.record().count(); ++i)
                row << query.value(i);
            result.push_back(row);
        }
        return result;
    }
    // The first column of the first row.
    QVariant value(const QString& statement) const {
        const std::vector<QVariantList> all = rows(statement);
        return all.empty() || all.front().isEmpty() ? QVariant() : all.front().front();
    }
    // The `utc` column of every live row, oldest first.
    std::vector<qint64> times() const {
        std::vector<qint64> result;
        for (const QVariantList& row : rows(QStringLiteral("SELECT utc FROM readings ORDER BY id")))
            result.push_back(row.value(0).toLongLong());
        return result;
    }

private:
    static std::atomic<int>& next() {
        static std::atomic<int> counter{0};
        return counter;
    }
    QString connection_;
};

} // namespace tivrel::test
