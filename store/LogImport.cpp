/*
 * Runs an import plan: each planned file is checked against the names the store holds, read whole,
 * parsed by readLogFile and added to the store, and its outcome goes both into one ImportedFile
 * and into the summary's counts. The counts start from the plan's own notLogs and alreadyImported,
 * so they cover the whole folder; the summary text is built once at the end from everything
 * gathered.
 */
#include "store/LogImport.h"

#include "core/LocaleFormats.h"
#include "store/LogFileName.h"
#include "store/LogImportText.h"
#include "store/LogSearch.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace tivrel {

// Uses the store's imported names and the present locale's date and time formats.
LogImportPlan findLogsToImport(const QString& folder, ReadingsStore& store) {
    return findLogsToImport(folder, store.importedLogs(), localeDateTimeFormats());
}

LogImportSummary importLogs(const LogImportPlan& plan, DateOrder order, ReadingsStore& store,
                            const std::function<void(int done, int total)>& progress) {
    LogImportSummary summary;
    summary.dateOrder = dateOrderText(plan.formats.shortDate, order);
    summary.notLogs = plan.notLogs;
    summary.alreadyImported = plan.alreadyImported;
    const QStringList imported = store.importedLogs();
    // The set is taken from the store now, after planning, so a log the store gained since the
    // plan was made is caught by storeHoldsLog below.
    const QSet<QString> known(imported.begin(), imported.end());
    const QDir dir(plan.folder);
    int done = 0;
    for (const QString& fileName : plan.files) {
        ImportedFile file;
        file.fileName = fileName;
        if (storeHoldsLog(known, fileName)) {
            ++summary.alreadyImported;
            file.problem = alreadyImportedProblem();
        } else {
            QFile source(dir.filePath(fileName));
            // A folder or other non-file under that name is refused before open is tried; either
            // failure counts the file as left out.
            if (!QFileInfo(source).isFile() || !source.open(QIODevice::ReadOnly)) {
                ++summary.filesLeftOut;
                file.problem = unreadableFileProblem(source.errorString());
            } else {
                LogFileReading reading =
                    readLogFile(source.readAll(), fileName, plan.formats.shortDate, order);
                source.close();
                const std::optional<LogFileName> parts =
                    splitLogFileName(QFile::encodeName(fileName).toStdString());
                // The name is split again only to tell a log still being written, which has no end
                // date, from a finished one.
                const bool stillWritten = parts && !parts->endDate;
                if (reading.outcome == LogFileOutcome::NotALog) {
                    ++summary.notLogs;
                    file.problem = notALogProblem();
                } else if (reading.outcome == LogFileOutcome::DateUnreadable) {
                    ++summary.filesLeftOut;
                    file.problem = unreadableDateProblem(summary.dateOrder);
                } else if (reading.log.readings.empty() && stillWritten) {
                    // Marked imported now, it would never be looked at again.
                    ++summary.filesLeftOut;
                    file.problem = noRowYetProblem();
                } else if (const QString error = store.addImportedLog(reading.log);
                           !error.isEmpty()) {
                    ++summary.filesLeftOut;
                    // Only the store's first refusal goes into storeError; each file still keeps
                    // its own.
                    if (summary.storeError.isEmpty())
                        summary.storeError = error;
                    file.problem = error;
                } else {
                    file.rows = static_cast<int>(reading.log.readings.size());
                    file.leftOut = reading.log.leftOut;
                    file.approximate = reading.approximate;
                    ++summary.filesImported;
                    summary.rows += file.rows;
                    summary.rowsLeftOut += file.leftOut;
                    summary.approximateRows += file.approximate;
                }
            }
        }
        summary.files.push_back(file);
        // done counts every planned file, skipped or not, so it ends equal to total.
        if (progress)
            progress(++done, static_cast<int>(plan.files.size()));
    }
    summary.text = logImportSummaryText(summary);
    return summary;
}

} // namespace tivrel
