#include "core/SpinText.h"

#include "core/AppError.h"
#include "core/NumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace tivrel {

namespace {

// Rounds a positive decimal text "ddd.ffffff" to two decimals, a half going up.
std::string roundTextToHundredths(const std::string& text) {
    const auto point = text.find('.');
    std::string whole = text.substr(0, point);
    std::string frac = point == std::string::npos ? "" : text.substr(point + 1);
    frac.resize(std::max<std::size_t>(frac.size(), 3), '0');
    const bool up = frac[2] >= '5';
    std::string digits = whole + frac.substr(0, 2);
    if (up) {
        int i = static_cast<int>(digits.size()) - 1;
        while (i >= 0 && digits[static_cast<std::size_t>(i)] == '9')
            digits[static_cast<std::size_t>(i--)] = '0';
        if (i < 0)
            digits.insert(digits.begin(), '1');
        else
            ++digits[static_cast<std::size_t>(i)];
    }
    return digits.substr(0, digits.size() - 2) + "," + digits.substr(digits.size() - 2);
}

} // namespace

std::string formatSpinValue(double value, bool twoDecimals) {
    if (!std::isfinite(value))
        value = 0;
    if (!twoDecimals)
        return intToStr(static_cast<std::int64_t>(std::nearbyint(value)));
    // Twelve decimals keep the digits the user meant (1,005 is 1,00499999... in binary) while
    // dropping the binary noise that lies far beyond them.
    char buf[128];
    const auto res =
        std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::fixed, 12);
    std::string text = roundTextToHundredths(std::string(buf, res.ptr));
    if (value < 0 && text != "0,00")
        text.insert(text.begin(), '-');
    return text;
}

std::optional<double> readSpinText(std::string_view text) {
    std::string withComma(text);
    std::replace(withComma.begin(), withComma.end(), '.', ',');
    try {
        return strToFloat(withComma);
    } catch (const ConvertError&) {
        return std::nullopt;
    }
}

} // namespace tivrel
