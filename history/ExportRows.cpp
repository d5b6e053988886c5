/*
 * Turns stored readings into CSV text. Each row is the reading's local time in ISO 8601, then the
 * log's own row, which formatLogRow builds from a Frame filled as the device writes its lines.
 * writeExportCsv writes the header and rows through QSaveFile in chunks, then commits.
 */
#include "history/ExportRows.h"

#include "core/link/Frame.h"
#include "core/log/LogRow.h"

#include <QDateTime>
#include <QSaveFile>
#include <cmath>
#include <optional>

namespace tivrel {

namespace {

constexpr const char* kLineEnd = "\r\n";

// A value as the device writes its line: the pH lines with two decimals and a comma, the rest
// as whole numbers where they are whole.
std::string lineText(const std::optional<double>& value, bool phLine) {
    if (!value)
        return {};
    if (phLine)
        return QString::number(*value, 'f', 2).replace(u'.', u',').toStdString();
    // A whole value is written without decimals, so 400.0 gives "400". Any other value uses up to
    // ten significant digits with a comma, so 7.5 gives "7,5".
    if (std::floor(*value) == *value)
        return QString::number(static_cast<qint64>(*value)).toStdString();
    return QString::number(*value, 'g', 10).replace(u'.', u',').toStdString();
}

std::string outputLine(const std::optional<bool>& on) {
    if (!on)
        return {};
    return *on ? "1" : "0";
}

} // namespace

std::string exportHeader() {
    return std::string("Data i czas;") + kLogHeader;
}

std::string exportRow(const StoredReading& reading) {
    // The reading's own offset is used, not this machine's zone, so the time is the one the row
    // was recorded with.
    const QDateTime local =
        QDateTime::fromSecsSinceEpoch(reading.utcSeconds, Qt::OffsetFromUTC, reading.offsetSeconds);
    // Value-initialised, so the frame lines left unset here stay empty.
    Frame frame{};
    frame[0] = lineText(reading.ph, true);
    frame[1] = lineText(reading.phMin, true);
    frame[2] = lineText(reading.phMax, true);
    frame[3] = lineText(reading.ppm, false);
    frame[4] = lineText(reading.kh, false);
    frame[5] = lineText(reading.alarm, false);
    frame[6] = outputLine(reading.o2);
    frame[7] = outputLine(reading.co2);
    return local.toString(Qt::ISODate).toStdString() + ';' +
           formatLogRow(local.toString(QStringLiteral("HH:mm")).toStdString(), frame);
}

bool writeExportCsv(const QString& path, const std::vector<StoredReading>& readings,
                    QString* error) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    std::string text = exportHeader() + kLineEnd;
    for (const StoredReading& reading : readings) {
        text += exportRow(reading);
        text += kLineEnd;
        // Flushed at 1 MiB so a large export never holds the whole file in memory.
        if (text.size() >= (1 << 20)) {
            file.write(text.data(), static_cast<qint64>(text.size()));
            text.clear();
        }
    }
    file.write(text.data(), static_cast<qint64>(text.size()));
    // QSaveFile replaces the target only on a successful commit, so a failed export leaves any
    // earlier file as it was.
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace tivrel
