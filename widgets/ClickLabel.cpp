#include "widgets/ClickLabel.h"

#include "widgets/FocusMark.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOption>
#include <QTextDocument>

namespace tivrel {

bool ClickLabel::showsOnePlainLine() const {
    if (!pixmap().isNull() || wordWrap())
        return false;
    return textFormat() == Qt::PlainText ||
           (textFormat() == Qt::AutoText && !Qt::mightBeRichText(text()));
}

QSize ClickLabel::sizeHint() const {
    if (!showsOnePlainLine())
        return QLabel::sizeHint();
    ensurePolished();
    // The text's own extent, as QLabel measures a line: centring left out, so that no half pixel
    // is rounded either way.
    const int flags = alignment() & ~(Qt::AlignVCenter | Qt::AlignHCenter);
    const QMargins margins = contentsMargins();
    const int around = 2 * margin();
    const int width = around + margins.left() + margins.right();
    const int height = around + margins.top() + margins.bottom();
    const QRect line = fontMetrics().boundingRect(0, 0, 2000 - width, 2000, flags, text());
    return QSize(line.width() + width, line.height() + height).expandedTo(minimumSize());
}

QSize ClickLabel::minimumSizeHint() const {
    // A line that does not wrap is as wide as its text at the least.
    return showsOnePlainLine() ? sizeHint() : QLabel::minimumSizeHint();
}

void ClickLabel::drawPlainLine() {
    QStyleOption option;
    option.initFrom(this);
    // The colours QLabel gives its document: the label's own text colour while it is enabled,
    // the palette's text colour of the disabled group otherwise.
    const QPalette::ColorRole role =
        isEnabled() && foregroundRole() != QPalette::Text ? foregroundRole() : QPalette::Text;
    QPainter painter(this);
    painter.setPen(option.palette.color(role));
    const int around = margin();
    painter.drawText(contentsRect().adjusted(around, around, -around, -around),
                     static_cast<int>(alignment()), text());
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
    if (showsOnePlainLine())
        drawPlainLine();
    else
        QLabel::paintEvent(event);
    if (hasFocus()) {
        QPainter painter(this);
        drawFocusMark(painter, rect());
    }
}

} // namespace tivrel
