// The history window itself on the offscreen platform, over a real store file: the range
// buttons, the wheel and a drag move the time axis; a live pH adds a point; the values under the
// mouse are shown; the picture and the rows in view are exported through dialogs the test
// answers, and the CSV's rows parse back to the store's.
#include "history/HistoryWindow.h"

#include "core/DateText.h"
#include "core/link/Frame.h"
#include "core/log/LogNames.h"
#include "core/log/LogRow.h"
#include "history/ExportRows.h"
#include "history/HistoryChartView.h"
#include "tests/history/TestStore.h"

#include <QChart>
#include <QDateTimeAxis>
#include <QFile>
#include <QImage>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>
#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>

namespace tivrel::test {
namespace {

constexpr qint64 kDay = 86400;

class AnsweringHost : public HistoryHost {
public:
    std::optional<QString> chooseSaveFile(const HistoryFileRequest& request, QWidget*) override {
        saveRequests.push_back(request);
        return answers.isEmpty() ? std::nullopt : std::optional<QString>(answers.takeFirst());
    }
    std::optional<QString> chooseOpenFile(const HistoryFileRequest& request, QWidget*) override {
        openRequests.push_back(request);
        return answers.isEmpty() ? std::nullopt : std::optional<QString>(answers.takeFirst());
    }
    DateTimeFormats logFormats() const override { return formats; }
    DateTimeFormats formats{"%d.%m.%Y", "%H:%M:%S"};
    QStringList answers;
    std::vector<HistoryFileRequest> saveRequests;
    std::vector<HistoryFileRequest> openRequests;
};

class HistoryWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        now_ = QDateTime::currentSecsSinceEpoch() / 60 * 60;
        // Forty days of rows two minutes apart up to now, a two-hour gap half a day ago.
        std::vector<StoredReading> rows;
        for (qint64 utc = now_ - 40 * kDay; utc <= now_; utc += 120) {
            if (utc >= now_ - 14 * 3600 && utc < now_ - 12 * 3600)
                continue;
            StoredReading row;
            row.utcSeconds = utc;
            row.offsetSeconds = QDateTime::fromSecsSinceEpoch(utc).offsetFromUtc();
            row.device = QStringLiteral("ttyUSB0");
            row.ph = 6.9 + 0.001 * static_cast<double>((utc / 120) % 200);
            row.phMin = 6.8;
            row.phMax = 7.2;
            row.ppm = 12.5;
            row.kh = 8;
            row.alarm = 20;
            row.o2 = (utc / 3600) % 2 == 0;
            row.co2 = (utc / 7200) % 3 == 0;
            rows.push_back(row);
        }
        rowCount_ = static_cast<qint64>(rows.size());
        for (const StoredReading& row : rows) {
            times_.push_back(row.utcSeconds);
            co2_.push_back(row.co2.value_or(false));
        }
        store_ = std::make_unique<TestStore>(storePath());
        store_->add(rows);
        window_ = std::make_unique<HistoryWindow>(storePath(), host_);
        window_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
        QCoreApplication::processEvents();
    }

    QString storePath() const {
        return folder_.filePath(QStringLiteral("tivrel7-readings.sqlite"));
    }
    QDateTimeAxis* timeAxis() const {
        return qobject_cast<QDateTimeAxis*>(
            window_->chartView()->chart()->axes(Qt::Horizontal).value(0));
    }
    qint64 axisSeconds() const {
        return timeAxis()->max().toSecsSinceEpoch() - timeAxis()->min().toSecsSinceEpoch();
    }
    void click(const QString& name) {
        auto* button = window_->findChild<QPushButton*>(name);
        ASSERT_NE(button, nullptr) << name.toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
    }

    QTemporaryDir folder_;
    qint64 now_ = 0;
    qint64 rowCount_ = 0;
    std::vector<qint64> times_;
    std::vector<bool> co2_;
    qint64 rowsIn(TimeSpan span) const {
        return std::count_if(times_.begin(), times_.end(),
                             [&](qint64 t) { return t >= span.fromUtc && t < span.toUtc; });
    }
    std::unique_ptr<TestStore> store_;
    AnsweringHost host_;
    std::unique_ptr<HistoryWindow> window_;
};

TEST_F(HistoryWindowTest, RangeButtonsSetTheTimeAxisSpan) {
    EXPECT_EQ(window_->windowTitle(), QStringLiteral("Historia pH - Tivrel-7"));
    EXPECT_EQ(axisSeconds(), kDay); // 24 h when it opens
    const struct {
        const char* button;
        qint64 seconds;
    } ranges[] = {{"7 dni", 7 * kDay}, {"30 dni", 30 * kDay}, {"24 h", kDay}};
    for (const auto& range : ranges) {
        SCOPED_TRACE(range.button);
        click(QStringLiteral("range ") + QString::fromUtf8(range.button));
        EXPECT_EQ(axisSeconds(), range.seconds);
        EXPECT_GE(timeAxis()->max().toSecsSinceEpoch(), now_); // it reaches a little past now
        EXPECT_EQ(window_->shownSpan().toUtc - window_->shownSpan().fromUtc, range.seconds);
    }
    click(QStringLiteral("range wszystko"));
    EXPECT_EQ(window_->shownSpan().fromUtc, now_ - 40 * kDay);
    EXPECT_EQ(window_->shownSpan().toUtc, now_ + 1);
    EXPECT_TRUE(window_->plot().summed); // 28800 rows do not fit a screen's width one by one
    EXPECT_EQ(window_->plot().rows, rowCount_);
}

TEST_F(HistoryWindowTest, TheGapBreaksTheLine) {
    EXPECT_FALSE(window_->plot().summed);
    ASSERT_EQ(window_->plot().devices.size(), 1u);
    EXPECT_EQ(window_->plot().devices[0].ph.size(), 2u);
}

// The charts keep their series from one span to the next: after a span of two pieces, one of a
// single piece and back, the chart shows the plot's pieces and no more, what it hides holds no
// points, and the legend names each kind of line once.
TEST_F(HistoryWindowTest, TheChartShowsThePiecesOfEachSpanAndNoMore) {
    const struct {
        const char* step;
        double pan;
        std::size_t pieces;
    } steps[] = {{"24 h with the gap", 0, 2}, {"a day earlier", -1, 1}, {"back", 1, 2}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.step);
        if (step.pan != 0)
            window_->panBy(step.pan);
        ASSERT_EQ(window_->plot().devices.size(), 1u);
        const DevicePlot& device = window_->plot().devices[0];
        ASSERT_EQ(device.ph.size(), step.pieces);
        QChart* chart = window_->chartView()->chart();
        std::vector<QList<QPointF>> shownPieces;
        for (QAbstractSeries* series : chart->series()) {
            auto* line = qobject_cast<QLineSeries*>(series);
            if (line && !line->isVisible()) {
                EXPECT_EQ(line->count(), 0) << "a hidden line keeps its points";
            }
            if (line && line->isVisible() && line->pen().widthF() == 2)
                shownPieces.push_back(line->points());
        }
        ASSERT_EQ(shownPieces.size(), step.pieces);
        for (std::size_t i = 0; i < step.pieces; ++i)
            EXPECT_EQ(shownPieces[i], QList<QPointF>(device.ph[i].begin(), device.ph[i].end()));
        QStringList legend;
        for (QLegendMarker* marker : chart->legend()->markers())
            if (marker->isVisible())
                legend << marker->label();
        EXPECT_EQ(legend,
                  (QStringList{QStringLiteral("zakres pH"), QString::fromUtf8("granice alarmu"),
                               deviceCaption(device.device), QString::fromUtf8("na żywo")}));
    }
}

TEST_F(HistoryWindowTest, TheWheelMovesTheSpanAndADragZoomsIn) {
    const TimeSpan before = window_->shownSpan();
    HistoryChartView* view = window_->chartView();
    const QPointF at = view->chart()->plotArea().center();
    QWheelEvent wheel(at, view->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(view->viewport(), &wheel);
    EXPECT_EQ(window_->shownSpan().fromUtc, before.fromUtc - kDay / 10);
    EXPECT_EQ(window_->shownSpan().toUtc, before.toUtc - kDay / 10);

    const QRectF area = view->chart()->plotArea();
    const QPoint from(static_cast<int>(area.left() + area.width() / 4),
                      static_cast<int>(area.center().y()));
    const QPoint to(static_cast<int>(area.left() + area.width() / 2),
                    static_cast<int>(area.center().y()));
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, from);
    QTest::mouseMove(view->viewport(), to);
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, to);
    QCoreApplication::processEvents();
    const qint64 width = window_->shownSpan().toUtc - window_->shownSpan().fromUtc;
    EXPECT_LT(width, kDay / 3);
    EXPECT_GT(width, kDay / 5);
    EXPECT_EQ(axisSeconds(), width);
}

TEST_F(HistoryWindowTest, TheValuesUnderTheMouseAreShown) {
    HistoryChartView* view = window_->chartView();
    const QPoint at = view->chart()->plotArea().center().toPoint();
    QTest::mouseMove(view->viewport(), at);
    QCoreApplication::processEvents();
    EXPECT_TRUE(window_->valuesText().contains(QStringLiteral("pH 6,")) ||
                window_->valuesText().contains(QStringLiteral("pH 7,")))
        << window_->valuesText().toStdString();
    EXPECT_TRUE(window_->valuesText().contains(QStringLiteral("ttyUSB0")));
}

TEST_F(HistoryWindowTest, ALivePhAddsAPointWithinTheSpan) {
    const int before = window_->livePointCount();
    window_->livePh(7.31, now_ + 30);
    QCoreApplication::processEvents();
    EXPECT_EQ(window_->livePointCount(), before + 1);
    window_->livePh(7.31, now_ - 10 * kDay); // far before the day shown: kept, not drawn
    EXPECT_EQ(window_->livePointCount(), before + 1);
    click(QStringLiteral("range 30 dni"));
    EXPECT_EQ(window_->livePointCount(), before + 2);
}

// Each day's label: the share of its rows with the gas on, as the rows say.
TEST_F(HistoryWindowTest, EachDayShowsTheShareOfItsRowsWithTheCo2OutputOn) {
    click(QStringLiteral("range 7 dni"));
    const QStringList labels = window_->dayLabelTexts();
    ASSERT_GE(labels.size(), 5) << labels.join(u',').toStdString();
    // The first and last days are cut by the span; those between are whole.
    for (const QString& label : labels.mid(1, labels.size() - 2)) {
        const QDate day = QDate::fromString(label.section(u' ', 0, 0), Qt::ISODate);
        int rows = 0;
        int on = 0;
        for (std::size_t i = 0; i < times_.size(); ++i) {
            if (QDateTime::fromSecsSinceEpoch(times_[i]).date() != day)
                continue;
            ++rows;
            on += co2_[i] ? 1 : 0;
        }
        ASSERT_GT(rows, 0) << label.toStdString();
        EXPECT_EQ(label.section(u' ', 1), QStringLiteral("%1%").arg(qRound(100.0 * on / rows)));
    }
    click(QStringLiteral("range wszystko")); // forty days leave no room to write them
    EXPECT_TRUE(window_->dayLabelTexts().isEmpty());
}

// A row the store has just taken is drawn without any action of the user's.
TEST_F(HistoryWindowTest, ARowStoredWhileOpenIsDrawn) {
    const qint64 before = window_->plot().rows;
    StoredReading row;
    row.utcSeconds = window_->shownSpan().toUtc - 5;
    row.device = QStringLiteral("ttyUSB0");
    row.ph = 7.05;
    store_->add({row});
    window_->readingStored(row);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window_->plot().rows == before + 1; }, 10000));
}

// Rows another program writes into the store shown (a logger's store opened here) come with no
// word to the window: the rows it keeps for the wheel are read again once the store has changed.
// Here rows fill the two-hour gap in view while the window holds the rows around it.
TEST_F(HistoryWindowTest, RowsWrittenByAnotherProgramShowAtTheNextTurnOfTheWheel) {
    window_->panBy(-0.1); // a span moved: rows kept around it and ahead
    window_->panBy(0.1);
    ASSERT_EQ(window_->plot().devices.at(0).ph.size(), 2u);
    std::vector<StoredReading> rows;
    for (qint64 utc = now_ - 14 * 3600; utc < now_ - 12 * 3600; utc += 120) {
        StoredReading row;
        row.utcSeconds = utc;
        row.device = QStringLiteral("ttyUSB0");
        row.ph = 7.0;
        rows.push_back(row);
    }
    store_->add(rows);
    window_->panBy(-0.1);
    window_->panBy(0.1);
    EXPECT_EQ(window_->plot().devices.at(0).ph.size(), 1u) << "the gap filled from outside";
    EXPECT_EQ(window_->plot().rows, rowsIn(window_->shownSpan()) + 60);
}

// Logs written before the store existed are offered once, and their rows join the history.
TEST_F(HistoryWindowTest, OlderCsvLogsBesideTheStoreAreOfferedAndImported) {
    EXPECT_EQ(window_->logsOffered(), 0);
    const QDate first = QDate::currentDate().addDays(-60);
    for (int day = 0; day < 2; ++day) {
        std::tm start = localTm(QDateTime(first.addDays(day), QTime(8, 0)));
        const std::string name = logStartName(folder_.path().toStdString(),
                                              shortDateText(start, host_.formats), "080000");
        std::ofstream log(name, std::ios::binary);
        log << kLogHeader << "\r\n";
        for (int minute = 0; minute < 30; ++minute) {
            Frame frame{
                "7,0" + std::to_string(minute % 10), "6,80", "7,20", "15", "6", "20", "1", "0"};
            start = localTm(QDateTime(first.addDays(day), QTime(8, minute)));
            log << formatLogRow(timeText(minute == 0 ? "hh:nn:ss" : "hh:nn", start, ":"), frame)
                << "\r\n";
        }
    }
    window_->openStore(storePath()); // looked for when a store is opened
    ASSERT_EQ(window_->logsOffered(), 2);
    auto* button = window_->findChild<QPushButton*>(QStringLiteral("importButton"));
    ASSERT_TRUE(button && button->isVisible());
    click(QStringLiteral("importButton"));
    EXPECT_TRUE(window_->noticeText().contains(QStringLiteral("60"))) // the rows brought in
        << window_->noticeText().toStdString();
    EXPECT_EQ(window_->logsOffered(), 0);
    EXPECT_FALSE(button->isVisible());
    click(QStringLiteral("range wszystko"));
    EXPECT_EQ(window_->shownSpan().fromUtc, QDateTime(first, QTime(8, 0)).toSecsSinceEpoch());
}

TEST_F(HistoryWindowTest, ExportWritesThePictureAndTheRowsInViewThatParseBack) {
    const QString png = folder_.filePath(QStringLiteral("chart.png"));
    const QString csv = folder_.filePath(QStringLiteral("rows.csv"));
    host_.answers = {png, csv};
    click(QStringLiteral("pngButton"));
    click(QStringLiteral("csvButton"));
    ASSERT_EQ(host_.saveRequests.size(), 2u);
    EXPECT_EQ(host_.saveRequests[0].defaultSuffix, QStringLiteral("png"));
    EXPECT_EQ(host_.saveRequests[1].defaultSuffix, QStringLiteral("csv"));

    QImage picture(png);
    ASSERT_FALSE(picture.isNull()) << window_->noticeText().toStdString();
    EXPECT_GT(picture.width(), 300);
    int lineColoured = 0; // the device's line, drawn in its blue
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (picture.pixelColor(x, y) == QColor(0x15, 0x65, 0xC0))
                ++lineColoured;
    EXPECT_GT(lineColoured, 100);

    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    ASSERT_GT(lines.size(), 100);
    EXPECT_EQ(lines[0].trimmed().toStdString(), exportHeader());
    const TimeSpan span = window_->shownSpan();
    int rows = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        if (line.isEmpty())
            continue;
        ++rows;
        const QList<QByteArray> fields = line.split(';');
        ASSERT_EQ(fields.size(), 10) << line.toStdString();
        const QDateTime when = QDateTime::fromString(QString::fromLatin1(fields[0]), Qt::ISODate);
        ASSERT_TRUE(when.isValid()) << line.toStdString();
        EXPECT_GE(when.toSecsSinceEpoch(), span.fromUtc);
        EXPECT_LT(when.toSecsSinceEpoch(), span.toUtc);
        EXPECT_EQ(fields[1], when.toString(QStringLiteral("HH:mm")).toLatin1());
        bool ok = false;
        const double ph = QString::fromLatin1(fields[2]).replace(u',', u'.').toDouble(&ok);
        EXPECT_TRUE(ok && ph > 6.8 && ph < 7.2) << line.toStdString();
        EXPECT_EQ(fields[3], "6,80");
        EXPECT_EQ(fields[6], "8");
        EXPECT_EQ(fields[7], "20");
        EXPECT_TRUE(fields[8] == "on" || fields[8] == "off");
    }
    EXPECT_EQ(rows, rowsIn(span));
    EXPECT_GT(rows, 24 * 30 - 60 - 20); // about a day of rows two minutes apart, less the gap
}

TEST_F(HistoryWindowTest, AnotherStoreCanBeOpenedAndAForeignFileIsToldInTheWindow) {
    const QString foreign = folder_.filePath(QStringLiteral("notes.txt"));
    QFile file(foreign);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a store\n");
    file.close();
    host_.answers = {foreign};
    click(QStringLiteral("openButton"));
    ASSERT_EQ(host_.openRequests.size(), 1u);
    EXPECT_TRUE(window_->statusText().contains(QStringLiteral("notes.txt")));
    EXPECT_EQ(window_->plot().rows, rowsIn(window_->shownSpan())); // the store shown stays
    EXPECT_GT(window_->plot().rows, 0);
}

} // namespace
} // namespace tivrel::test
