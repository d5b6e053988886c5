#pragma once

#include <QColor>
#include <QGraphicsObject>
#include <QPointF>
#include <vector>

// The outputs' bars, filled in pieces a few pixels wide. As one polygon, a bar of a year's
// columns took the painter's scan conversion longer than all the rest of a redraw; cut at whole
// device pixels, the pieces fill exactly the pixels the whole polygon fills, each quickly.
// The item lies over the chart's plot area as the chart's own series do (same place, same
// stacking), and maps values to it as the chart does.
namespace tivrel {

// One bar: the area between a base and a line of steps above it, in the chart's values.
struct BarArea {
    QColor colour;
    std::vector<QPointF> top; // x in milliseconds since 1970, as the time axis; oldest first
    double base = 0;
};

// Where the chart draws values: its plot area and the axes' ranges.
struct BarMapping {
    QRectF plotArea;
    double minX = 0;
    double maxX = 1;
    double minY = 0;
    double maxY = 1;
};

class BarFill : public QGraphicsObject {
    Q_OBJECT
public:
    explicit BarFill(QGraphicsItem* chart);

    void setBars(std::vector<BarArea> bars);
    const std::vector<BarArea>& bars() const { return bars_; }
    // The plot area and the axes as the chart has them now.
    void setMapping(const BarMapping& mapping);

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
    std::vector<BarArea> bars_;
    BarMapping mapping_;
};

// The bar's outline (in the plot area's pixels) cut into pieces between `cuts`, each piece the
// part of the area between two neighbouring cuts, the first from the area's left end and the
// last to its right end. The outline's points run left to right, in steps (level and upright
// lines, as the bars are drawn): a sloping line cut inside may move a pixel.
std::vector<std::vector<QPointF>> barPieces(const std::vector<QPointF>& top, double base,
                                            const std::vector<double>& cuts);

} // namespace tivrel
