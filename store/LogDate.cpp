#include "store/LogDate.h"

#include "core/DateText.h"
#include "core/log/LogNames.h"

#include <algorithm>
#include <ctime>
#include <vector>

namespace tivrel {

namespace {

// One piece of a date format: plain text, or one conversion (its letter; flags, widths and the
// E and O modifiers change nothing about how the log wrote the digits).
struct Piece {
    char conversion = '\0'; // '\0' for plain text
    std::string text;       // the plain text, or the conversion as written
};

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// "%D" and "%F" stand for other conversions, as the log's date text expands them.
std::string_view expansionOf(char conversion) {
    switch (conversion) {
    case 'D':
        return "%m/%d/%y";
    case 'F':
        return "%Y-%m-%d";
    default:
        return {};
    }
}

void splitFormat(std::string_view format, std::vector<Piece>& pieces, int depth = 0) {
    auto addText = [&pieces](std::string_view text) {
        if (pieces.empty() || pieces.back().conversion != '\0')
            pieces.push_back(Piece{});
        pieces.back().text += text;
    };
    std::size_t i = 0;
    while (i < format.size()) {
        if (format[i] != '%') {
            addText(format.substr(i++, 1));
            continue;
        }
        const std::size_t start = i++;
        while (i < format.size() && std::string_view("-_0^#").find(format[i]) != std::string::npos)
            ++i;
        while (i < format.size() && isDigit(format[i]))
            ++i;
        while (i < format.size() && (format[i] == 'E' || format[i] == 'O'))
            ++i;
        if (i >= format.size()) {
            addText(format.substr(start));
            break;
        }
        const char conversion = format[i++];
        const std::string_view expansion = expansionOf(conversion);
        if (!expansion.empty() && depth < 2)
            splitFormat(expansion, pieces, depth + 1);
        else if (conversion == '%')
            addText("%");
        else if (conversion == 'n')
            addText("\n");
        else if (conversion == 't')
            addText("\t");
        else
            pieces.push_back(Piece{conversion, std::string(format.substr(start, i - start))});
    }
}

std::vector<Piece> piecesOf(const std::string& format, DateOrder order) {
    std::vector<Piece> pieces;
    splitFormat(format, pieces);
    auto has = [&pieces](std::string_view conversions) {
        return std::any_of(pieces.begin(), pieces.end(), [conversions](const Piece& piece) {
            return piece.conversion != '\0' &&
                   conversions.find(piece.conversion) != std::string_view::npos;
        });
    };
    // A month written as a name, or a format without a day, leaves nothing to swap.
    if (order == DateOrder::DayMonthSwap && has("de") && has("m")) {
        for (Piece& piece : pieces) {
            const char swapped = piece.conversion == 'm'                              ? 'd'
                                 : piece.conversion == 'd' || piece.conversion == 'e' ? 'm'
                                                                                      : '\0';
            if (swapped != '\0') {
                piece.conversion = swapped;
                piece.text.back() = swapped;
            }
        }
    }
    return pieces;
}

// The names a conversion writes in the present LC_TIME, as they stand in a file name.
std::vector<std::string> namesOf(char conversion) {
    std::vector<std::string> names;
    const bool months = conversion == 'b' || conversion == 'B' || conversion == 'h';
    for (int n = 0; n < (months ? 12 : 7); ++n) {
        std::tm time{};
        time.tm_year = 126;
        time.tm_mday = 1;
        (months ? time.tm_mon : time.tm_wday) = n;
        names.push_back(fileNameSafe(formatDateTime(std::string("%") + conversion, time)));
    }
    return names;
}

// GCC 12 takes the optional fields read in date() for possibly uninitialised when it inlines
// the reader into an optimised build (GCC bug 80635, a false -Wmaybe-uninitialized).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
class DateReader {
public:
    explicit DateReader(std::string_view text) : text_(text) {}

    bool read(const Piece& piece) {
        switch (piece.conversion) {
        case '\0':
            return readText(fileNameSafe(piece.text));
        case 'd':
        case 'e':
            return readNumber(2, day_);
        case 'm':
            return readNumber(2, month_);
        case 'y':
            return readNumber(2, yearInCentury_);
        case 'Y':
            return readNumber(4, year_);
        case 'C':
            return readNumber(2, century_);
        case 'b':
        case 'B':
        case 'h':
            return readName(namesOf(piece.conversion), month_, 1);
        case 'a':
        case 'A': {
            std::optional<int> weekday; // names no day of its own: only read past
            return readName(namesOf(piece.conversion), weekday, 0);
        }
        default:
            return false; // nothing a short date format writes
        }
    }

    std::optional<QDate> date() const {
        if (pos_ != text_.size() || !day_ || !month_)
            return std::nullopt;
        int year = 0;
        if (year_)
            year = *year_;
        else if (yearInCentury_ && century_)
            year = *century_ * 100 + *yearInCentury_;
        else if (yearInCentury_)
            year = *yearInCentury_ + (*yearInCentury_ < 69 ? 2000 : 1900);
        else
            return std::nullopt;
        const QDate date(year, *month_, *day_);
        return date.isValid() ? std::optional(date) : std::nullopt;
    }

private:
    bool readText(const std::string& expected) {
        if (text_.substr(pos_).substr(0, expected.size()) != expected)
            return false;
        pos_ += expected.size();
        return true;
    }

    // Padded with zeros or blanks, or not at all ("%-d"), as the log may have written it.
    bool readNumber(std::size_t maxDigits, std::optional<int>& into) {
        if (into)
            return false; // a format naming the day twice is none the log could read back
        while (pos_ < text_.size() && text_[pos_] == ' ')
            ++pos_;
        int value = 0;
        std::size_t digits = 0;
        while (digits < maxDigits && pos_ < text_.size() && isDigit(text_[pos_])) {
            value = value * 10 + (text_[pos_++] - '0');
            ++digits;
        }
        if (digits == 0)
            return false;
        into = value;
        return true;
    }

    // The longest name that stands here, so that "Mar" does not end a reading of "March".
    bool readName(const std::vector<std::string>& names, std::optional<int>& into, int first) {
        std::size_t best = names.size();
        for (std::size_t n = 0; n < names.size(); ++n)
            if (!names[n].empty() && text_.substr(pos_).starts_with(names[n]) &&
                (best == names.size() || names[n].size() > names[best].size()))
                best = n;
        if (best == names.size())
            return false;
        pos_ += names[best].size();
        into = static_cast<int>(best) + first;
        return true;
    }

    std::string_view text_;
    std::size_t pos_ = 0;
    std::optional<int> day_, month_, year_, yearInCentury_, century_;
};
#pragma GCC diagnostic pop

QString wordFor(const Piece& piece) {
    switch (piece.conversion) {
    case '\0':
        return QString::fromLocal8Bit(piece.text);
    case 'd':
    case 'e':
        return QString::fromUtf8("dzień");
    case 'm':
        return QString::fromUtf8("miesiąc");
    case 'b':
    case 'B':
    case 'h':
        return QString::fromUtf8("nazwa miesiąca");
    case 'y':
    case 'Y':
        return QString::fromUtf8("rok");
    case 'C':
        return QString::fromUtf8("wiek");
    case 'a':
    case 'A':
        return QString::fromUtf8("dzień tygodnia");
    default:
        return QString::fromLocal8Bit(piece.text);
    }
}

} // namespace

std::string dateFormatInOrder(const std::string& format, DateOrder order) {
    if (order == DateOrder::AsFormat)
        return format;
    std::string text;
    for (const Piece& piece : piecesOf(format, order)) {
        if (piece.conversion != '\0') {
            text += piece.text;
            continue;
        }
        for (const char c : piece.text)
            text += c == '%' ? std::string("%%") : std::string(1, c);
    }
    return text;
}

std::optional<QDate> readLogDate(std::string_view nameDate, const std::string& format,
                                 DateOrder order) {
    DateReader reader(nameDate);
    for (const Piece& piece : piecesOf(format, order))
        if (!reader.read(piece))
            return std::nullopt;
    return reader.date();
}

QString dateOrderText(const std::string& format, DateOrder order) {
    QString words;
    for (const Piece& piece : piecesOf(format, order))
        words += wordFor(piece);
    return words + " (" + QString::fromLocal8Bit(dateFormatInOrder(format, order)) + ")";
}

} // namespace tivrel
