#pragma once

#include "store/LogDate.h"
#include "store/ReadingsStore.h"

#include <QByteArray>
#include <QString>
#include <string>

// One CSV log file's bytes read back into readings with exact times.
namespace tivrel {

// The log's header line with its CR LF: the first bytes of every log file.
const QByteArray& logHeaderLine();

// One file, read: what goes into the store, or why it cannot.
enum class LogFileOutcome { Read, NotALog, DateUnreadable };
struct LogFileReading {
    LogFileOutcome outcome = LogFileOutcome::NotALog;
    ImportedLog log;     // fileName always; readings and leftOut when Read
    int approximate = 0; // readings marked approximate
};

// The import of one file's bytes, without the file system: `fileName` is the name without its
// folder, its date read with `dateFormat` in `order`. Rows are read up to the last one that ends
// with CR LF (a log still being written ends in half a row); every row that cannot be read is
// counted in leftOut. Each row is on the day of the row before, or the next day when its clock
// time is more than two hours earlier (a daylight-saving change puts it back by one). When the
// end name's moment lies whole days past the last row, the rows after the longest break are
// moved forward by those days and marked approximate: the device was unplugged for them.
LogFileReading readLogFile(const QByteArray& bytes, const QString& fileName,
                           const std::string& dateFormat, DateOrder order);

} // namespace tivrel
