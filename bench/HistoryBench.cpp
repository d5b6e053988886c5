// tivrel7-bench-history: a year of minute readings (525,600 rows) in a readings store and as the
// daily CSV logs the program writes, then the history window over the store: how long it takes to
// open with the 30-day view drawn, to switch to the whole year, to draw again at each turn of the
// wheel, and how much memory it holds with the year loaded. Prints figures; asserts nothing.
// Goals: the year opened and drawn in under 1 s, a redraw under 16 ms, under 60 MB resident.
// For profiling and comparing builds: --store PATH keeps the year's store (made once, no CSV
// logs), --end UTC fixes where the year ends, --shots FOLDER saves the window as drawn.
#include "bench/Percentile.h"
#include "core/DateText.h"
#include "core/LocaleFormats.h"
#include "core/link/Frame.h"
#include "core/log/LogNames.h"
#include "core/log/LogRow.h"
#include "history/HistoryChartView.h"
#include "history/HistoryPluginInterface.h"
#include "history/HistoryWindow.h"
#include "history/LogsToImport.h"
#include "store/ReadingsSchema.h"
#include "store/ReadingsStore.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QVariant>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

using tivrel::StoredReading;

constexpr int kMinutesInAYear = 365 * 24 * 60;
constexpr int kPans = 40;

// A tank through a year: the pH swings with the light (CO2 lowers it by day), drifts slowly with
// the water's hardness, and wanders a little from minute to minute. The CO2 output opens above
// the range's top and closes at its middle; the O2 output runs at night.
std::vector<StoredReading> yearOfReadings(qint64 startUtc) {
    std::vector<StoredReading> rows;
    rows.reserve(kMinutesInAYear);
    std::mt19937 random(7);
    std::normal_distribution<double> wander(0.0, 0.004);
    double noise = 0;
    bool co2 = false;
    for (int minute = 0; minute < kMinutesInAYear; ++minute) {
        const qint64 utc = startUtc + static_cast<qint64>(minute) * 60;
        const QDateTime local = QDateTime::fromSecsSinceEpoch(utc);
        const double hour = local.time().hour() + local.time().minute() / 60.0;
        const double day = minute / 1440.0;
        noise = 0.98 * noise + wander(random);
        const double ph = 7.0 + 0.12 * std::sin((hour - 9) / 24 * 2 * M_PI) +
                          0.05 * std::sin(day / 29 * 2 * M_PI) + noise - (co2 ? 0.03 : 0);
        if (ph > 7.2)
            co2 = true;
        else if (ph < 7.0)
            co2 = false;
        StoredReading row;
        row.utcSeconds = utc;
        row.offsetSeconds = local.offsetFromUtc();
        row.device = QStringLiteral("ttyUSB0");
        row.ph = std::round(ph * 100) / 100;
        row.phMin = 6.8;
        row.phMax = 7.2;
        row.ppm = 15;
        row.kh = 6;
        row.alarm = 20;
        row.o2 = hour < 8 || hour >= 22;
        row.co2 = co2;
        rows.push_back(row);
    }
    return rows;
}

// The store as the programs write it (WAL), filled in one transaction.
bool fillStore(const QString& path, const std::vector<StoredReading>& rows) {
    bool done = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "bench-fill");
        db.setDatabaseName(path);
        if (!db.open())
            return false;
        QSqlQuery query(db);
        query.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
        query.exec(
            QStringLiteral("PRAGMA user_version=%1").arg(tivrel::readings_schema::kUserVersion));
        query.exec(QString::fromUtf8(tivrel::readings_schema::kCreateReadings));
        query.exec(QString::fromUtf8(tivrel::readings_schema::kCreateReadingsByTime));
        query.exec(QString::fromUtf8(tivrel::readings_schema::kCreateImportedLogs));
        db.transaction();
        query.prepare(QStringLiteral(
            "INSERT INTO readings (utc, utc_offset, device, ph, ph_min, ph_max, ppm, kh, alarm, "
            "o2, co2) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        for (const StoredReading& row : rows) {
            query.addBindValue(row.utcSeconds);
            query.addBindValue(row.offsetSeconds);
            query.addBindValue(row.device);
            for (const auto& value : {row.ph, row.phMin, row.phMax, row.ppm, row.kh, row.alarm})
                query.addBindValue(*value);
            query.addBindValue(*row.o2 ? 1 : 0);
            query.addBindValue(*row.co2 ? 1 : 0);
            if (!query.exec()) {
                std::fprintf(stderr, "%s\n", qPrintable(query.lastError().text()));
                return false;
            }
        }
        done = db.commit();
        query.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        db.close();
    }
    QSqlDatabase::removeDatabase("bench-fill");
    return done;
}

std::string lineOf(const std::optional<double>& value, int decimals) {
    std::string text = QString::number(*value, 'f', decimals).toStdString();
    for (char& c : text)
        if (c == '.')
            c = ',';
    return text;
}

// The same year as the window's log writes it: one file a day, started at midnight and given
// its end name a minute before the next, the first row with seconds and the rest "hh:nn".
int writeDailyLogs(const QString& folder, const std::vector<StoredReading>& rows) {
    const tivrel::DateTimeFormats formats = tivrel::localeDateTimeFormats();
    const std::string separator = tivrel::timeSeparator(formats.longTime);
    int files = 0;
    std::ofstream out;
    std::string startName;
    std::string dateText;
    std::tm last{};
    int day = -1;
    auto finish = [&] {
        if (!out.is_open())
            return;
        out.close();
        const std::string end =
            tivrel::logEndName(startName, dateText, tivrel::formatDateTime("%H%M%S", last));
        std::rename(startName.c_str(), end.c_str());
        ++files;
    };
    for (const StoredReading& row : rows) {
        const std::tm local = tivrel::localTm(QDateTime::fromSecsSinceEpoch(row.utcSeconds));
        bool first = false;
        if (local.tm_yday != day) {
            finish();
            day = local.tm_yday;
            dateText = tivrel::shortDateText(local, formats);
            startName = tivrel::logStartName(folder.toStdString(), dateText,
                                             tivrel::formatDateTime("%H%M%S", local));
            out.open(startName, std::ios::binary);
            out << tivrel::kLogHeader << "\r\n";
            first = true;
        }
        tivrel::Frame frame{};
        frame[0] = lineOf(row.ph, 2);
        frame[1] = lineOf(row.phMin, 2);
        frame[2] = lineOf(row.phMax, 2);
        frame[3] = lineOf(row.ppm, 0);
        frame[4] = lineOf(row.kh, 0);
        frame[5] = lineOf(row.alarm, 0);
        frame[6] = *row.o2 ? "1" : "0";
        frame[7] = *row.co2 ? "1" : "0";
        out << tivrel::formatLogRow(
                   tivrel::timeText(first ? "hh:nn:ss" : "hh:nn", local, separator), frame)
            << "\r\n";
        last = local;
    }
    finish();
    return files;
}

class NoDialogs : public tivrel::HistoryHost {
public:
    std::optional<QString> chooseSaveFile(const tivrel::HistoryFileRequest&, QWidget*) override {
        return std::nullopt;
    }
    std::optional<QString> chooseOpenFile(const tivrel::HistoryFileRequest&, QWidget*) override {
        return std::nullopt;
    }
    tivrel::DateTimeFormats logFormats() const override { return tivrel::localeDateTimeFormats(); }
};

// The window drawn now, once, as the screen would show it: what a user waits for.
void drawNow(QWidget& window) {
    QCoreApplication::processEvents();
    // The chart deletes what it replaced later, as an event loop would; there is none here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    window.repaint();
}

// The window as drawn, saved for a comparison of two builds pixel by pixel.
void saveShot(QWidget& window, const QString& folder, const char* name) {
    if (folder.isEmpty())
        return;
    drawNow(window);
    const QString path = QDir(folder).filePath(QString::fromUtf8(name) + QStringLiteral(".png"));
    if (!window.grab().save(path, "PNG"))
        std::fprintf(stderr, "%s could not be saved\n", qPrintable(path));
}

double msSince(const QElapsedTimer& timer) {
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

long statusKb(const char* key) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(static_cast<qsizetype>(std::strlen(key)))
                .trimmed()
                .split(' ')
                .value(0)
                .toLong();
    return -1;
}

} // namespace

// The window's figures, in a process of their own so that the year's rows made for the store
// count nowhere in its memory.
// With `shots`, the window is also saved as drawn after each range and pan (same store, same
// pictures: a store that ended over 30 days ago fixes every span).
int windowFigures(const QString& store, const QString& shots) {
    NoDialogs dialogs;
    QElapsedTimer timer;
    timer.start();
    tivrel::HistoryWindow window(store, dialogs);
    window.resize(1280, 720);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    window.showRange(tivrel::HistoryRange::Month);
    drawNow(window);
    const double openMs = msSince(timer);
    saveShot(window, shots, "open-30-days");
    std::printf("open_30_days_drawn_ms: %.1f (goal < 1000)\n", openMs);
    const long openKb = statusKb("VmRSS:");
    std::vector<double> paints;
    for (int i = 0; i < kPans; ++i) {
        timer.restart();
        drawNow(window);
        paints.push_back(msSince(timer));
    }
    std::printf("paint_alone_ms (30 days, nothing asked of the store): median %.1f\n",
                tivrel::bench::percentile(paints, 0.5));

    timer.restart();
    window.showRange(tivrel::HistoryRange::All);
    drawNow(window);
    std::printf("switch_to_all_drawn_ms: %.1f (goal < 1000; %lld rows, summed into columns: %s; "
                "VmRSS %ld kB)\n",
                msSince(timer), static_cast<long long>(window.plot().rows),
                window.plot().summed ? "yes" : "no", statusKb("VmRSS:"));

    // A user turning the wheel: a run of turns back in time, then as many forward, again and
    // again. At 24 h and 30 days the runs reach two spans back; at the whole year half of it.
    struct Range {
        tivrel::HistoryRange range;
        const char* name;
        const char* shot;
        int turnsEachWay;
    };
    for (const Range& range : {Range{tivrel::HistoryRange::Month, "30 days", "30d", 20},
                               Range{tivrel::HistoryRange::All, "all", "all", 5},
                               Range{tivrel::HistoryRange::Day, "24 h", "24h", 20}}) {
        window.showRange(range.range);
        drawNow(window);
        saveShot(window, shots, (std::string("range-") + range.shot).c_str());
        std::vector<double> pans;
        std::vector<double> steps; // the window's own step: the store asked, the series filled
        for (int i = 0; i < kPans; ++i) {
            const bool back = (i / range.turnsEachWay) % 2 == 0;
            timer.restart();
            window.panBy(back ? -0.1 : 0.1);
            steps.push_back(msSince(timer));
            drawNow(window);
            pans.push_back(msSince(timer));
            if (qEnvironmentVariableIsSet("BENCH_DEBUG"))
                std::printf("  pan %d: %lld rows, %s, %.1f ms\n", i,
                            static_cast<long long>(window.plot().rows),
                            window.plot().summed ? "columns" : "rows", pans.back());
            if (i == 2)
                saveShot(window, shots, (std::string("panned-") + range.shot).c_str());
        }
        std::printf("pan_redraw_ms (%s, %d pans): median %.1f max %.1f (goal < 16; VmRSS %ld kB; "
                    "the window's step alone: median %.1f, the rest Qt's layout and painting)\n",
                    range.name, kPans, tivrel::bench::percentile(pans, 0.5),
                    tivrel::bench::percentile(pans, 1.0), statusKb("VmRSS:"),
                    tivrel::bench::percentile(steps, 0.5));
    }
    // The store's share of a redraw: the queries alone, for the spans drawn above.
    auto history = tivrel::ReadingsHistory::open(store, nullptr);
    const std::optional<tivrel::TimeSpan> extent = history->extent();
    const int columns = static_cast<int>(window.chartView()->chart()->plotArea().width());
    for (const auto& [days, name] :
         {std::pair{1, "24 h"}, std::pair{30, "30 days"}, std::pair{366, "all"}}) {
        const tivrel::TimeSpan span{extent->toUtc - days * 86400LL, extent->toUtc};
        timer.restart();
        const auto plot = tivrel::loadPlot(*history, span, columns);
        const double plotMs = msSince(timer);
        timer.restart();
        const auto shares = history->co2Days(span);
        std::printf("query_ms (%s, %d columns): rows or columns %.1f, CO2 days %.1f\n", name,
                    columns, plotMs, msSince(timer));
    }
    std::printf("resident_kb with a year loaded: VmRSS %ld VmHWM %ld (goal < 61440; %ld after "
                "opening with 30 days)\n",
                statusKb("VmRSS:"), statusKb("VmHWM:"), openKb);
    return 0;
}

// The window's figures from a process of its own.
int runWindow(const QString& store, const QString& shots) {
    std::fflush(stdout);
    QStringList arguments{QStringLiteral("--window"), store};
    if (!shots.isEmpty()) {
        QDir().mkpath(shots);
        arguments << QStringLiteral("--shots") << shots;
    }
    QProcess window;
    window.setProcessChannelMode(QProcess::ForwardedChannels);
    window.start(QCoreApplication::applicationFilePath(), arguments);
    window.waitForFinished(-1);
    return window.exitCode();
}

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser options;
    options.addOptions({
        {QStringLiteral("window"), QStringLiteral("Only the window's figures, over STORE."),
         QStringLiteral("STORE")},
        {QStringLiteral("store"),
         QStringLiteral("Keep the year's store at PATH (made when missing) and skip the CSV "
                        "logs."),
         QStringLiteral("PATH")},
        {QStringLiteral("end"),
         QStringLiteral("The year made ends at this UTC second (default: now)."),
         QStringLiteral("UTC")},
        {QStringLiteral("shots"),
         QStringLiteral("Save the window as drawn after each range and pan into FOLDER."),
         QStringLiteral("FOLDER")},
    });
    options.process(app);
    const QString shots = options.value(QStringLiteral("shots"));
    if (options.isSet(QStringLiteral("window")))
        return windowFigures(options.value(QStringLiteral("window")), shots);

    QTemporaryDir folder;
    const QString kept = options.value(QStringLiteral("store"));
    const QString store =
        !kept.isEmpty()
            ? kept
            : QDir(folder.path()).filePath(QString::fromUtf8(tivrel::kReadingsStoreFileName));
    const qint64 now = options.isSet(QStringLiteral("end"))
                           ? options.value(QStringLiteral("end")).toLongLong() / 60 * 60
                           : QDateTime::currentSecsSinceEpoch() / 60 * 60;
    if (!kept.isEmpty() && QFile::exists(kept))
        return runWindow(store, shots);
    std::vector<StoredReading> rows = yearOfReadings(now - kMinutesInAYear * 60LL + 60);

    QElapsedTimer timer;
    timer.start();
    if (!fillStore(store, rows)) {
        std::fprintf(stderr, "the store could not be filled\n");
        return 1;
    }
    std::printf("store_fill_ms: %.0f (%d rows, %.1f MB)\n", msSince(timer),
                static_cast<int>(rows.size()),
                static_cast<double>(QFile(store).size()) / 1048576.0);
    if (!kept.isEmpty())
        return runWindow(store, shots);
    const QString logs = QDir(folder.path()).filePath(QStringLiteral("logs"));
    QDir().mkpath(logs);
    timer.restart();
    const int files = writeDailyLogs(logs, rows);
    std::printf("csv_write_ms: %.0f (%d daily files)\n", msSince(timer), files);
    rows.clear();
    rows.shrink_to_fit();
    // The year's logs imported into a store of their own, as the history window does it.
    const QString imported = QDir(logs).filePath(QString::fromUtf8(tivrel::kReadingsStoreFileName));
    timer.restart();
    const tivrel::LogImportPlan plan =
        tivrel::logsToImport(imported, tivrel::localeDateTimeFormats());
    const tivrel::LogImportSummary summary =
        tivrel::importLogsInto(imported, plan, tivrel::DateOrder::AsFormat, {});
    std::printf("csv_import_ms: %.0f (%d files, %d rows, %d left out)\n", msSince(timer),
                summary.filesImported, summary.rows, summary.rowsLeftOut);
    std::fflush(stdout);

    return runWindow(store, shots);
}
