#include "widgets/TextLabel.h"

#include <QEvent>
#include <QPainter>
#include <QStyleOption>
#include <QTextLine>
#include <cmath>

namespace tivrel {

namespace {

// What QPainter would lay out differently from one plain line: line breaks, tabs, and spaces
// at either end (they move a right-aligned line by their width).
bool isOnePlainLine(const QString& text) {
    if (text.isEmpty() || text.front().isSpace() || text.back().isSpace())
        return false;
    for (const QChar c : text)
        if (c == u'\n' || c == u'\t' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            return false;
    return true;
}

} // namespace

bool TextLabel::showsOnePlainLine() const {
    if (!pixmap().isNull() || wordWrap() || frameWidth() != 0 || indent() > 0)
        return false;
    if (textFormat() != Qt::PlainText &&
        !(textFormat() == Qt::AutoText && !Qt::mightBeRichText(text())))
        return false;
    return isOnePlainLine(text()) && layoutDirection() == Qt::LeftToRight;
}

const QTextLayout& TextLabel::laidOutLine() const {
    if (lineValid_ && lineText_ == text() && lineFont_ == font())
        return line_;
    lineText_ = text();
    lineFont_ = font();
    line_.setText(lineText_);
    line_.setFont(QFont(lineFont_, this));
    QTextOption option;
    option.setWrapMode(QTextOption::ManualWrap);
    option.setFlags(QTextOption::IncludeTrailingSpaces);
    line_.setTextOption(option);
    line_.setCacheEnabled(true);
    line_.beginLayout();
    QTextLine line = line_.createLine();
    line.setLineWidth(0x01000000);
    line.setPosition(QPointF(0, 0));
    line_.endLayout();
    lineWidth_ = line.naturalTextWidth();
    // QPainter places a line by its height unrounded and rounds only its measure; a text
    // document holds the leading too, and in whole pixels.
    lineHeight_ = line.ascent() + line.descent();
    if (lineHoldsLeading())
        lineHeight_ = std::ceil(lineHeight_ + line.leading());
    lineValid_ = true;
    return line_;
}

QSize TextLabel::sizeHint() const {
    if (!showsOnePlainLine())
        return QLabel::sizeHint();
    ensurePolished();
    laidOutLine();
    // The line's own extent, whole pixels around it, as QLabel measures a line.
    const QMargins margins = contentsMargins();
    const int around = 2 * margin();
    const int width =
        static_cast<int>(std::ceil(lineWidth_)) + around + margins.left() + margins.right();
    const int height =
        static_cast<int>(std::ceil(lineHeight_)) + around + margins.top() + margins.bottom();
    return QSize(width, height).expandedTo(minimumSize());
}

QSize TextLabel::minimumSizeHint() const {
    // A line that does not wrap is as wide as its text at the least.
    return showsOnePlainLine() ? sizeHint() : QLabel::minimumSizeHint();
}

bool TextLabel::lineFits() const {
    laidOutLine();
    return std::ceil(lineWidth_) <= contentsRect().width() - 2 * margin();
}

bool TextLabel::lineHoldsLeading() const {
    return false;
}

QPalette::ColorRole TextLabel::lineColourRole() const {
    return foregroundRole();
}

void TextLabel::paintEvent(QPaintEvent* event) {
    if (!showsOnePlainLine()) {
        QLabel::paintEvent(event);
        return;
    }
    const QTextLayout& layout = laidOutLine();
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    painter.setPen(option.palette.color(lineColourRole()));
    const int around = margin();
    const QRectF area = contentsRect().adjusted(around, around, -around, -around);
    // Placed within the area as QPainter places a line it is given with an alignment.
    const Qt::Alignment align = alignment();
    const QTextLine line = layout.lineAt(0);
    qreal top = 0;
    if (align & Qt::AlignBottom)
        top = area.height() - lineHeight_;
    else if (align & Qt::AlignVCenter)
        top = (area.height() - lineHeight_) / 2;
    qreal left = 0;
    if (align & Qt::AlignRight)
        left = area.width() - line.horizontalAdvance();
    else if (align & Qt::AlignHCenter)
        left = (area.width() - line.horizontalAdvance()) / 2;
    const QRectF bounds(area.x() + left, area.y() + top, lineWidth_, lineHeight_);
    if (!area.contains(bounds))
        painter.setClipRect(area, Qt::IntersectClip);
    layout.draw(&painter, QPointF(area.x() + left, area.y() + top));
}

void TextLabel::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange)
        lineValid_ = false;
    QLabel::changeEvent(event);
}

} // namespace tivrel
