#include "widgets/ClickLabel.h"

#include "widgets/FocusMark.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace tivrel {

void ClickLabel::mousePressEvent(QMouseEvent* event) {
    pressed_ = event->button() == Qt::LeftButton;
    QLabel::mousePressEvent(event);
}

void ClickLabel::mouseReleaseEvent(QMouseEvent* event) {
    const bool click = pressed_ && event->button() == Qt::LeftButton &&
                       rect().contains(event->position().toPoint());
    pressed_ = false;
    QLabel::mouseReleaseEvent(event);
    if (click)
        emit clicked();
}

void ClickLabel::keyPressEvent(QKeyEvent* event) {
    if (!isClickKey(*event)) {
        QLabel::keyPressEvent(event);
        return;
    }
    if (!event->isAutoRepeat() && isEnabled())
        emit clicked();
}

void ClickLabel::paintEvent(QPaintEvent* event) {
    QLabel::paintEvent(event);
    if (hasFocus()) {
        QPainter painter(this);
        drawFocusMark(painter, rect());
    }
}

} // namespace tivrel
