#pragma once

#include "store/StoredReading.h"

#include <QString>
#include <QStringList>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

// The readings store: `tivrel7-readings.sqlite`, written beside the CSV log whenever the log
// gets a row. Every reading is queued before it is written, so a store that cannot be written
// (a read-only or full folder, a locked or damaged file) loses nothing while the program runs:
// the rows wait and go in with the next reading or the next retry. A failing store never throws
// at its caller and never holds up the CSV log or the frame.
namespace tivrel {

inline constexpr const char* kReadingsStoreFileName = "tivrel7-readings.sqlite";

// The store after one of its steps, for the notices (as the CSV log's LogCondition).
struct StoreCondition {
    std::string failure;     // empty when the step went through
    QString where;           // the store's file
    std::size_t waiting = 0; // readings not in the store yet
    std::size_t dropped = 0; // readings that gave way to newer ones since none waited
};

// One CSV log file's rows as the import brings them in.
struct ImportedLog {
    QString fileName; // the log's file name without its folder: it marks the file imported
    std::vector<StoredReading> readings;
    int leftOut = 0; // rows that could not be read
};

class ReadingsStore {
public:
    // The store at `path`; the file is made (or opened) at the first write.
    explicit ReadingsStore(const QString& path);
    ~ReadingsStore();
    ReadingsStore(const ReadingsStore&) = delete;
    ReadingsStore& operator=(const ReadingsStore&) = delete;

    QString path() const;

    // Queues one reading and writes what waits, in order.
    StoreCondition add(const StoredReading& reading);
    // Writes what waits, if anything does.
    StoreCondition writePending();
    std::size_t waiting() const;

    // The import's side: whole files in one transaction each; an error (Polish) or empty.
    QString addImportedLog(const ImportedLog& log);
    // The CSV files already imported, by file name.
    QStringList importedLogs();

private:
    struct Private;
    std::unique_ptr<Private> d_;
};

} // namespace tivrel
