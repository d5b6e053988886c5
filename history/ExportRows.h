#pragma once

#include "store/StoredReading.h"

#include <QString>
#include <string>
#include <vector>

// The rows in view as one CSV file: the program's own log rows, each with its date and time in
// front, so that a spreadsheet can sort and chart them without knowing which file a row came
// from. "Data i czas" is the row's local time with its offset from UTC, in ISO 8601
// (2026-12-13T05:03:00+01:00); the rest is the log's row as the device sent its lines.
namespace tivrel {

std::string exportHeader();
std::string exportRow(const StoredReading& reading);

// Writes the header and the rows, each line ended as the log's are; false with `error` set.
bool writeExportCsv(const QString& path, const std::vector<StoredReading>& readings,
                    QString* error);

} // namespace tivrel
