#include "widgets/ClickLabel.h"

#include "widgets/FocusMark.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace tivrel {

QPalette::ColorRole ClickLabel::lineColourRole() const {
    // The colours QLabel gives its document: the label's own text colour while it is enabled,
    // the palette's text colour of the disabled group otherwise.
    return isEnabled() && foregroundRole() != QPalette::Text ? foregroundRole() : QPalette::Text;
}

bool ClickLabel::lineHoldsLeading() const {
    return true;
}

bool ClickLabel::showsOnePlainLine() const {
    // The document keeps a margin in its own way: such a label stays with QLabel.
    return margin() == 0 && TextLabel::showsOnePlainLine();
}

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
    // A text document starts a line too wide for its label at the label's left, whatever the
    // alignment: QLabel draws that one.
    if (showsOnePlainLine() && !lineFits())
        QLabel::paintEvent(event);
    else
        TextLabel::paintEvent(event);
    if (hasFocus()) {
        QPainter painter(this);
        drawFocusMark(painter, rect());
    }
}

} // namespace tivrel
