#pragma once

#include "core/link/Frame.h"
#include "store/StoredReading.h"

#include <QDateTime>
#include <QString>
#include <ctime>

namespace tivrel {

// The stored reading of a frame handled at `moment` (local time, to the second): lines 0 to 5
// as numbers (a decimal comma or point; anything that is not a number, such as "--", is none),
// lines 6 and 7 "1" on, "0" off, anything else unknown. The moment is kept as UTC seconds with
// the local offset in force then, so the repeated hour of a daylight-saving change keeps two
// distinct readings. Values are kept as the frame and the CSV row hold them (the alarm margin
// in hundredths of pH).
StoredReading frameReading(const Frame& frame, const QDateTime& moment, const QString& device);

// The CSV log's file name without its folder, as the store names the log a reading is in. A log's
// name never holds "/" or "\" (its date part is made file-name safe), so either ends the folder.
QString logFileNameOnly(const std::string& path);

// The moment a local broken-down time (as localtime gives it, its daylight-saving flag set)
// stands for: in the repeated hour of an autumn change the flag tells the two apart.
QDateTime localMoment(const std::tm& time);

} // namespace tivrel
