/*
 * Keeps the series of the pH chart and the outputs chart and gives them new points for each
 * HistoryPlot. fill makes more series per device only when a plot needs them, sets the points, and
 * collects each series to be drawn with its legend name. It then reattaches everything in order if
 * anything was made, and hides and empties the rest through showOnly. The outputs' shares are
 * painted by BarFill, whose mapping the constructor ties to the outputs chart's plot area and axis
 * ranges.
 */
#include "history/PlotSeries.h"

#include "history/BarFill.h"

#include <QAreaSeries>
#include <QChart>
#include <QDateTimeAxis>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPen>
#include <QScatterSeries>
#include <QValueAxis>
#include <iterator>
#include <unordered_map>

namespace tivrel {

namespace {

const QColor kDeviceColours[] = {QColor(0x15, 0x65, 0xC0), QColor(0xEF, 0x6C, 0x00),
                                 QColor(0x6A, 0x1B, 0x9A), QColor(0x00, 0x83, 0x8F)};
const QColor kRangeColour(0x2E, 0x7D, 0x32);
const QColor kAlarmColour(0xC6, 0x28, 0x28);
const QColor kO2Colour(0x42, 0xA5, 0xF5);
const QColor kCo2Colour(0x8D, 0x6E, 0x63);
const QColor kLiveColour(0xF9, 0xA8, 0x25);

// Literals with non-ASCII letters such as "na żywo" are read as UTF-8 so the letters survive.
QString text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// Devices beyond the table reuse its colours in turn: index 5 gives 5 % 4 = 1, the second colour.
QColor deviceColour(std::size_t index) {
    return kDeviceColours[index % std::size(kDeviceColours)];
}

QLineSeries* makeLine(const QColor& colour, qreal width, Qt::PenStyle style = Qt::SolidLine) {
    auto* series = new QLineSeries;
    QPen pen(colour);
    pen.setWidthF(width);
    pen.setStyle(style);
    series->setPen(pen);
    return series;
}

QScatterSeries* makeDots(const QColor& colour, qreal size) {
    auto* dots = new QScatterSeries;
    dots->setColor(colour);
    dots->setBorderColor(colour);
    dots->setMarkerSize(size);
    return dots;
}

// A bar of an output's share: the share's steps above a base line.
QAreaSeries* makeBar() {
    auto* upper = new QLineSeries;
    auto* lower = new QLineSeries;
    auto* area = new QAreaSeries(upper, lower);
    // The area does not own its lines; they go with it.
    upper->setParent(area);
    lower->setParent(area);
    // The series place the bar on its axes and name it; BarFill fills it in its colour.
    area->setBrush(Qt::NoBrush);
    area->setPen(Qt::NoPen);
    return area;
}

// Each share is lifted by kBarHeight above the base. For example, an O2 share of 0.5 gives 1.1 +
// 0.9 * 0.5 = 1.55, and a full share gives 2.0, still under kOutputAxisTop.
BarArea barArea(const QColor& colour, const PlotLine& shares, double base) {
    BarArea bar{colour, {}, base};
    bar.top.reserve(shares.size());
    for (const QPointF& share : shares)
        bar.top.emplace_back(share.x(), base + kBarHeight * share.y());
    return bar;
}

// The bars' item follows the chart's plot area and axes, as the chart's series do.
void placeBars(BarFill* bars, const PlotChart& chart) {
    // With axes of any other kind the bars keep whatever mapping they had before.
    const auto* x = qobject_cast<const QDateTimeAxis*>(chart.x);
    const auto* y = qobject_cast<const QValueAxis*>(chart.y);
    if (!x || !y)
        return;
    bars->setMapping({chart.chart->plotArea(), static_cast<double>(x->min().toMSecsSinceEpoch()),
                      static_cast<double>(x->max().toMSecsSinceEpoch()), y->min(), y->max()});
}

void setPoints(QXYSeries* series, const PlotLine& points) {
    series->replace(QList<QPointF>(points.begin(), points.end()));
}

// The bar's series spans the bar's time on its base and no more: BarFill draws the shares, and
// the chart lays out (and outlines for the mouse) every point a series holds.
void setBar(QAreaSeries* bar, const PlotLine& shares, double base) {
    // Reads the first and last share, so shares must not be empty. Both lines are the same, so the
    // area has no height: it only gives the bar its time and legend.
    const QList<QPointF> line{QPointF(shares.front().x(), base), QPointF(shares.back().x(), base)};
    bar->upperSeries()->replace(line);
    bar->lowerSeries()->replace(line);
}

// An area is emptied through its two lines. A line is cleared only when it has points, so an
// already empty one is left alone.
void emptySeries(QAbstractSeries* series) {
    if (auto* area = qobject_cast<QAreaSeries*>(series)) {
        emptySeries(area->upperSeries());
        emptySeries(area->lowerSeries());
    } else if (auto* xy = qobject_cast<QXYSeries*>(series); xy && xy->count() > 0) {
        xy->clear();
    }
}

// What a fill shows: each series drawn, with its legend entry (none when empty).
using Shown = std::unordered_map<QAbstractSeries*, QString>;

// Shows what the fill gave points and hides the rest, with one legend entry for each kind of
// line: a line broken by gaps is many series.
void showOnly(const PlotChart& chart, const std::vector<QAbstractSeries*>& all,
              const Shown& shown) {
    // A series missing from shown loses its points. Visibility changes only when it differs. A
    // legend marker shows only for a shown series with a name, so the later pieces of a broken
    // line, named with an empty string, add no entry.
    for (QAbstractSeries* series : all) {
        const auto found = shown.find(series);
        const bool on = found != shown.end();
        if (!on)
            emptySeries(series);
        if (series->isVisible() != on)
            series->setVisible(on); // the legend shows the series' markers again with it
        const QString name = on ? found->second : QString();
        series->setName(name);
        const bool named = on && !name.isEmpty();
        for (QLegendMarker* marker : chart.chart->legend()->markers(series))
            if (marker->isVisible() != named)
                marker->setVisible(named);
    }
}

} // namespace

// The lambda holds the bars pointer and a copy of the outputs chart rather than this. Using bars
// as the context object means the connections end with the BarFill. The mapping is redone whenever
// the plot area or either axis range changes.
PlotSeries::PlotSeries(PlotChart ph, PlotChart outputs)
    : ph_(ph), outputs_(outputs), live_(makeDots(kLiveColour, 6)),
      bars_(new BarFill(outputs.chart)) {
    BarFill* const bars = bars_;
    auto follow = [bars, outputs] { placeBars(bars, outputs); };
    QObject::connect(outputs.chart, &QChart::plotAreaChanged, bars, follow);
    if (auto* x = qobject_cast<QDateTimeAxis*>(outputs.x))
        QObject::connect(x, &QDateTimeAxis::rangeChanged, bars, follow);
    if (auto* y = qobject_cast<QValueAxis*>(outputs.y))
        QObject::connect(y, &QValueAxis::rangeChanged, bars, follow);
}

PlotSeries::~PlotSeries() = default; // the charts own the series

// A device starts with one piece of its pH line; fill adds pieces when a span is broken by more
// gaps.
PlotSeries::Device PlotSeries::makeDevice(std::size_t index) const {
    Device device;
    device.rangeLow = makeLine(kRangeColour, 1);
    device.rangeHigh = makeLine(kRangeColour, 1);
    device.alarmLow = makeLine(kAlarmColour, 1, Qt::DashLine);
    device.alarmHigh = makeLine(kAlarmColour, 1, Qt::DashLine);
    device.pieces.push_back(makeLine(deviceColour(index), 2));
    device.dots = makeDots(deviceColour(index), 5);
    device.o2 = makeBar();
    device.co2 = makeBar();
    return device;
}

// The order the charts draw and list them in: each device's limits under its line, the devices
// in turn, the live points last.
std::vector<QAbstractSeries*> PlotSeries::phSeries() const {
    // Limits come first so the device's pH line is drawn over them. live_ comes last so it is
    // drawn above every device.
    std::vector<QAbstractSeries*> all;
    for (const Device& device : devices_) {
        all.insert(all.end(),
                   {device.rangeLow, device.rangeHigh, device.alarmLow, device.alarmHigh});
        all.insert(all.end(), device.pieces.begin(), device.pieces.end());
        all.push_back(device.dots);
    }
    all.push_back(live_);
    return all;
}

std::vector<QAbstractSeries*> PlotSeries::outputSeries() const {
    std::vector<QAbstractSeries*> all;
    for (const Device& device : devices_)
        all.insert(all.end(), {device.o2, device.co2});
    return all;
}

// Every series already in a chart is removed first and all are added again, so drawing and legend
// order follow the list. Series not yet in a chart are skipped by the removal.
void PlotSeries::attachInOrder(const PlotChart& chart,
                               const std::vector<QAbstractSeries*>& series) {
    for (QAbstractSeries* one : series)
        if (one->chart())
            chart.chart->removeSeries(one);
    for (QAbstractSeries* one : series) {
        chart.chart->addSeries(one);
        one->attachAxis(chart.x);
        one->attachAxis(chart.y);
    }
}

// Clears the bars BarFill paints as well as every series' points, without changing what is
// visible.
void PlotSeries::empty() {
    bars_->setBars({});
    for (const std::vector<QAbstractSeries*>& all : {phSeries(), outputSeries()})
        for (QAbstractSeries* series : all)
            emptySeries(series);
}

bool PlotSeries::fill(const HistoryPlot& plot, const QList<QPointF>& live) {
    // The first fill always attaches, since live_ is not yet in any chart.
    bool grown = live_->chart() == nullptr;
    while (devices_.size() < plot.devices.size()) {
        devices_.push_back(makeDevice(devices_.size()));
        grown = true;
    }
    Shown shown;
    std::vector<BarArea> bars;
    bool rangeNamed = false;
    bool alarmNamed = false;
    for (std::size_t i = 0; i < plot.devices.size(); ++i) {
        const DevicePlot& from = plot.devices[i];
        Device& to = devices_[i];
        // A limit with fewer than two points is left out. Only the first limit shown of each kind,
        // across all devices, gets a name, so the legend lists "zakres pH" and "granice alarmu"
        // once each.
        auto limit = [&](QLineSeries* series, const PlotLine& line, bool& named, const char* name) {
            if (line.size() < 2)
                return;
            setPoints(series, line);
            shown[series] = named ? QString() : text(name);
            named = true;
        };
        limit(to.rangeLow, from.rangeLow, rangeNamed, "zakres pH");
        limit(to.rangeHigh, from.rangeHigh, rangeNamed, "zakres pH");
        limit(to.alarmLow, from.alarmLow, alarmNamed, "granice alarmu");
        limit(to.alarmHigh, from.alarmHigh, alarmNamed, "granice alarmu");
        while (to.pieces.size() < from.ph.size()) {
            to.pieces.push_back(makeLine(deviceColour(i), 2));
            grown = true;
        }
        const QString caption = deviceCaption(from.device);
        for (std::size_t piece = 0; piece < from.ph.size(); ++piece) {
            setPoints(to.pieces[piece], from.ph[piece]);
            shown[to.pieces[piece]] = piece == 0 ? caption : QString();
        }
        // The dots carry the device's caption only when it has no line pieces, so the device still
        // gets one legend entry.
        if (!from.phDots.empty()) {
            setPoints(to.dots, from.phDots);
            shown[to.dots] = from.ph.empty() ? caption : QString();
        }
        // Bars are drawn only when the O2 shares have at least two points, giving setBar a start
        // and an end.
        if (from.o2.size() >= 2) {
            setBar(to.o2, from.o2, kO2Base);
            shown[to.o2] = QStringLiteral("O2");
            setBar(to.co2, from.co2, kCo2Base);
            shown[to.co2] = QStringLiteral("CO2");
            bars.push_back(barArea(kO2Colour, from.o2, kO2Base));
            bars.push_back(barArea(kCo2Colour, from.co2, kCo2Base));
        }
    }
    // The live series is always shown with its legend entry, even with no points.
    live_->replace(live);
    shown[live_] = text("na żywo");

    const std::vector<QAbstractSeries*> phAll = phSeries();
    const std::vector<QAbstractSeries*> outputAll = outputSeries();
    // Reattaching happens only when series were added, and then for all of them, so new ones take
    // their place in the order rather than landing on top.
    if (grown) {
        attachInOrder(ph_, phAll);
        attachInOrder(outputs_, outputAll);
    }
    showOnly(ph_, phAll, shown);
    showOnly(outputs_, outputAll, shown);
    bars_->setBars(std::move(bars));
    // Placed at once: the axes may not move after a fill, and then no signal would update the
    // mapping.
    placeBars(bars_, outputs_);
    return grown;
}

QAbstractSeries* PlotSeries::shownBar() const {
    // Series the last fill left out were hidden by showOnly, so this finds the first device whose
    // bar is drawn now.
    for (const Device& device : devices_)
        if (device.o2->isVisible())
            return device.o2;
    return nullptr;
}

} // namespace tivrel
