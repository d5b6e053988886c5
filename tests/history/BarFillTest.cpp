// The outputs' bars filled in pieces: the pieces, cut at whole device pixels, fill exactly the
// pixels the whole area fills, for lines of steps placed at fractions of a pixel; and
// in the window, the output chart with its bars filled so equals the chart filling its own areas.
#include "history/BarFill.h"

#include "history/HistoryChartView.h"
#include "history/HistoryWindow.h"
#include "tests/history/TestStore.h"

#include <QAreaSeries>
#include <QChart>
#include <QImage>
#include <QLineSeries>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>

namespace tivrel::test {
namespace {

struct PieceCase {
    const char* name;
    QPointF offset; // where the area lies on the device, in fractions of a pixel too
    // Upper outline of the bars in area coordinates, as built by steps.
    std::vector<QPointF> top;
};

// Lets gtest print a case by its name.
void PrintTo(const PieceCase& value, std::ostream* out) {
    *out << value.name;
}

// Two points per height, at a column's left and right edge, so the outline is flat steps:
// steps(0.3, 0.77, {a, b}) gives (0.3,a), (1.07,a), (1.07,b), (1.84,b).
std::vector<QPointF> steps(double from, double width, const std::vector<double>& heights) {
    std::vector<QPointF> top;
    for (std::size_t i = 0; i < heights.size(); ++i) {
        top.emplace_back(from + static_cast<double>(i) * width, heights[i]);
        top.emplace_back(from + static_cast<double>(i + 1) * width, heights[i]);
    }
    return top;
}

// Heights lie between 2.7 and 40, since the product of sine and cosine never exceeds 1 in size;
// smaller y is higher on the image, so all lie above kBase.
std::vector<double> wavy(int count) {
    std::vector<double> heights;
    for (int i = 0; i < count; ++i)
        heights.push_back(40.0 - 37.3 * std::fabs(std::sin(i * 0.37) * std::cos(i * 0.051)));
    return heights;
}

// Base line of every bar, below all wavy heights in image coordinates.
constexpr double kBase = 44.6;

QImage painted(const PieceCase& at, bool inPieces) {
    QImage image(400, 60, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // The fractional translation puts column edges between device pixels, where the pieces and the
    // whole area could round differently.
    painter.translate(at.offset);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x42, 0xA5, 0xF5));
    std::vector<std::vector<QPointF>> outlines;
    if (inPieces) {
        std::vector<double> cuts;
        // Cuts fall at every 16th whole device pixel from the first one at or after the offset and
        // are turned back into area coordinates, so with an x offset of 21.4375 they lie at
        // 0.5625, 16.5625 and so on.
        for (double device = std::ceil(at.offset.x()); device < 400; device += 16)
            cuts.push_back(device - at.offset.x());
        outlines = barPieces(at.top, kBase, cuts);
    } else {
        // Without pieces the top outline is closed down to kBase at its right and then its left
        // end into one polygon.
        std::vector<QPointF> whole = at.top;
        whole.emplace_back(at.top.back().x(), kBase);
        whole.emplace_back(at.top.front().x(), kBase);
        outlines.push_back(whole);
    }
    for (const std::vector<QPointF>& outline : outlines) {
        QPainterPath path(outline.front());
        for (std::size_t i = 1; i < outline.size(); ++i)
            path.lineTo(outline[i]);
        path.closeSubpath();
        painter.drawPath(path);
    }
    return image;
}

class BarPieces : public ::testing::TestWithParam<PieceCase> {};

TEST_P(BarPieces, FillTheSamePixelsAsTheWholeArea) {
    const QImage whole = painted(GetParam(), false);
    const QImage pieces = painted(GetParam(), true);
    int filled = 0;
    int differing = 0;
    for (int y = 0; y < whole.height(); ++y)
        for (int x = 0; x < whole.width(); ++x) {
            // Any non-white pixel counts as filled; a case that filled nothing would pass the
            // comparison trivially, hence the check below.
            filled += whole.pixel(x, y) != qRgb(255, 255, 255) ? 1 : 0;
            differing += whole.pixel(x, y) != pieces.pixel(x, y) ? 1 : 0;
        }
    EXPECT_GT(filled, 0);
    EXPECT_EQ(differing, 0);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, BarPieces, ::testing::Values(
    PieceCase{"NarrowColumnsAtAFraction", {21.4375, 3.25}, steps(0.3, 0.77, wavy(460))},
    PieceCase{"WideColumns", {7.5, 0.5}, steps(2.1, 13.9, wavy(25))},
    PieceCase{"EdgesOnTheCuts", {10.0, 2.0}, steps(6.0, 16.0, wavy(20))},
    PieceCase{"RunsDownToTheBase", {13.1, 0.9}, steps(0.5, 2.3, {40, 44.6, 44.6, 20, 3, 44.6,
                                                              44.6, 44.6, 30, 30, 12})},
    PieceCase{"OneColumnWithinAPiece", {5.9, 0}, steps(3.4, 7.2, {12.5})},
    PieceCase{"OneColumnOverACut", {5.9, 0}, steps(3.4, 30.2, {12.5})}),
    [](const auto& param) { return std::string(param.param.name); });
// clang-format on

class BarFillInWindow : public ::testing::Test {
protected:
    void SetUp() override {
        // Rows end at the current minute and start twelve days before it, one per minute.
        const qint64 now = QDateTime::currentSecsSinceEpoch() / 60 * 60;
        std::vector<StoredReading> rows;
        for (qint64 utc = now - 12 * 86400; utc <= now; utc += 60) {
            StoredReading row;
            row.utcSeconds = utc;
            row.offsetSeconds = QDateTime::fromSecsSinceEpoch(utc).offsetFromUtc();
            row.device = QStringLiteral("ttyUSB0");
            row.ph = 7.0;
            // Outputs switching at odd minutes, so that summed columns hold every share.
            row.o2 = (utc / 60) % 7 < 3;
            row.co2 = (utc / 60) % 113 < 41;
            rows.push_back(row);
        }
        store_ = std::make_unique<TestStore>(folder_.filePath(QStringLiteral("store.sqlite")));
        store_->add(rows);
        window_ = std::make_unique<HistoryWindow>(folder_.filePath(QStringLiteral("store.sqlite")),
                                                  host_);
        window_->resize(1000, 600);
        window_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    }

    // Returns no file for every dialog request, so nothing modal opens during the test.
    class NoDialogs : public HistoryHost {
    public:
        std::optional<QString> chooseSaveFile(const HistoryFileRequest&, QWidget*) override {
            return std::nullopt;
        }
        std::optional<QString> chooseOpenFile(const HistoryFileRequest&, QWidget*) override {
            return std::nullopt;
        }
        DateTimeFormats logFormats() const override { return {"%d.%m.%Y", "%H:%M:%S"}; }
    };

    QTemporaryDir folder_;
    std::unique_ptr<TestStore> store_;
    NoDialogs host_;
    std::unique_ptr<HistoryWindow> window_;
};

TEST_F(BarFillInWindow, TheBarsFillThePixelsTheChartsOwnAreasWould) {
    HistoryChartView* outputs = nullptr;
    // The output chart is the view that is not the window's main chart view.
    for (HistoryChartView* view : window_->findChildren<HistoryChartView*>())
        if (view != window_->chartView())
            outputs = view;
    ASSERT_NE(outputs, nullptr);
    BarFill* fill = nullptr;
    // The bar fill is found among the chart's graphics items, not its series.
    for (QGraphicsItem* item : outputs->chart()->childItems())
        if (auto* found = dynamic_cast<BarFill*>(item))
            fill = found;
    ASSERT_NE(fill, nullptr);
    for (const char* range : {"24 h", "7 dni", "wszystko"}) {
        SCOPED_TRACE(range);
        // Each range button is found by its object name, built from "range " and the button's
        // label.
        QTest::mouseClick(
            window_->findChild<QPushButton*>(QStringLiteral("range ") + QString::fromUtf8(range)),
            Qt::LeftButton);
        QCoreApplication::processEvents();
        // Grabbed first with the bars drawing the fill.
        const QImage ours = outputs->grab().toImage();
        std::vector<QAreaSeries*> areas;
        for (QAbstractSeries* series : outputs->chart()->series())
            if (auto* area = qobject_cast<QAreaSeries*>(series); area && area->isVisible())
                areas.push_back(area);
        ASSERT_EQ(areas.size(), fill->bars().size());
        ASSERT_EQ(areas.size(), 2u);
        // The chart's own areas given the bars' lines and colours.
        for (std::size_t i = 0; i < areas.size(); ++i) {
            const BarArea& bar = fill->bars()[i];
            // Each visible area gets the bar's top as its upper line and a two-point line at the
            // bar's base as its lower line, so it covers the same shape as the bar.
            areas[i]->upperSeries()->replace(QList<QPointF>(bar.top.begin(), bar.top.end()));
            areas[i]->lowerSeries()->replace(
                {QPointF(bar.top.front().x(), bar.base), QPointF(bar.top.back().x(), bar.base)});
            areas[i]->setBrush(bar.colour);
        }
        // With the fill hidden, the second grab shows only the chart's own areas.
        fill->hide();
        QCoreApplication::processEvents();
        const QImage charts = outputs->grab().toImage();
        // The areas go back to no brush and the fill is shown again, so the next range's first
        // grab comes from the bars alone.
        for (QAreaSeries* area : areas)
            area->setBrush(Qt::NoBrush);
        fill->show();
        ASSERT_EQ(ours.size(), charts.size());
        int differing = 0;
        for (int y = 0; y < ours.height(); ++y)
            for (int x = 0; x < ours.width(); ++x)
                differing += ours.pixel(x, y) != charts.pixel(x, y) ? 1 : 0;
        // Every pixel must match, for each range.
        EXPECT_EQ(differing, 0);
        EXPECT_NE(ours, QImage(ours.size(), ours.format())) << "something drawn";
    }
}

} // namespace
} // namespace tivrel::test
