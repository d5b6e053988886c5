#pragma once

#include "core/SpinText.h"

#include <QAbstractSpinBox>
#include <optional>
#include <string>
#include <string_view>

namespace tivrel {

// A number field with up and down buttons that the user may type anything into. Reading the
// value parses the text as it stands; setting a value limits it to the range and shows it.
// Leaving the field limits and re-shows what was typed, and a text that is no number gives way
// to the last value shown: a slip of the finger must never become the range's minimum.
class SpinEdit : public QAbstractSpinBox {
    Q_OBJECT
public:
    enum class Kind { WholeNumber, TwoDecimals };

    SpinEdit(Kind kind, double minimum, double maximum, double step, double start,
             QWidget* parent = nullptr);

    // The typed number, or the last value shown while the text is no number.
    double value() const;
    // False while the text is no number: what the field holds then cannot be sent or saved.
    bool holdsNumber() const;
    void setValue(double value);
    // The value limited to the range and rounded to the field's decimals; the field then shows
    // it. What the device and the settings files get is always a value the field can hold.
    double limitedValue();

    double minimum() const { return minimum_; }
    double maximum() const { return maximum_; }
    Kind kind() const { return kind_; }

    QValidator::State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;
    void stepBy(int steps) override;

protected:
    StepEnabled stepEnabled() const override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    double limit(double value) const;

    Kind kind_;
    double minimum_;
    double maximum_;
    double step_;
    double shown_ = 0; // the last value the field showed
};

} // namespace tivrel
