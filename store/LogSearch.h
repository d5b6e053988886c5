#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

// Which files of a folder are the program's CSV logs, and which of those the store lacks
// (findLogsToImport of store/LogImport.h, without the store, lives beside this).
namespace tivrel {

// True when the store knows the log by this name, or by the start name it had while its rows
// were imported.
bool storeHoldsLog(const QSet<QString>& imported, const QString& fileName);

} // namespace tivrel
