#pragma once

#include <QLabel>

namespace tivrel {

// A label or picture that runs a handler when clicked: pressed and released over it with the
// left button, like a button but without a button's look. Given the focus (its owner decides
// whether it takes it), Space or Enter clicks it, and a dotted frame shows where the focus is.
//
// A QLabel that can take the focus lays its text out through a rich-text document, at every
// change of the text and three times more for each question about its size: for the clock's
// seconds that was much of what a tick cost. A single line of plain text is sized and drawn
// here as QLabel sizes it and its text document draws it, at a fraction of the cost; wrapped text
// and pictures stay with QLabel.
class ClickLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool showsOnePlainLine() const;
    void drawPlainLine();

    bool pressed_ = false;
};

} // namespace tivrel
