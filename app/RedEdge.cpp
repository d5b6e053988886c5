/*
 * Draws the control first, then a 2-pixel red rectangle over its bounds.
 */
#include "app/RedEdge.h"

#include <QPainter>

namespace tivrel {

void RedEdge::draw(QPainter* painter) {
    drawSource(painter);
    const QRectF bounds = sourceBoundingRect(Qt::LogicalCoordinates);
    // A stroke of width 2 is centred on its path, so an inset of 1 keeps all of it inside the
    // bounds.
    const qreal inset = kWidth / 2.0;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setPen(QPen(QColor(220, 0, 0), kWidth, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(bounds.adjusted(inset, inset, -inset, -inset));
    painter->restore();
}

} // namespace tivrel
