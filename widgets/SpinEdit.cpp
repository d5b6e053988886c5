/*
 * The text in the line edit is the value: value() parses it on every call and falls back to
 * shown_, the last value setValue put on screen. setValue limits the number to the range, formats
 * it to the kind's decimals and reads that text back, so shown_ always equals what the field
 * displays. validate accepts any text and fixup changes nothing, so typing is never blocked.
 * Limiting happens only through setValue: on a step, on leaving the field, or in limitedValue.
 */
#include "widgets/SpinEdit.h"

#include "core/SpinText.h"

#include <QLineEdit>

namespace tivrel {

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
    // Written as a negated >= so that a NaN also gives the minimum.
    if (!(value >= minimum_))
        return minimum_;
    if (value > maximum_)
        return maximum_;
    return value;
}

void SpinEdit::setValue(double value) {
    const std::string shownText = formatSpinValue(limit(value), kind_ == Kind::TwoDecimals);
    // Read back from the formatted text so the rounding matches the display; an unreadable result
    // falls back to the minimum.
    shown_ = readSpinText(shownText).value_or(minimum_);
    const QString text = QString::fromStdString(shownText);
    // Setting the same text again would move the cursor; a matching text leaves the line edit
    // alone.
    if (lineEdit()->text() != text)
        lineEdit()->setText(text);
}

double SpinEdit::limitedValue() {
    // Writing the limited value back and then reading it again returns exactly what the field now
    // shows.
    setValue(value());
    return value();
}

QValidator::State SpinEdit::validate(QString&, int&) const {
    return QValidator::Acceptable;
}

void SpinEdit::fixup(QString&) const {}

void SpinEdit::stepBy(int steps) {
    // Steps from the parsed text, or from shown_ while the text is no number, and is limited at
    // the range's ends.
    setValue(value() + steps * step_);
    lineEdit()->selectAll();
}

QAbstractSpinBox::StepEnabled SpinEdit::stepEnabled() const {
    if (isReadOnly())
        return StepNone;
    StepEnabled enabled = StepNone;
    const double v = value();
    if (v < maximum_)
        enabled |= StepUpEnabled;
    if (v > minimum_)
        enabled |= StepDownEnabled;
    return enabled;
}

void SpinEdit::focusOutEvent(QFocusEvent* event) {
    QAbstractSpinBox::focusOutEvent(event);
    // Any text that is no number is replaced by shown_ here.
    setValue(value());
}

} // namespace tivrel
