#pragma once

#include "history/HistoryPlot.h"

#include <QList>
#include <QPointF>
#include <vector>

class QAbstractAxis;
class QAbstractSeries;
class QAreaSeries;
class QChart;
class QLineSeries;
class QScatterSeries;

namespace tivrel {

// The outputs' bars share one axis: CO2 in the lower half, O2 in the upper, each at most
// kBarHeight tall above its base.
inline constexpr double kCo2Base = 0.0;
inline constexpr double kO2Base = 1.1;
inline constexpr double kBarHeight = 0.9;
inline constexpr double kOutputAxisTop = 2.1;

// A chart with the axes its series are drawn against.
struct PlotChart {
    QChart* chart = nullptr;
    QAbstractAxis* x = nullptr;
    QAbstractAxis* y = nullptr;
};

// The series of both history charts, made once and given new points for each span: making the
// charts' series anew took most of a turn of the wheel. More are made only when a span needs
// more pieces of a line, or more devices, than any before it; the ones a span leaves unused are
// emptied and hidden.
class BarFill;

class PlotSeries {
public:
    PlotSeries(PlotChart ph, PlotChart outputs);
    ~PlotSeries();
    PlotSeries(const PlotSeries&) = delete;
    PlotSeries& operator=(const PlotSeries&) = delete;

    // True when series were made or attached anew, which stretches the axes to their points.
    bool fill(const HistoryPlot& plot, const QList<QPointF>& live);
    // Every series without points (and still shown), so that moving the axes lays out nothing.
    void empty();
    QScatterSeries* live() const { return live_; }
    // A bar drawn now, against which places on the outputs' chart are found; none when none is.
    QAbstractSeries* shownBar() const;

private:
    struct Device {
        QLineSeries* rangeLow = nullptr;
        QLineSeries* rangeHigh = nullptr;
        QLineSeries* alarmLow = nullptr;
        QLineSeries* alarmHigh = nullptr;
        std::vector<QLineSeries*> pieces;
        QScatterSeries* dots = nullptr;
        QAreaSeries* o2 = nullptr;
        QAreaSeries* co2 = nullptr;
    };
    Device makeDevice(std::size_t index) const;
    std::vector<QAbstractSeries*> phSeries() const;
    std::vector<QAbstractSeries*> outputSeries() const;
    static void attachInOrder(const PlotChart& chart, const std::vector<QAbstractSeries*>& series);

    PlotChart ph_;
    PlotChart outputs_;
    std::vector<Device> devices_;
    QScatterSeries* live_ = nullptr;
    BarFill* bars_ = nullptr; // what the bars' series would fill, filled faster
};

} // namespace tivrel
