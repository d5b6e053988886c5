/*
 * Leaves the window's close-time file steps to an exit handler for the case where the close never
 * runs. Each new record arms itself as the one the handler uses; at exit the handler takes the
 * armed record and clears it in one step, so finishNow runs for it only once.
 */
#include "app/ExitRecord.h"

#include "app/AppTexts.h"
#include "core/TextFile.h"
#include "core/log/LogNames.h"

#include <atomic>
#include <cstdlib>
#include <ctime>
#include <mutex>

namespace tivrel {

namespace {

std::atomic<ExitRecord*> armedRecord{nullptr};

extern "C" void finishArmedRecord() {
    if (ExitRecord* record = armedRecord.exchange(nullptr))
        record->finishNow();
}

} // namespace

ExitRecord::ExitRecord(const std::string& logFileName, const bool& logClosed,
                       DateTimeFormats formats)
    : logFileName_(logFileName), logClosed_(logClosed), formats_(std::move(formats)) {
    static std::once_flag registered;
    // Registered once per process however many records are made, so exit runs the handler only
    // once.
    std::call_once(registered, [] { std::atexit(finishArmedRecord); });
    armedRecord.store(this);
}

ExitRecord::~ExitRecord() {
    ExitRecord* self = this;
    // Disarms only when this record is still the armed one, leaving a newer record armed.
    armedRecord.compare_exchange_strong(self, nullptr);
}

void ExitRecord::finishNow() noexcept {
    try {
        if (!stateLines_.empty())
            writeTextLines(joinPath(currentDirectory(), kStateFileName), stateLines_);
    } catch (...) {
    }
    // A separate try, so a failed state file still lets the log get its end name.
    try {
        if (logClosed_ || logFileName_.empty() || !fileExists(logFileName_))
            return;
        const std::time_t now = std::time(nullptr);
        std::tm end{};
        // localtime_r fills this local tm rather than a shared static one.
        localtime_r(&now, &end);
        const std::string endName =
            logEndName(logFileName_, shortDateText(end, formats_),
                       timeText("hhnnss", end, timeSeparator(formats_.longTime)));
        renameTextFile(logFileName_, endName);
    } catch (...) {
    }
}

} // namespace tivrel
