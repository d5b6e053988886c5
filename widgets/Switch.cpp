/*
 * A left press flips on_ at once and sets pressed_. A release inside emits clicked, and a release
 * outside flips the switch back. Keyboard clicks go through click(), which flips the switch and
 * emits clicked in one step. keyboardInUse_ follows how the focus arrived, so the focus mark
 * appears only for keyboard use.
 */
#include "widgets/Switch.h"

#include "widgets/FocusMark.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace tivrel {

Switch::Switch(const QImage& offPicture, const QImage& onPicture, QWidget* parent)
    : QWidget(parent), offPicture_(offPicture), onPicture_(onPicture) {
    // Both Tab and a click can give the switch the focus.
    setFocusPolicy(Qt::StrongFocus);
}

void Switch::setOn(bool on) {
    if (on_ == on)
        return;
    on_ = on;
    update();
}

void Switch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QImage& picture = on_ ? onPicture_ : offPicture_;
    // A picture larger than the widget gets a negative offset and is cropped evenly on both sides.
    const QPoint at((width() - picture.width()) / 2, (height() - picture.height()) / 2);
    painter.drawImage(at, picture);
    if (hasFocus() && keyboardInUse_)
        drawFocusMark(painter, rect());
}

void Switch::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !isEnabled())
        return;
    setFocus(Qt::MouseFocusReason);
    on_ = !on_;
    pressed_ = true;
    // repaint rather than update, so the flipped picture shows while the button is still held.
    repaint();
}

void Switch::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !pressed_)
        return;
    pressed_ = false;
    if (rect().contains(event->position().toPoint())) {
        emit clicked();
    } else {
        on_ = !on_;
        update();
    }
}

void Switch::focusInEvent(QFocusEvent* event) {
    // Focus returned by window activation or a closed popup says nothing new about the input, so
    // the earlier choice stands.
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason)
        keyboardInUse_ = event->reason() != Qt::MouseFocusReason;
    QWidget::focusInEvent(event);
}

void Switch::keyPressEvent(QKeyEvent* event) {
    if (!keyboardInUse_) {
        keyboardInUse_ = true;
        update();
    }
    if (!isClickKey(*event)) {
        QWidget::keyPressEvent(event);
        return;
    }
    // A held key repeats; the connection changes once per press.
    if (!event->isAutoRepeat())
        click();
}

void Switch::click() {
    // During a mouse press the switch is already flipped and waits for the release; a click now
    // would flip it a second time.
    if (!isEnabled() || pressed_)
        return;
    on_ = !on_;
    repaint();
    emit clicked();
}

} // namespace tivrel
