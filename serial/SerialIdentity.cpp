#include "serial/SerialIdentity.h"

#include <QDir>
#include <QFileInfo>

namespace tivrel {

QString serialIdentity(const QString& devicePath, const QString& byIdFolder) {
    const QString device = QFileInfo(devicePath).canonicalFilePath();
    if (device.isEmpty())
        return {};
    // Sorted by name, so a device with several links always gets the same one.
    const QFileInfoList links =
        QDir(byIdFolder)
            .entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& link : links)
        if (link.isSymLink() && link.canonicalFilePath() == device)
            return link.fileName();
    return {};
}

} // namespace tivrel
