/*
 * A spin box whose text is the only store of its value. value reads the line edit each time and
 * falls back to shown_, the last value setValue displayed, when the text is no number. setValue
 * clamps into minimum_ to maximum_, formats the value with a comma as a whole number or with two
 * decimals, and rewrites the text only when it differs. validate accepts any typing; correction
 * waits for focus out, limitedValue or a step. formatSpinValue and readSpinText convert between a
 * double and this text.
 */
#include "platform/SpinEdit.h"

#include "platform/AppError.h"
#include "platform/NumberText.h"

#include <QLineEdit>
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
    // Padding guarantees a third decimal to decide the rounding. Example: "5" becomes "500",
    // written "5,00".
    frac.resize(std::max<std::size_t>(frac.size(), 3), '0');
    const bool up = frac[2] >= '5';
    std::string digits = whole + frac.substr(0, 2);
    // The carry runs through the nines. Example: "9.995" gives digits "999", all turn to "0" and a
    // "1" is prefixed, so "1000" becomes "10,00".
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
    // A negative value that rounds to zero is written without its sign, so -0.001 gives "0,00".
    if (value < 0 && text != "0,00")
        text.insert(text.begin(), '-');
    return text;
}

std::optional<double> readSpinText(std::string_view text) {
    std::string withComma(text);
    // A point and a comma are both accepted as the decimal sign.
    std::replace(withComma.begin(), withComma.end(), '.', ',');
    try {
        return strToFloat(withComma);
    } catch (const ConvertError&) {
        return std::nullopt;
    }
}

SpinEdit::SpinEdit(Kind kind, double minimum, double maximum, double step, double start,
                   QWidget* parent)
    : QAbstractSpinBox(parent), kind_(kind), minimum_(minimum), maximum_(maximum), step_(step) {
    setAccelerated(false);
    setKeyboardTracking(false);
    setValue(start);
}

double SpinEdit::value() const {
    return readSpinText(lineEdit()->text().toStdString()).value_or(shown_);
}

bool SpinEdit::holdsNumber() const {
    return readSpinText(lineEdit()->text().toStdString()).has_value();
}

double SpinEdit::limit(double value) const {
    // Written as a negated comparison so that NaN also falls to minimum_.
    if (!(value >= minimum_))
        return minimum_;
    if (value > maximum_)
        return maximum_;
    return value;
}

void SpinEdit::setValue(double value) {
    const std::string shownText = formatSpinValue(limit(value), kind_ == Kind::TwoDecimals);
    // shown_ is read back from the text, so it is exactly the rounded value on display, not the
    // argument.
    shown_ = readSpinText(shownText).value_or(minimum_);
    const QString text = QString::fromStdString(shownText);
    // Unchanged text is not set again, which leaves the cursor and selection alone.
    if (lineEdit()->text() != text)
        lineEdit()->setText(text);
}

double SpinEdit::limitedValue() {
    // Clamps and reformats whatever was typed, then returns the value read back from the new text.
    setValue(value());
    return value();
}

QValidator::State SpinEdit::validate(QString&, int&) const {
    // Any text is accepted while typing; value falls back to shown_ until the text is a number
    // again.
    return QValidator::Acceptable;
}

void SpinEdit::fixup(QString&) const {}

void SpinEdit::stepBy(int steps) {
    // Steps from the typed value, not from shown_, and the result is clamped by setValue.
    setValue(value() + steps * step_);
    lineEdit()->selectAll();
}

QAbstractSpinBox::StepEnabled SpinEdit::stepEnabled() const {
    if (isReadOnly())
        return StepNone;
    StepEnabled enabled = StepNone;
    // The step buttons follow the typed text, so typing the maximum disables stepping up at once.
    const double v = value();
    if (v < maximum_)
        enabled |= StepUpEnabled;
    if (v > minimum_)
        enabled |= StepDownEnabled;
    return enabled;
}

void SpinEdit::focusOutEvent(QFocusEvent* event) {
    QAbstractSpinBox::focusOutEvent(event);
    // Leaving the field clamps and reformats what was typed.
    setValue(value());
}

} // namespace tivrel
