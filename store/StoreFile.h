#pragma once

#include <QString>
#include <QtGlobal>
#include <string>

class QSqlDatabase;
class QSqlError;

// Opening the readings store's SQLite file for writing, as one connection of its own.
namespace tivrel::store_file {

// How the file keeps its transactions safe from a crash.
enum class Journal {
    Wal,     // readers never wait for the writer; needs shared memory beside the file
    Rollback // for folders where that cannot work (network folders)
};

// A step that failed: SQLite's primary result code (or kForeignFile) and the text for the user.
struct Failure {
    static constexpr int kForeignFile = -1; // not a readings store, or a later program's
    int code = 0;
    std::string text;
    bool failed() const { return !text.empty(); }
};

Failure failureOf(const QSqlError& error);

// True when the same step might go through with the rollback journal: a failure that is neither
// the file's own (foreign, damaged) nor the disk's (full, read-only) nor another program's lock.
bool rollbackMayHelp(const Failure& failure);

// Opens the file under the connection name, refuses a file that is not a readings store of this
// layout (leaving it untouched), sets the journal (WAL falls back to the rollback journal where
// the file system refuses it, `*walRefused` set), synchronous=FULL and a busy timeout, and makes
// the tables in a new file. The connection stays registered either way; close() removes it.
Failure open(const QString& connection, const QString& path, Journal journal, bool* walRefused);
void close(const QString& connection);

// The room the store leaves free in its folder: its writes need some 100 KiB for a moment
// (SQLite's shared memory and write-ahead log beside the file, then the file's growth), and on
// a disk that is nearly full they must not take the room the CSV log writes its rows into.
inline constexpr qint64 kRoomLeftToTheLog = 256 * 1024;

// A failure when the store's folder has less than that free; none where it cannot be told.
Failure checkRoom(const QString& path);

// A name no other connection of this process has.
QString newConnectionName();

} // namespace tivrel::store_file
