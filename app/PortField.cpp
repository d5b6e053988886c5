#include "app/PortField.h"

#include "serial/PortList.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

namespace tivrel {

namespace {

// QLineEdit's own margins around its text, inside the frame.
constexpr int kHorizontalMargin = 2;
constexpr int kVerticalMargin = 1;

} // namespace

PortField::PortField(const QString& text, QWidget* parent) : QLineEdit(text, parent) {
    setReadOnly(true);
    // A read-only line is still a control: the keyboard reaches the list through it.
    setFocusPolicy(Qt::StrongFocus);
}

QRect PortField::textArea() const {
    QStyleOptionFrame option;
    initStyleOption(&option);
    QRect area = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
    area = area.marginsRemoved(textMargins());
    return area.adjusted(kHorizontalMargin, kVerticalMargin, -kHorizontalMargin, -kVerticalMargin);
}

QString PortField::shownText() const {
    const QString name = text();
    const int width = textArea().width();
    if (fontMetrics().horizontalAdvance(name) <= width)
        return name;
    return fontMetrics().elidedText(name.left(distinguishingLength(name)), Qt::ElideLeft, width);
}

void PortField::mouseReleaseEvent(QMouseEvent* event) {
    QLineEdit::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit listRequested();
}

void PortField::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        emit listRequested();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void PortField::contextMenuEvent(QContextMenuEvent* event) {
    // The right button and the menu key: the port list stands in for the editing menu, which
    // has nothing to offer on a field the user cannot type into.
    event->accept();
    emit listRequested();
}

void PortField::paintEvent(QPaintEvent* event) {
    const QString shown = shownText();
    if (shown == text()) {
        QLineEdit::paintEvent(event);
        return;
    }
    QPainter painter(this);
    QStyleOptionFrame option;
    initStyleOption(&option);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &option, &painter, this);
    style()->drawItemText(&painter, textArea(), Qt::AlignLeft | Qt::AlignVCenter, palette(),
                          isEnabled(), shown, QPalette::Text);
}

} // namespace tivrel
