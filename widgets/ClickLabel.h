#pragma once

#include <QLabel>

namespace tivrel {

// A label or picture that runs a handler when clicked: pressed and released over it with the
// left button, like a button but without a button's look. Given the focus (its owner decides
// whether it takes it), Space or Enter clicks it, and a dotted frame shows where the focus is.
class ClickLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool pressed_ = false;
};

} // namespace tivrel
