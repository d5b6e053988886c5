#pragma once

#include "widgets/TextLabel.h"

namespace tivrel {

// A label or picture that runs a handler when clicked: pressed and released over it with the
// left button, like a button but without a button's look. Given the focus (its owner decides
// whether it takes it), Space or Enter clicks it, and a dotted frame shows where the focus is.
//
// A QLabel that can take the focus lays its text out through a rich-text document, at every
// change of the text and three times more for each question about its size: for the clock's
// seconds that was much of what a tick cost. A single line of plain text is sized and drawn
// as a TextLabel, in the colours that document would give it.
class ClickLabel : public TextLabel {
    Q_OBJECT
public:
    using TextLabel::TextLabel;

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    QPalette::ColorRole lineColourRole() const override;
    bool lineHoldsLeading() const override;
    bool showsOnePlainLine() const override;

private:
    bool pressed_ = false;
};

} // namespace tivrel
