/*
 * Shows the pH history in a window of its own: a pH chart above an outputs chart, both drawn for
 * one shared span, span_. openStore opens a ReadingsHistory and sets a span. redraw builds a
 * HistoryPlot through loadPlot and the caches, fills the series through PlotSeries, places both
 * time axes and writes the days' CO2 shares over the bars. Range buttons, wheel panning and
 * rubber-band zooms (seen through axisMoved) each set span_ and following_ and then redraw. Live
 * frames and stored rows arrive through livePh and readingStored, and the single-shot timer turns
 * bursts into one redraw. placingAxes_ keeps axisMoved from treating the window's own axis changes
 * as the user's.
 */
#include "history/HistoryWindow.h"

#include "history/ExportRows.h"
#include "history/HistoryChartView.h"
#include "history/LogsToImport.h"
#include "history/PlotSeries.h"
#include "store/ReadingsStore.h"

#include <QBoxLayout>
#include <QCategoryAxis>
#include <QChart>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QDir>
#include <QFileInfo>
#include <QGraphicsSimpleTextItem>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScatterSeries>
#include <QTimer>
#include <QValueAxis>
#include <algorithm>
#include <map>

namespace tivrel {

namespace {

constexpr const char* kCaption = "Historia pH - Tivrel-7";
constexpr double kMsPerSecond = 1000.0;
constexpr int kLivePointsKept = 86400;   // a day of frames at one a second
constexpr int kStoredRowRedrawMs = 1000; // rows stored in a burst make one redraw
constexpr int kDayLabelMinWidth = 30;    // pixels a day needs for its CO2 share to be written
constexpr int kOutputChartHeight = 130;

QString text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// The time axis' labels: hours within a couple of days, dates beyond.
QString timeFormat(TimeSpan span) {
    const qint64 length = span.toUtc - span.fromUtc;
    // For example, a 7-day span is labelled "dd.MM HH:mm", and a 30-day span with dates only.
    if (length <= 2 * 86400)
        return QStringLiteral("HH:mm");
    if (length <= 14 * 86400)
        return QStringLiteral("dd.MM HH:mm");
    return QStringLiteral("dd.MM.yyyy");
}

qint64 nowUtc() {
    return QDateTime::currentSecsSinceEpoch();
}

// A range that moves on with new rows reaches this share of its length past now, so that it is
// drawn afresh now and then rather than for every live frame.
constexpr qint64 kFollowingSlackShare = 50;

} // namespace

HistoryWindow::HistoryWindow(const QString& storePath, HistoryHost& host) : host_(host) {
    setWindowTitle(text(kCaption));
    setObjectName(QStringLiteral("HistoryWindow"));
    resize(960, 620);
    // Single-shot, so that several requests end in one redraw. redraw stops the timer itself when
    // it is called directly.
    redrawTimer_ = new QTimer(this);
    redrawTimer_->setSingleShot(true);
    connect(redrawTimer_, &QTimer::timeout, this, &HistoryWindow::redraw);
    // The charts come first because createControls puts charts_ into the layout. The store opens
    // last because openStore writes to the labels and redraws the series.
    createCharts();
    createControls();
    openStore(storePath);
}

HistoryWindow::~HistoryWindow() = default;

void HistoryWindow::createControls() {
    auto* buttons = new QHBoxLayout;
    const std::pair<const char*, HistoryRange> ranges[] = {{"24 h", HistoryRange::Day},
                                                           {"7 dni", HistoryRange::Week},
                                                           {"30 dni", HistoryRange::Month},
                                                           {"wszystko", HistoryRange::All}};
    for (const auto& [caption, range] : ranges) {
        auto* button = new QPushButton(text(caption), this);
        button->setObjectName(QStringLiteral("range ") + text(caption));
        // Each button captures its own range by value.
        connect(button, &QPushButton::clicked, this, [this, r = range] { showRange(r); });
        buttons->addWidget(button);
    }
    buttons->addStretch();
    auto addButton = [&](const char* caption, const char* name, auto step) {
        auto* button = new QPushButton(text(caption), this);
        button->setObjectName(text(name));
        connect(button, &QPushButton::clicked, this, step);
        buttons->addWidget(button);
        return button;
    };
    addButton("Otwórz plik…", "openButton", [this] { chooseStore(); });
    // The import of older CSV logs, shown while the store's folder holds some it lacks.
    importOrder_ = new QComboBox(this);
    importOrder_->setObjectName(QStringLiteral("importOrder"));
    importOrder_->setToolTip(text("Jak nazwy dzienników podają dzień i miesiąc"));
    // Stays hidden until offerImport finds CSV logs to offer.
    importOrder_->hide();
    buttons->addWidget(importOrder_);
    importButton_ = addButton("Importuj dzienniki CSV…", "importButton", [this] { importLogs(); });
    importButton_->hide();
    addButton("Zapisz obraz PNG…", "pngButton", [this] { exportPng(); });
    addButton("Zapisz CSV…", "csvButton", [this] { exportCsv(); });

    storeLabel_ = new QLabel(this);
    storeLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    noticeLabel_ = new QLabel(this);
    valuesLabel_ = new QLabel(this);
    valuesLabel_->setText(text("Wskaż wykres, aby zobaczyć wartości; przeciągnij, aby "
                               "powiększyć; kółkiem przesuń w czasie."));

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(storeLabel_);
    layout->addWidget(charts_, 1);
    layout->addWidget(valuesLabel_);
    layout->addWidget(noticeLabel_);
}

void HistoryWindow::createCharts() {
    charts_ = new QWidget(this);
    phChart_ = new QChart;
    phChart_->setAnimationOptions(QChart::NoAnimation);
    phChart_->legend()->setAlignment(Qt::AlignTop);
    // pH with a decimal comma, as the device and the main window write it.
    phChart_->setLocale(QLocale(QLocale::Polish, QLocale::Poland));
    phChart_->setLocalizeNumbers(true);
    phTimeAxis_ = new QDateTimeAxis;
    phTimeAxis_->setTickCount(7);
    phAxis_ = new QValueAxis;
    phAxis_->setTitleText(QStringLiteral("pH"));
    phAxis_->setLabelFormat(QStringLiteral("%.2f"));
    phChart_->addAxis(phTimeAxis_, Qt::AlignBottom);
    phChart_->addAxis(phAxis_, Qt::AlignLeft);
    phView_ = new HistoryChartView(phChart_, charts_);

    outputChart_ = new QChart;
    outputChart_->setAnimationOptions(QChart::NoAnimation);
    outputChart_->legend()->hide();
    outputTimeAxis_ = new QDateTimeAxis;
    outputTimeAxis_->setTickCount(7);
    // A category axis, so that the two output bands are labelled by name rather than by number.
    auto* outputs = new QCategoryAxis;
    outputs->setRange(0, kOutputAxisTop);
    outputs->append(QStringLiteral("CO2"), kCo2Base + kBarHeight + 0.05);
    outputs->append(QStringLiteral("O2"), kOutputAxisTop);
    outputs->setGridLineVisible(false);
    outputAxis_ = outputs;
    outputChart_->addAxis(outputTimeAxis_, Qt::AlignBottom);
    outputChart_->addAxis(outputAxis_, Qt::AlignLeft);
    outputView_ = new HistoryChartView(outputChart_, charts_);
    outputView_->setFixedHeight(kOutputChartHeight);

    auto* layout = new QVBoxLayout(charts_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(phView_, 1);
    layout->addWidget(outputView_);

    // Both time axes report here. axisMoved reads the span from whichever one sent the signal.
    connect(phTimeAxis_, &QDateTimeAxis::rangeChanged, this, [this] { axisMoved(); });
    connect(outputTimeAxis_, &QDateTimeAxis::rangeChanged, this, [this] { axisMoved(); });
    for (HistoryChartView* view : {phView_, outputView_}) {
        connect(view, &HistoryChartView::panRequested, this, &HistoryWindow::panBy);
        connect(view, &HistoryChartView::hovered, this, &HistoryWindow::showValuesAt);
    }
    // Day labels sit at pixel positions, so they are placed again whenever the plot area changes.
    connect(outputChart_, &QChart::plotAreaChanged, this, [this] { placeDayLabels(); });
    series_ = std::make_unique<PlotSeries>(PlotChart{phChart_, phTimeAxis_, phAxis_},
                                           PlotChart{outputChart_, outputTimeAxis_, outputAxis_});
    // May be null. livePh and livePointCount check for that before using it.
    liveSeries_ = series_->live();
}

bool HistoryWindow::openStore(const QString& path) {
    QString error;
    auto history = ReadingsHistory::open(path, &error);
    if (!history) {
        storeLabel_->setText(error);
        // With no store shown, the path is kept so that readingStored can open it once the first
        // row has made the file.
        if (history_)
            return false; // the store shown stays
        storePath_ = path;
        history_.reset();
        setSpan(followingSpan(nowUtc()), true);
        redraw();
        offerImport();
        return false;
    }
    history_ = std::move(history);
    // The caches held rows and columns of the previous store.
    caches_.clear();
    // The baseline that forgetIfWritten compares against.
    storeWrites_ = history_->writeCount();
    storePath_ = path;
    QString shown = text("Plik z odczytami: %1").arg(QDir::toNativeSeparators(path));
    if (history_->readsCopy())
        shown += text(" (tylko do odczytu: czytany z kopii)");
    storeLabel_->setText(shown);
    setSpan(followingSpan(nowUtc()), true);
    redraw();
    offerImport();
    return true;
}

void HistoryWindow::chooseStore() {
    const QString logger = QStringLiteral("/var/lib/tivrel7");
    HistoryFileRequest request;
    request.initialFolder = QFileInfo(logger).isDir() ? logger : QDir::currentPath();
    request.proposedName = QString::fromUtf8(kReadingsStoreFileName);
    request.filter = text("Odczyty Tivrel-7|*.sqlite|Wszystkie pliki|*");
    const std::optional<QString> chosen = host_.chooseOpenFile(request, this);
    if (chosen)
        openStore(*chosen);
}

void HistoryWindow::offerImport() {
    // Both date orders go into the combo with their enum value as data, and importLogs reads that
    // value back.
    importPlan_ = logsToImport(storePath_, host_.logFormats());
    const bool offered = !importPlan_.files.isEmpty();
    if (offered) {
        importButton_->setText(text("Importuj dzienniki CSV (%1)…").arg(importPlan_.files.size()));
        importOrder_->clear();
        for (const DateOrder order : {DateOrder::AsFormat, DateOrder::DayMonthSwap})
            importOrder_->addItem(dateOrderText(importPlan_.formats.shortDate, order),
                                  static_cast<int>(order));
    }
    importButton_->setVisible(offered);
    importOrder_->setVisible(offered);
}

void HistoryWindow::importLogs() {
    if (importPlan_.files.isEmpty())
        return;
    const auto order = static_cast<DateOrder>(importOrder_->currentData().toInt());
    noticeLabel_->setText(text("Import dzienników…"));
    // The window stays drawn while the files go in, one at a time.
    const LogImportSummary summary =
        importLogsInto(storePath_, importPlan_, order, [this](int done, int total) {
            noticeLabel_->setText(text("Import dzienników: %1 z %2").arg(done).arg(total));
            // User input stays queued, so no button can start another import while this one runs.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    const QString path = storePath_;
    // Without the reset, openStore would keep the old store if opening the new one failed.
    history_.reset(); // opened afresh: the import may have made the store
    openStore(path);
    noticeLabel_->setText(summary.text);
}

void HistoryWindow::showRange(HistoryRange range) {
    range_ = range;
    setSpan(followingSpan(nowUtc()), true);
    redraw();
}

// For example, a day range at now=100000 first ends at 100001. The span is then worked out again
// for now+1728 (86400/50), so that it ends at 101729 and live frames can arrive for about half an
// hour before it has to move.
TimeSpan HistoryWindow::followingSpan(qint64 now) {
    const std::optional<TimeSpan> extent = history_ ? history_->extent() : std::nullopt;
    const TimeSpan plain = rangeSpan(range_, extent, now);
    if (range_ == HistoryRange::All || plain.toUtc <= now)
        return plain; // the whole store, or a store whose rows ended before this range
    return rangeSpan(range_, extent, now + (plain.toUtc - plain.fromUtc) / kFollowingSlackShare);
}

void HistoryWindow::panBy(double fraction) {
    // Panning leaves the span where the user put it: new rows no longer move it on.
    setSpan(pannedSpan(span_, fraction), false);
    redraw();
}

void HistoryWindow::setSpan(TimeSpan span, bool following) {
    span_ = span;
    following_ = following;
}

void HistoryWindow::axisMoved() {
    if (placingAxes_)
        return;
    // A drag has zoomed one chart (or its right button zoomed out): the span follows it, and
    // both charts are drawn afresh for it.
    auto* axis = qobject_cast<QDateTimeAxis*>(sender());
    // Called without a time axis as sender, it reads the pH chart's axis.
    if (!axis)
        axis = phTimeAxis_;
    const qint64 from = axis->min().toSecsSinceEpoch();
    // A zoom narrower than a minute is widened to 60 s.
    const qint64 to = std::max(axis->max().toSecsSinceEpoch(), from + 60);
    setSpan({from, to}, false);
    // The redraw runs from the event loop after this signal returns, not during the axis' own
    // change.
    redrawTimer_->start(0);
}

int HistoryWindow::columnCount() const {
    const int plotWidth = static_cast<int>(phChart_->plotArea().width());
    // Before the chart has laid out its plot area (10 px or less), the view's width less 120
    // stands in for it. The result is at least 100 in either case.
    return std::max(100, plotWidth > 10 ? plotWidth : phView_->width() - 120);
}

void HistoryWindow::forgetIfWritten() {
    // Rows written since the store was read, by this program or another one (a logger writing
    // the store opened here): what is kept is read again.
    const qint64 writes = history_->writeCount();
    // Only a changed count empties the caches. An unchanged one keeps what was read.
    if (writes != storeWrites_)
        caches_.clear();
    storeWrites_ = writes;
}

void HistoryWindow::redraw() {
    redrawTimer_->stop();
    if (history_)
        forgetIfWritten();
    plot_ = history_ ? loadPlot(*history_, span_, columnCount(), &caches_) : HistoryPlot{};
    // The days' CO2 shares are asked for only where there is room to write them.
    const double dayWidth = static_cast<double>(columnCount()) * 86400 /
                            static_cast<double>(std::max<qint64>(1, span_.toUtc - span_.fromUtc));
    days_ = history_ && dayWidth >= kDayLabelMinWidth ? caches_.columns.co2Days(*history_, span_)
                                                      : std::vector<DayShare>{};
    const QList<QPointF> live = liveInSpan();
    // Series attached to an axis stretch it to their points: that is no move of the user's.
    placingAxes_ = true;
    // The charts lay every series out again for each axis that moves: emptied first, the
    // series are laid out once, with their new points in the new span.
    series_->empty();
    placeAxes(live);
    // fill returns true when series were attached anew. The axes are placed again after it,
    // because attaching them stretched the axes.
    if (series_->fill(plot_, live))
        placeAxes(live); // series attached anew stretched the axes
    placingAxes_ = false;
    placeDayLabels();
}

QList<QPointF> HistoryWindow::liveInSpan() const {
    QList<QPointF> live;
    const double from = static_cast<double>(span_.fromUtc) * kMsPerSecond;
    const double to = static_cast<double>(span_.toUtc) * kMsPerSecond;
    // Only live points inside the half-open span are drawn.
    for (const QPointF& point : live_)
        if (point.x() >= from && point.x() < to)
            live.append(point);
    return live;
}

void HistoryWindow::placeAxes(const QList<QPointF>& live) {
    // Saves and restores the flag, so that the call works both from redraw, where it is already
    // set, and from livePh, where it is not.
    const bool placing = placingAxes_;
    placingAxes_ = true;
    const QDateTime from = QDateTime::fromSecsSinceEpoch(span_.fromUtc);
    const QDateTime to = QDateTime::fromSecsSinceEpoch(span_.toUtc);
    for (QDateTimeAxis* axis : {phTimeAxis_, outputTimeAxis_}) {
        axis->setFormat(timeFormat(span_));
        axis->setRange(from, to);
    }
    auto bounds = phBounds(plot_);
    for (const QPointF& point : live) {
        if (!bounds)
            bounds.emplace(point.y(), point.y());
        bounds->first = std::min(bounds->first, point.y());
        bounds->second = std::max(bounds->second, point.y());
    }
    // With no pH at all, the axis shows 6 to 8.
    if (!bounds)
        bounds.emplace(6.0, 8.0);
    // For example, pH from 6.8 to 7.4 gives a margin of max(0.05, 0.03) = 0.05, so the axis runs
    // from 6.75 to 7.45.
    const double margin = std::max(0.05, (bounds->second - bounds->first) * 0.05);
    phAxis_->setRange(bounds->first - margin, bounds->second + margin);
    outputAxis_->setRange(0, kOutputAxisTop);
    placingAxes_ = placing;
}

void HistoryWindow::placeDayLabels() {
    for (QGraphicsSimpleTextItem* label : dayLabels_)
        delete label;
    dayLabels_.clear();
    // Devices' shares of one day taken together, weighted by their rows.
    std::map<QDate, std::pair<int, double>> byDay;
    for (const DayShare& day : days_) {
        auto& [rows, on] = byDay[day.day];
        rows += day.rows;
        // For example, one device with 100 rows at 40% and another with 300 rows at 20% give (4000
        // + 6000) / 400 = 25% for that day.
        on += day.co2Percent * day.rows;
    }
    const QRectF area = outputChart_->plotArea();
    QAbstractSeries* const bar = series_->shownBar();
    // The old labels are already deleted, so no bar series means no labels.
    if (!bar)
        return;
    for (const auto& [day, share] : byDay) {
        // Days start at local midnight.
        const double start = static_cast<double>(QDateTime(day, QTime(0, 0)).toMSecsSinceEpoch());
        const double end =
            static_cast<double>(QDateTime(day.addDays(1), QTime(0, 0)).toMSecsSinceEpoch());
        const QPointF left = outputChart_->mapToPosition(QPointF(start, kOutputAxisTop), bar);
        const QPointF right = outputChart_->mapToPosition(QPointF(end, kOutputAxisTop), bar);
        if (right.x() - left.x() < kDayLabelMinWidth)
            continue;
        // The middle of the part of the day inside the plot area, so a day cut at the chart's edge
        // is labelled over what is shown of it.
        const double middle =
            (std::max(left.x(), area.left()) + std::min(right.x(), area.right())) / 2;
        auto* label = new QGraphicsSimpleTextItem(
            QStringLiteral("%1%").arg(qRound(share.second / share.first)), outputChart_);
        const QRectF box = label->boundingRect();
        // A label that would stick out past either edge of the plot area is dropped.
        if (middle - box.width() / 2 < area.left() || middle + box.width() / 2 > area.right()) {
            delete label;
            continue;
        }
        // Above the bars where the chart's margin has room, over them otherwise.
        const double top =
            area.top() >= box.height() + 2 ? area.top() - box.height() - 1 : area.top() + 1;
        label->setPos(middle - box.width() / 2, top);
        label->setZValue(100);
        label->setToolTip(text("Udział czasu pracy wyjścia CO2 w dniu %1")
                              .arg(day.toString(QStringLiteral("dd.MM.yyyy"))));
        // dayLabelTexts reads the date back from here.
        label->setData(0, day);
        dayLabels_.push_back(label);
    }
}

void HistoryWindow::showValuesAt(double xMs) {
    const QString values = hoverText(plot_, xMs);
    // An empty text keeps the values last shown.
    if (!values.isEmpty())
        valuesLabel_->setText(values);
}

void HistoryWindow::readingStored(const StoredReading& reading) {
    // A store that failed to open is tried again once its file exists.
    if (!history_ && QFileInfo::exists(storePath_)) {
        openStore(storePath_); // the first row has just made the store
        return;
    }
    // Every stored row empties the caches, whether it falls in the span or not.
    caches_.clear(); // the store has changed
    if (following_ && reading.utcSeconds >= span_.toUtc)
        setSpan(followingSpan(nowUtc()), true);
    // Only a row inside the span asks for a redraw, after a second. A timer that is already
    // running is not restarted, so a burst of rows makes one redraw.
    if (reading.utcSeconds >= span_.fromUtc && reading.utcSeconds < span_.toUtc &&
        !redrawTimer_->isActive())
        redrawTimer_->start(kStoredRowRedrawMs);
}

void HistoryWindow::livePh(double ph, qint64 utcSeconds) {
    // At 86400 points the older half is dropped, leaving 43200.
    if (static_cast<int>(live_.size()) >= kLivePointsKept)
        live_.erase(live_.begin(), live_.begin() + kLivePointsKept / 2);
    const QPointF point(static_cast<double>(utcSeconds) * kMsPerSecond, ph);
    live_.push_back(point);
    // A following span that the frame has passed moves on, and the whole window redraws.
    if (following_ && utcSeconds >= span_.toUtc) {
        setSpan(followingSpan(utcSeconds), true);
        redrawTimer_->start(0);
        return;
    }
    // Otherwise the point is appended to the live series alone. The axes are placed again only
    // when the point falls outside the pH axis.
    if (utcSeconds >= span_.fromUtc && utcSeconds < span_.toUtc && liveSeries_) {
        liveSeries_->append(point);
        if (point.y() < phAxis_->min() || point.y() > phAxis_->max())
            placeAxes(liveSeries_->points());
    }
}

void HistoryWindow::exportPng() {
    HistoryFileRequest request;
    request.initialFolder = QDir::currentPath();
    request.proposedName = QStringLiteral("historia-ph.png");
    request.defaultSuffix = QStringLiteral("png");
    request.filter = text("Obraz PNG|*.png");
    const std::optional<QString> path = host_.chooseSaveFile(request, this);
    if (!path)
        return;
    // Grabs the charts' widget, so the image holds both charts and none of the controls.
    if (charts_->grab().save(*path, "PNG"))
        noticeLabel_->setText(text("Zapisano obraz: %1").arg(QDir::toNativeSeparators(*path)));
    else
        noticeLabel_->setText(
            text("Nie można zapisać obrazu w pliku %1").arg(QDir::toNativeSeparators(*path)));
}

void HistoryWindow::exportCsv() {
    HistoryFileRequest request;
    request.initialFolder = QDir::currentPath();
    request.proposedName = QStringLiteral("historia-ph.csv");
    request.defaultSuffix = QStringLiteral("csv");
    request.filter = text("Plik CSV|*.csv");
    const std::optional<QString> path = host_.chooseSaveFile(request, this);
    if (!path)
        return;
    // Rows are read afresh from the store, so the file holds every row of the span even when the
    // chart draws summed columns. Without a store, no rows are written.
    const std::vector<StoredReading> rows =
        history_ ? history_->readings(span_) : std::vector<StoredReading>{};
    QString error;
    if (writeExportCsv(*path, rows, &error))
        noticeLabel_->setText(text("Zapisano %1 wierszy w pliku %2")
                                  .arg(rows.size())
                                  .arg(QDir::toNativeSeparators(*path)));
    else
        noticeLabel_->setText(
            text("Nie można zapisać pliku %1: %2").arg(QDir::toNativeSeparators(*path), error));
}

QString HistoryWindow::statusText() const {
    return storeLabel_->text();
}

QString HistoryWindow::valuesText() const {
    return valuesLabel_->text();
}

QString HistoryWindow::noticeText() const {
    return noticeLabel_->text();
}

QStringList HistoryWindow::dayLabelTexts() const {
    QStringList texts;
    for (const QGraphicsSimpleTextItem* label : dayLabels_)
        texts << label->data(0).toDate().toString(Qt::ISODate) + u' ' + label->text();
    return texts;
}

int HistoryWindow::livePointCount() const {
    return liveSeries_ ? static_cast<int>(liveSeries_->count()) : 0;
}

void HistoryWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The columns follow the chart's width: a wider window asks for more of them.
    if (history_)
        redrawTimer_->start(0);
}

} // namespace tivrel
