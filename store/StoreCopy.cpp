#include "store/StoreCopy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tivrel {

bool storeWritable(const QString& path) {
    const QFileInfo file(path);
    return file.isWritable() && QFileInfo(file.absolutePath()).isWritable();
}

QString copyStore(const QString& path, const QString& folder, QString* error) {
    const QString copy = QDir(folder).filePath(QFileInfo(path).fileName());
    // The main file first: a writer that checkpoints meanwhile leaves the -wal newer, never a
    // main file that lacks rows the -wal no longer holds.
    for (const QString& suffix : {QString(), QStringLiteral("-wal")}) {
        const QString from = path + suffix;
        if (!suffix.isEmpty() && !QFile::exists(from))
            continue;
        QFile source(from);
        if (!source.copy(copy + suffix)) {
            if (error)
                *error = QString::fromUtf8("Nie można skopiować pliku %1 do odczytu: %2")
                             .arg(from, source.errorString());
            return {};
        }
        // A copy keeps the store's permissions; the copy must be writable for SQLite.
        QFile::setPermissions(copy + suffix, QFile::ReadOwner | QFile::WriteOwner);
    }
    return copy;
}

} // namespace tivrel
