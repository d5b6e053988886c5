#pragma once

#include <QString>

// A store that cannot be written is read from a copy: SQLite must be able to write beside a
// database in WAL mode (its -shm file) even to read it, and reading must never touch the store.
namespace tivrel {

// True when the store's file and its folder can be written by this process (a read-only file
// system or another user's file cannot).
bool storeWritable(const QString& path);

// Copies the store and its -wal (the rows not yet checkpointed into the main file) into
// `folder`; the path of the copy, or empty with `error` set.
QString copyStore(const QString& path, const QString& folder, QString* error);

} // namespace tivrel
