#include "history/BarFill.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace tivrel {

namespace {

// Pixels between cuts: the scan conversion's cost grows with a piece's edges and width.
constexpr int kPieceWidth = 16;

// The height of the line of steps at x, coming from the left when `fromLeft` (the value before
// a vertical edge at x) and from the right otherwise.
double heightAt(const std::vector<QPointF>& top, double x, bool fromLeft) {
    const auto after = fromLeft
                           ? std::lower_bound(top.begin(), top.end(), x,
                                              [](const QPointF& p, double v) { return p.x() < v; })
                           : std::upper_bound(top.begin(), top.end(), x,
                                              [](double v, const QPointF& p) { return v < p.x(); });
    if (after == top.begin())
        return top.front().y();
    if (after == top.end())
        return top.back().y();
    const QPointF& a = *std::prev(after);
    const QPointF& b = *after;
    if (b.x() == a.x())
        return fromLeft ? a.y() : b.y();
    return a.y() + (b.y() - a.y()) * (x - a.x()) / (b.x() - a.x());
}

} // namespace

std::vector<std::vector<QPointF>> barPieces(const std::vector<QPointF>& top, double base,
                                            const std::vector<double>& cuts) {
    std::vector<std::vector<QPointF>> pieces;
    if (top.size() < 2)
        return pieces;
    std::vector<double> ends{top.front().x()};
    for (const double cut : cuts)
        if (cut > ends.back() && cut < top.back().x())
            ends.push_back(cut);
    ends.push_back(top.back().x());
    auto point = top.begin();
    for (std::size_t i = 0; i + 1 < ends.size(); ++i) {
        const double left = ends[i];
        const double right = ends[i + 1];
        std::vector<QPointF> piece{{left, base}};
        if (i == 0) {
            piece.push_back(top.front());
        } else {
            piece.emplace_back(left, heightAt(top, left, false));
        }
        while (point != top.end() && point->x() <= left)
            ++point;
        for (; point != top.end() && point->x() < right; ++point)
            piece.push_back(*point);
        if (i + 2 == ends.size()) {
            for (; point != top.end(); ++point)
                piece.push_back(*point);
        } else {
            piece.emplace_back(right, heightAt(top, right, true));
        }
        piece.emplace_back(right, base);
        pieces.push_back(std::move(piece));
    }
    return pieces;
}

BarFill::BarFill(QGraphicsItem* chart) : QGraphicsObject(chart) {
    // Where the chart stacks its series: over the grid and the axes' lines, under the legend.
    setZValue(4);
}

void BarFill::setBars(std::vector<BarArea> bars) {
    bars_ = std::move(bars);
    update();
}

void BarFill::setMapping(const BarMapping& mapping) {
    if (mapping.plotArea != mapping_.plotArea)
        prepareGeometryChange();
    mapping_ = mapping;
    setPos(mapping.plotArea.topLeft());
    update();
}

QRectF BarFill::boundingRect() const {
    return QRectF(QPointF(0, 0), mapping_.plotArea.size());
}

void BarFill::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    const double xSpan = mapping_.maxX - mapping_.minX;
    const double ySpan = mapping_.maxY - mapping_.minY;
    if (bars_.empty() || xSpan == 0 || ySpan == 0)
        return;
    // The chart's own mapping of a value to its plot area, step for step, so that each point
    // lands where the chart's series would put it.
    const QSizeF size = mapping_.plotArea.size();
    const double deltaX = size.width() / xSpan;
    const double deltaY = size.height() / ySpan;
    auto place = [&](double x, double y) {
        return QPointF((x - mapping_.minX) * deltaX, size.height() - (y - mapping_.minY) * deltaY);
    };
    // Cuts on whole device pixels, across the plot area.
    const double offset = painter->deviceTransform().dx();
    std::vector<double> cuts;
    for (double device = std::ceil(offset); device - offset < size.width(); device += kPieceWidth)
        cuts.push_back(device - offset);

    painter->save();
    painter->setPen(Qt::NoPen);
    painter->setClipRect(QRectF(QPointF(0, 0), size));
    for (const BarArea& bar : bars_) {
        if (bar.top.size() < 2)
            continue;
        std::vector<QPointF> top;
        top.reserve(bar.top.size());
        for (const QPointF& value : bar.top)
            top.push_back(place(value.x(), value.y()));
        const double base = place(bar.top.front().x(), bar.base).y();
        painter->setBrush(bar.colour);
        // As paths, as the chart fills its areas: a polygon of four corners would be taken for
        // a rectangle and rounded to pixels another way.
        for (const std::vector<QPointF>& piece : barPieces(top, base, cuts)) {
            QPainterPath path(piece.front());
            for (std::size_t i = 1; i < piece.size(); ++i)
                path.lineTo(piece[i]);
            path.closeSubpath();
            painter->drawPath(path);
        }
    }
    painter->restore();
}

} // namespace tivrel
