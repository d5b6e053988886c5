/*
 * Scans a folder for the program's CSV logs and picks those the store lacks. A .csv entry counts
 * as a log only when splitLogFileName accepts its name and the file begins with the log header;
 * every other entry is counted in notLogs. A finished log, whose name carries an end date, is also
 * known by its start name. The same log found under both names is therefore taken once, by its end
 * name, and storeHoldsLog matches the store's names against either name.
 */
#include "store/LogSearch.h"

#include "store/LogFileName.h"
#include "store/LogImport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tivrel {

namespace {

bool startsWithHeader(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // Only as many bytes as the header has are read, so an empty or shorter file compares unequal.
    // A file that cannot be opened is not a log.
    return file.read(logHeaderLine().size()) == logHeaderLine();
}

} // namespace

bool storeHoldsLog(const QSet<QString>& imported, const QString& fileName) {
    if (imported.contains(fileName))
        return true;
    // Names are converted to the file system's byte encoding for splitLogFileName, and back again
    // through decodeName.
    const std::optional<LogFileName> parts =
        splitLogFileName(QFile::encodeName(fileName).toStdString());
    // A finished log counts as held when the store recorded it under its start name.
    return parts && parts->endDate &&
           imported.contains(QFile::decodeName(parts->startName.c_str()));
}

LogImportPlan findLogsToImport(const QString& folder, const QStringList& imported,
                               const DateTimeFormats& formats) {
    LogImportPlan plan;
    plan.folder = folder;
    plan.formats = formats;
    const QDir dir(folder);
    QStringList logs;
    QSet<QString> renamedStarts; // start names of the logs found under their end names
    for (const QString& entry :
         dir.entryList({QStringLiteral("*.csv")}, QDir::Files | QDir::Readable, QDir::Name)) {
        const std::optional<LogFileName> parts =
            splitLogFileName(QFile::encodeName(entry).toStdString());
        if (!parts || !QFileInfo(dir.filePath(entry)).isFile() ||
            !startsWithHeader(dir.filePath(entry))) {
            ++plan.notLogs;
            continue;
        }
        if (parts->endDate)
            renamedStarts.insert(QFile::decodeName(parts->startName.c_str()));
        logs.push_back(entry);
    }
    const QSet<QString> known(imported.begin(), imported.end());
    for (const QString& log : logs) {
        // The start-named file is skipped only when its end-named twin is also in this folder.
        if (renamedStarts.contains(log))
            continue; // the same log, finished meanwhile: taken by its end name
        if (storeHoldsLog(known, log))
            ++plan.alreadyImported;
        else
            plan.files.push_back(log);
    }
    return plan;
}

} // namespace tivrel
