/*
 * Turns one frame into a stored reading, each line read on its own so one bad line spoils no
 * other, and offers two helpers: the moment a broken-down local time stands for, and a path's bare
 * file name.
 */
#include "store/FrameReading.h"

#include "core/AppError.h"
#include "core/NumberText.h"

#include <QFile>
#include <optional>
#include <string>

namespace tivrel {

namespace {

std::optional<double> numberOf(std::string line) {
    // The display step turns line 0's comma into a point; either means the same value.
    for (char& c : line)
        if (c == '.')
            c = ',';
    // An empty or blank line is no reading, not a zero.
    if (line.find_first_not_of(' ') == std::string::npos)
        return std::nullopt;
    try {
        // strToFloat sees only commas, so "7.25" and "7,25" give one value; an AppError, as for
        // "--", makes no reading.
        return strToFloat(line);
    } catch (const AppError&) {
        return std::nullopt;
    }
}

std::optional<bool> outputOf(const std::string& line) {
    if (line == "1")
        return true;
    if (line == "0")
        return false;
    return std::nullopt;
}

} // namespace

StoredReading frameReading(const Frame& frame, const QDateTime& moment, const QString& device) {
    StoredReading reading;
    reading.utcSeconds = moment.toSecsSinceEpoch();
    reading.offsetSeconds = moment.offsetFromUtc();
    reading.device = device;
    reading.ph = numberOf(frame[0]);
    reading.phMin = numberOf(frame[1]);
    reading.phMax = numberOf(frame[2]);
    reading.ppm = numberOf(frame[3]);
    reading.kh = numberOf(frame[4]);
    reading.alarm = numberOf(frame[5]);
    reading.o2 = outputOf(frame[6]);
    reading.co2 = outputOf(frame[7]);
    return reading;
}

QDateTime localMoment(const std::tm& time) {
    // mktime takes a non-const pointer and may normalise the fields it is given, so it works on a
    // copy.
    std::tm copy = time;
    return QDateTime::fromSecsSinceEpoch(static_cast<qint64>(std::mktime(&copy)));
}

QString logFileNameOnly(const std::string& path) {
    // With no separator find_last_of gives npos, and npos + 1 wraps to 0, so a bare name is kept
    // whole.
    return QFile::decodeName(QByteArray::fromStdString(path.substr(path.find_last_of("/\\") + 1)));
}

} // namespace tivrel
