#pragma once

#include "core/DateText.h"
#include "core/log/CsvLog.h"
#include "tests/support/DeviceFrame.h"

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <string>

namespace tivrel::test {

// Local time as a Polish user lives it, with both daylight-saving changes (2026: 29 March
// 02:00 -> 03:00, 25 October 03:00 -> 02:00). Set before any local time is read.
void useWarsawTime();

// A moment given as UTC text ("2026-10-25T00:59:30Z").
qint64 utcOf(const char* isoUtc);

// A CSV log written by the program's own log step into a folder, with the box ticked, on a
// clock the test moves: each frame() is a valid frame handled at that moment.
class ProgramLog {
public:
    ProgramLog(QString folder, DateTimeFormats formats);

    void frame(qint64 utcSeconds, const DeviceFrame& frame = {});
    // Unticks the box: the log gets its end name.
    void finish(qint64 utcSeconds);
    // The log's file name without the folder: the start name until finish(), the end name after.
    QString fileName() const;
    // Bytes added at the file's end by hand (what the log itself would never write).
    void appendBytes(const std::string& bytes) const;

private:
    LogState state();

    class FolderFiles;
    QString folder_;
    DateTimeFormats formats_;
    qint64 clock_ = 0;
    std::string fileName_;
    bool closed_ = true;
    std::int32_t rowCount_ = 1;
    LogBacklog backlog_;
    std::string lastFrameMinute_;
};

} // namespace tivrel::test
