#pragma once

#include <QChartView>

// The history's chart view: a drag across it zooms into the time it covers (the view's own
// rubber band), the wheel moves the span back and forth, and the mouse's time is reported so
// that the window can show the values under it.
namespace tivrel {

class HistoryChartView : public QChartView {
    Q_OBJECT
public:
    explicit HistoryChartView(QChart* chart, QWidget* parent = nullptr);

signals:
    // `fraction` of the span's width: negative back in time, positive forward.
    void panRequested(double fraction);
    // The time under the mouse, in milliseconds since 1970 UTC.
    void hovered(double xMs);

protected:
    void wheelEvent(QWheelEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
};

} // namespace tivrel
