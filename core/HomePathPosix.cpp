/*
 * Expands a leading home marker in a command-line path the way a shell would.
 */
#include "core/HomePath.h"

#include <QDir>

namespace tivrel {

QString expandHomePath(const QString& path) {
    if (path == QStringLiteral("~"))
        return QDir::homePath();
    if (path.startsWith(QStringLiteral("~/")))
        return QDir::homePath() + path.mid(1);
    return path;
}

} // namespace tivrel
