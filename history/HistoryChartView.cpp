#include "history/HistoryChartView.h"

#include <QMouseEvent>
#include <QWheelEvent>

namespace tivrel {

namespace {

// One notch of a wheel (120 eighths of a degree) moves a tenth of the span.
constexpr double kFractionPerNotch = 0.1;
constexpr double kEighthsPerNotch = 120.0;

} // namespace

HistoryChartView::HistoryChartView(QChart* chart, QWidget* parent) : QChartView(chart, parent) {
    setRubberBand(QChartView::HorizontalRubberBand);
    setMouseTracking(true);
    setRenderHint(QPainter::Antialiasing, false);
}

void HistoryChartView::wheelEvent(QWheelEvent* event) {
    const QPoint delta = event->angleDelta();
    // A wheel turned away from the user goes back in time, as a list scrolls up to older lines;
    // a sideways wheel moves the way it is pushed.
    const int eighths = delta.x() != 0 ? delta.x() : -delta.y();
    if (eighths == 0) {
        event->ignore();
        return;
    }
    emit panRequested(kFractionPerNotch * eighths / kEighthsPerNotch);
    event->accept();
}

void HistoryChartView::mouseMoveEvent(QMouseEvent* event) {
    if (!chart()->series().isEmpty() && chart()->plotArea().contains(event->position()))
        emit hovered(chart()->mapToValue(event->position()).x());
    QChartView::mouseMoveEvent(event);
}

} // namespace tivrel
