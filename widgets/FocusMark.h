#pragma once

#include <QKeyEvent>
#include <QPainter>
#include <QRect>

namespace tivrel {

// Space, Enter and the keypad's Enter: the keys that click a focused control.
inline bool isClickKey(const QKeyEvent& event) {
    const int key = event.key();
    return (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) &&
           (event.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

// The dotted frame a focused picture control shows, inside its edge, so that a keyboard user
// sees where Space or Enter would act. Drawn in both black and white dots, it stays visible
// on any picture.
inline void drawFocusMark(QPainter& painter, const QRect& area) {
    const QRect frame = area.adjusted(0, 0, -1, -1);
    painter.save();
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::white, 1, Qt::SolidLine));
    painter.drawRect(frame);
    painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
    painter.drawRect(frame);
    painter.restore();
}

} // namespace tivrel
