/*
 * Opens the readings store for the history. A writable store is opened in place. Otherwise it is
 * copied through copyStore into a new temporary folder, which is handed to ReadingsHistorySql so
 * the copy lives as long as the history.
 */
#include "store/ReadingsHistory.h"

#include "store/ReadingsHistorySql.h"
#include "store/StoreCopy.h"

#include <QFileInfo>

namespace tivrel {

std::unique_ptr<ReadingsHistory> ReadingsHistory::open(const QString& path, QString* error) {
    if (!QFileInfo(path).isFile()) {
        if (error)
            *error = QString::fromUtf8("Brak pliku z odczytami: %1").arg(path);
        return nullptr;
    }
    if (storeWritable(path))
        return ReadingsHistorySql::open(path, nullptr, error);
    auto folder = std::make_unique<QTemporaryDir>();
    if (!folder->isValid()) {
        if (error)
            *error = QString::fromUtf8("Nie można utworzyć folderu tymczasowego na kopię pliku %1")
                         .arg(path);
        return nullptr;
    }
    const QString copy = copyStore(path, folder->path(), error);
    // An empty copy path means failure. The temporary folder is then removed as `folder` goes out
    // of scope.
    if (copy.isEmpty())
        return nullptr;
    return ReadingsHistorySql::open(copy, std::move(folder), error);
}

} // namespace tivrel
