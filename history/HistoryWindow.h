#pragma once

#include "history/HistoryPlot.h"
#include "history/HistoryPluginInterface.h"
#include "history/HistoryRanges.h"
#include "store/LogImport.h"

#include <QWidget>
#include <memory>
#include <vector>

class QAbstractSeries;
class QChart;
class QComboBox;
class QDateTimeAxis;
class QGraphicsSimpleTextItem;
class QLabel;
class QPushButton;
class QScatterSeries;
class QTimer;
class QValueAxis;

namespace tivrel {

class HistoryChartView;
class PlotSeries;

// "Historia pH - Tivrel-7": the store's pH over time, one line per device, with the pH range
// and the alarm limits; the O2 and CO2 outputs as thin bars below it, with the CO2 output's
// share of each day. Each draw asks the store only for the span in view, summed up into pixel
// columns when the span holds more rows than the chart has room for.
class HistoryWindow : public QWidget, public HistoryView {
    Q_OBJECT
    // For a program that holds the window only as a plugin's widget (the main window's tests).
    Q_PROPERTY(int livePoints READ livePointCount)
public:
    HistoryWindow(const QString& storePath, HistoryHost& host);
    ~HistoryWindow() override;

    QWidget* window() override { return this; }
    void readingStored(const StoredReading& reading) override;
    void livePh(double ph, qint64 utcSeconds) override;

    // The steps behind the buttons, also for the benchmark.
    void showRange(HistoryRange range);
    void panBy(double fraction);
    bool openStore(const QString& path); // false, telling why in the window, when it cannot
    void exportPng();
    void exportCsv();
    void redraw();
    // The older CSV logs beside the store that it lacks, brought in with the order chosen.
    void importLogs();
    int logsOffered() const { return static_cast<int>(importPlan_.files.size()); }

    TimeSpan shownSpan() const { return span_; }
    const HistoryPlot& plot() const { return plot_; }
    QString statusText() const;
    QString valuesText() const;
    QString noticeText() const;
    int livePointCount() const;
    // The CO2 shares written over the days shown, each after its day: "2026-12-13 33%".
    QStringList dayLabelTexts() const;
    HistoryChartView* chartView() const { return phView_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void createControls();
    void createCharts();
    void setSpan(TimeSpan span, bool following);
    TimeSpan followingSpan(qint64 now);
    QList<QPointF> liveInSpan() const;
    void placeAxes(const QList<QPointF>& live);
    void forgetIfWritten();
    void placeDayLabels();
    void axisMoved();
    int columnCount() const;
    void showValuesAt(double xMs);
    void chooseStore();
    void offerImport();

    HistoryHost& host_;
    QString storePath_;
    std::unique_ptr<ReadingsHistory> history_;
    PlotCaches caches_;       // the store's rows, columns and days shown lately
    qint64 storeWrites_ = -1; // the store's count of writes when they were read
    HistoryRange range_ = HistoryRange::Day;
    bool following_ = true; // the span is a range button's, moving on with new rows
    TimeSpan span_;
    HistoryPlot plot_;
    std::vector<DayShare> days_;
    std::vector<QPointF> live_;

    QLabel* storeLabel_ = nullptr;
    QLabel* valuesLabel_ = nullptr;
    QLabel* noticeLabel_ = nullptr; // what became of the last export or file chosen
    QWidget* charts_ = nullptr;     // both charts, as the picture export takes them
    QPushButton* importButton_ = nullptr;
    QComboBox* importOrder_ = nullptr; // how the logs' names give day and month
    LogImportPlan importPlan_;
    QChart* phChart_ = nullptr;
    HistoryChartView* phView_ = nullptr;
    QDateTimeAxis* phTimeAxis_ = nullptr;
    QValueAxis* phAxis_ = nullptr;
    QChart* outputChart_ = nullptr;
    HistoryChartView* outputView_ = nullptr;
    QDateTimeAxis* outputTimeAxis_ = nullptr;
    QValueAxis* outputAxis_ = nullptr;
    std::unique_ptr<PlotSeries> series_; // both charts' series, refilled for each span
    QScatterSeries* liveSeries_ = nullptr;
    std::vector<QGraphicsSimpleTextItem*> dayLabels_;
    QTimer* redrawTimer_ = nullptr;
    bool placingAxes_ = false;
};

} // namespace tivrel
