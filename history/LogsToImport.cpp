#include "history/LogsToImport.h"

#include "store/StoreCopy.h"

#include <QFileInfo>

namespace tivrel {

LogImportPlan logsToImport(const QString& storePath, const DateTimeFormats& formats) {
    const QFileInfo store(storePath);
    const QString folder = store.absolutePath();
    // A store not made yet is made by the import, where its folder can be written.
    const bool writable =
        store.exists() ? storeWritable(storePath) : QFileInfo(folder).isWritable();
    if (!writable)
        return {};
    QStringList imported;
    if (store.exists()) {
        ReadingsStore readings(storePath);
        imported = readings.importedLogs();
    }
    return findLogsToImport(folder, imported, formats);
}

LogImportSummary importLogsInto(const QString& storePath, const LogImportPlan& plan,
                                DateOrder order, const std::function<void(int, int)>& progress) {
    ReadingsStore store(storePath);
    return importLogs(plan, order, store, progress);
}

} // namespace tivrel
