#pragma once

#include "store/LogImport.h"

#include <QString>
#include <functional>

// The older CSV logs beside a store that the store lacks, and their import into it.
namespace tivrel {

// The logs in the store's folder not imported yet; none when the store cannot be written.
LogImportPlan logsToImport(const QString& storePath, const DateTimeFormats& formats);

LogImportSummary importLogsInto(const QString& storePath, const LogImportPlan& plan,
                                DateOrder order, const std::function<void(int, int)>& progress);

} // namespace tivrel
