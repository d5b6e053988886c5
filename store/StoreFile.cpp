#include "store/StoreFile.h"

#include "store/ReadingsSchema.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStorageInfo>
#include <QVariant>
#include <atomic>

namespace tivrel::store_file {

namespace {

// SQLite's primary result codes the store tells apart.
constexpr int kBusy = 5;
constexpr int kLocked = 6;
constexpr int kFull = 13;
constexpr int kNotADatabase = 26;

// A history reader may hold a read for a moment while it draws; the writer waits that long.
constexpr int kBusyTimeoutMs = 5000;

Failure foreign(const char* utf8) {
    return {Failure::kForeignFile, QString::fromUtf8(utf8).toStdString()};
}

Failure run(QSqlQuery& query, const QString& statement) {
    if (query.exec(statement))
        return {};
    return failureOf(query.lastError());
}

// The file's first read: a file that is not a readings store of this layout is left as it is.
// `*version` is the layout the file has, 0 for a new (empty) file.
Failure checkIdentity(QSqlDatabase& db, int* version) {
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")) || !query.next()) {
        Failure failure = failureOf(query.lastError());
        if (failure.code == kNotADatabase)
            return foreign("plik nie jest bazą pomiarów programu");
        return failure;
    }
    const int objects = query.value(0).toInt();
    if (!query.exec(QStringLiteral("PRAGMA user_version")) || !query.next())
        return failureOf(query.lastError());
    *version = query.value(0).toInt();
    if (*version > readings_schema::kUserVersion)
        return {Failure::kForeignFile,
                QString::fromUtf8("baza pomiarów nowszej wersji programu (wersja %1)")
                    .arg(*version)
                    .toStdString()};
    if (*version == 0 && objects > 0)
        return foreign("plik jest bazą danych innego programu");
    return {};
}

Failure setJournal(QSqlDatabase& db, Journal journal, bool* walRefused) {
    QSqlQuery query(db);
    if (journal == Journal::Wal) {
        if (!query.exec(QStringLiteral("PRAGMA journal_mode=WAL")))
            return failureOf(query.lastError());
        // A file system without shared memory answers with the mode it kept.
        const bool wal = query.next() && query.value(0).toString().compare(
                                             QLatin1String("wal"), Qt::CaseInsensitive) == 0;
        query.finish();
        if (wal)
            return run(query, QStringLiteral("PRAGMA synchronous=FULL"));
        *walRefused = true;
    }
    // A file left in WAL by an earlier run can only leave it while no shared memory is needed:
    // exclusive locking keeps the WAL index in the process's own memory for the switch.
    if (Failure failure = run(query, QStringLiteral("PRAGMA locking_mode=EXCLUSIVE"));
        failure.failed())
        return failure;
    if (Failure failure = run(query, QStringLiteral("PRAGMA journal_mode=DELETE"));
        failure.failed())
        return failure;
    query.finish();
    if (Failure failure = run(query, QStringLiteral("PRAGMA locking_mode=NORMAL"));
        failure.failed())
        return failure;
    return run(query, QStringLiteral("PRAGMA synchronous=FULL"));
}

Failure makeTables(QSqlDatabase& db) {
    QSqlQuery query(db);
    for (const char* statement :
         {"BEGIN IMMEDIATE", readings_schema::kCreateReadings,
          readings_schema::kCreateReadingsByTime, readings_schema::kCreateImportedLogs}) {
        if (Failure failure = run(query, QString::fromLatin1(statement)); failure.failed()) {
            query.exec(QStringLiteral("ROLLBACK"));
            return failure;
        }
    }
    const QString version =
        QStringLiteral("PRAGMA user_version=%1").arg(readings_schema::kUserVersion);
    for (const QString& statement : {version, QStringLiteral("COMMIT")}) {
        if (Failure failure = run(query, statement); failure.failed()) {
            query.exec(QStringLiteral("ROLLBACK"));
            return failure;
        }
    }
    return {};
}

} // namespace

Failure failureOf(const QSqlError& error) {
    Failure failure;
    failure.code = error.nativeErrorCode().toInt() & 0xff;
    QString text = error.databaseText();
    if (text.isEmpty())
        text = error.text();
    if (text.isEmpty())
        text = QStringLiteral("SQLite %1").arg(error.nativeErrorCode());
    failure.text = text.toStdString();
    return failure;
}

bool rollbackMayHelp(const Failure& failure) {
    switch (failure.code) {
    case Failure::kForeignFile:
    case kBusy:
    case kLocked:
    case kFull:
    case kNotADatabase:
        return false;
    default:
        return true;
    }
}

Failure open(const QString& connection, const QString& path, Journal journal, bool* walRefused) {
    QSqlDatabase db = QSqlDatabase::contains(connection)
                          ? QSqlDatabase::database(connection, false)
                          : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
    if (!db.isValid())
        return {0, "Qt SQLite driver missing (libqt6sql6-sqlite)"};
    db.setDatabaseName(path);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyTimeoutMs));
    if (!db.open())
        return failureOf(db.lastError());
    QSqlQuery query(db);
    if (journal == Journal::Rollback) {
        // Before the first read: a file left in WAL cannot even be read without shared memory.
        if (Failure failure = run(query, QStringLiteral("PRAGMA locking_mode=EXCLUSIVE"));
            failure.failed())
            return failure;
    }
    int version = 0;
    if (Failure failure = checkIdentity(db, &version); failure.failed())
        return failure;
    if (Failure failure = setJournal(db, journal, walRefused); failure.failed())
        return failure;
    return version == readings_schema::kUserVersion ? Failure{} : makeTables(db);
}

void close(const QString& connection) {
    if (!QSqlDatabase::contains(connection))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(connection, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
}

Failure checkRoom(const QString& path) {
    const QStorageInfo volume(QFileInfo(path).absolutePath());
    if (!volume.isValid() || volume.bytesAvailable() < 0 ||
        volume.bytesAvailable() >= kRoomLeftToTheLog)
        return {};
    return {kFull, QString::fromUtf8("na dysku zostało mniej niż %1 KiB, zostawionych dla "
                                     "dziennika CSV")
                       .arg(kRoomLeftToTheLog / 1024)
                       .toStdString()};
}

QString newConnectionName() {
    static std::atomic<unsigned long> next{0};
    return QStringLiteral("tivrel7-readings-store-%1").arg(++next);
}

} // namespace tivrel::store_file
