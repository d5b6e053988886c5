#pragma once

#include "core/DateText.h"
#include "store/LogDate.h"
#include "store/LogFileReading.h"
#include "store/ReadingsStore.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

// Older CSV logs brought into the readings store, once, on demand. How to call it:
//
//     tivrel::ReadingsStore store(folder + "/" + tivrel::kReadingsStoreFileName);
//     const tivrel::LogImportPlan plan = tivrel::findLogsToImport(folder, store);
//     if (!plan.files.isEmpty()) {
//         // offer it; let the user pick the day-month order, showing
//         // tivrel::dateOrderText(plan.formats.shortDate, order) for both orders
//         const auto summary = tivrel::importLogs(plan, tivrel::DateOrder::AsFormat, store);
//         show(summary.text);
//     }
//
// Where the window keeps the formats it writes logs with (its desktop seam), pass them:
// findLogsToImport(folder, store.importedLogs(), formats). Call everything from the thread that
// uses the store (its database connection belongs to that thread); importLogs() takes about as
// long as the store needs to write the rows, and `progress` is the place to keep a window alive.
//
// Nothing here shows a message or throws: a file that cannot be read, is not a log, names a date
// that does not read in the chosen order or cannot be stored is counted and left out, and the
// summary says so once for all of them.
namespace tivrel {

// The logs of one folder that the store lacks.
struct LogImportPlan {
    QString folder;
    DateTimeFormats formats; // the dates in the names are read with formats.shortDate
    QStringList files;       // file names without the folder, in name order
    int notLogs = 0;         // ".csv" files that are none of the program's logs
    int alreadyImported = 0; // logs the store holds already
};

// What one file came to.
struct ImportedFile {
    QString fileName;
    int rows = 0;        // rows that went into the store
    int leftOut = 0;     // rows that could not be read
    int approximate = 0; // rows whose day was guessed (after a break longer than a day)
    QString problem;     // why the file was left out (Polish), empty when it went in
};

struct LogImportSummary {
    int filesImported = 0;
    int rows = 0;
    int rowsLeftOut = 0;
    int approximateRows = 0;
    int filesLeftOut = 0;    // logs not imported: date unreadable, file unreadable, store failed
    int notLogs = 0;         // files that turned out not to be logs
    int alreadyImported = 0; // in the store already (found so, or imported meanwhile)
    QString dateOrder;       // the day-month order used, in words (dateOrderText)
    QString storeError;      // the store's first refusal, empty when it refused nothing
    std::vector<ImportedFile> files; // every log of the plan, in its order
    QString text;                    // all of the above for the user, in Polish
};

// The ".csv" files of `folder` whose names are the program's log names and whose first line is
// the log's header, less those the store holds (by file name). A log found under both its start
// and its end name (renamed while being looked at) is taken once, by its end name; an end name
// whose start name is in the store counts as imported (its rows came in while it was written).
// The dates are read with the present LC_TIME's short date format.
LogImportPlan findLogsToImport(const QString& folder, ReadingsStore& store);
LogImportPlan findLogsToImport(const QString& folder, const QStringList& imported,
                               const DateTimeFormats& formats);

// Reads each planned log and adds it to the store, one file at a time. `progress`, when given,
// hears after each file how many of how many are done.
LogImportSummary importLogs(const LogImportPlan& plan, DateOrder order, ReadingsStore& store,
                            const std::function<void(int done, int total)>& progress = {});

} // namespace tivrel
