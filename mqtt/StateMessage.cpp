/*
 * Builds the JSON state payload from a frame's text lines. Each line is converted with strToFloat,
 * and anything unconvertible or non-finite becomes null. The alarm limits are derived from three
 * lines and rounded through floatToStr. The time carries its offset from UTC.
 */
#include "mqtt/StateMessage.h"

#include "core/AppError.h"
#include "core/NumberText.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

namespace tivrel {

namespace {

std::optional<double> number(const std::string& line) {
    try {
        const double value = strToFloat(line);
        // Infinities and NaN are refused, since a JSON number cannot hold them.
        if (std::isfinite(value))
            return value;
    } catch (const AppError&) {
    }
    return std::nullopt;
}

// The display step puts a point in place of line 0's comma.
std::optional<double> phNumber(std::string line) {
    if (line.size() > 1 && line[1] == '.')
        line[1] = ',';
    return number(line);
}

// Rounded as the display shows it (15 significant digits), so 6,5 - 0,1 is 6.4, not
// 6.3999999999999995.
std::optional<double> shownLimit(std::optional<double> limit) {
    if (!limit)
        return std::nullopt;
    // The round trip through text gives the number with the digits floatToStr writes.
    return number(floatToStr(*limit));
}

std::optional<bool> output(const std::string& line) {
    // Only the exact texts count; " 1" or "2" give null.
    if (line == "1")
        return true;
    if (line == "0")
        return false;
    return std::nullopt;
}

QJsonValue json(std::optional<double> value) {
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

QJsonValue json(std::optional<bool> value) {
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

} // namespace

QString isoTimeWithOffset(const QDateTime& at) {
    const int offset = at.offsetFromUtc();
    // The sign comes from the offset and the digits from its magnitude. Example: -5400 s gives 90
    // minutes, written "-01:30".
    const int minutes = std::abs(offset) / 60;
    return at.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + (offset < 0 ? u'-' : u'+') +
           QStringLiteral("%1:%2")
               .arg(minutes / 60, 2, 10, QLatin1Char('0'))
               .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

QByteArray stateMessage(const Frame& frame, const QDateTime& at) {
    const std::optional<double> minimum = number(frame[1]);
    const std::optional<double> maximum = number(frame[2]);
    const std::optional<double> margin = number(frame[5]);
    std::optional<double> low, high;
    // All three lines must be numbers. The margin is in hundredths: minimum 6.5 and margin 10 give
    // 6.5 - 0.1, shown as 6.4.
    if (minimum && maximum && margin) {
        low = shownLimit(*minimum - *margin / 100);
        high = shownLimit(*maximum + *margin / 100);
    }
    std::optional<double> ppm = number(frame[3]);
    std::optional<double> kh = number(frame[4]);
    // Only the exact text "0" in both lines nulls both; one zero alone stays 0.
    if (frame[3] == "0" && frame[4] == "0")
        ppm = kh = std::nullopt;

    QJsonObject state;
    state.insert(QStringLiteral("ph"), json(phNumber(frame[0])));
    state.insert(QStringLiteral("ph_min"), json(minimum));
    state.insert(QStringLiteral("ph_max"), json(maximum));
    state.insert(QStringLiteral("alarm_low"), json(low));
    state.insert(QStringLiteral("alarm_high"), json(high));
    state.insert(QStringLiteral("ppm"), json(ppm));
    state.insert(QStringLiteral("kh"), json(kh));
    state.insert(QStringLiteral("o2_on"), json(output(frame[6])));
    state.insert(QStringLiteral("co2_on"), json(output(frame[7])));
    state.insert(QStringLiteral("brightness"), json(number(frame[8])));
    state.insert(QStringLiteral("contrast"), json(number(frame[9])));
    state.insert(QStringLiteral("time"), isoTimeWithOffset(at));
    return QJsonDocument(state).toJson(QJsonDocument::Compact);
}

} // namespace tivrel
