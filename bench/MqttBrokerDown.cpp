// tivrel7-bench-mqtt-broker-down: does a broker that goes away hold up the logger's frames or log
// rows? The logger's run (the same LoggerRun and MqttPublisher as tivrel7-logger) takes the real
// simulator's frames, one a second, logs each of them (its clock moves a minute at every look, so
// every frame makes a row) and publishes them to a real mosquitto on a loopback port. The broker
// runs, is stopped, and is started again; for each phase the program prints how long each frame
// took from the simulator's write of its last byte to the end of its handling, and to its row's
// write, on CLOCK_MONOTONIC: median, 99th percentile, maximum, and how many took over 50 ms.
// Prints figures; asserts nothing.
//
//   tivrel7-bench-mqtt-broker-down [--seconds N]   (N seconds per phase, default 15)

#include "bench/Percentile.h"
#include "core/LocaleFormats.h"
#include "core/log/LogFiles.h"
#include "logger/EventLines.h"
#include "logger/LoggerRun.h"
#include "mqtt/MqttPublisher.h"
#include "tests/support/MqttBroker.h"
#include "tests/support/SimProcess.h"
#include "tests/support/TempFolder.h"

#include <QCoreApplication>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

constexpr double kGoalMs = 50;

long long monotonicNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// The real files, with the moment each row reached one.
class StampedFiles : public tivrel::TextFileSystem {
public:
    explicit StampedFiles(std::string folder) : folder_(std::move(folder)) {}
    std::string currentFolder() override { return folder_; }
    bool createNew(const std::string& path, const std::vector<std::string>& lines) override {
        const bool made = TextFileSystem::createNew(path, lines);
        if (made)
            stamp(lines.size() > 0 ? lines.size() - 1 : 0);
        return made;
    }
    void appendLines(const std::string& path, const std::vector<std::string>& lines) override {
        TextFileSystem::appendLines(path, lines);
        stamp(lines.size());
    }
    std::vector<long long> rowTimes;

private:
    void stamp(std::size_t rows) {
        const long long now = monotonicNs();
        rowTimes.insert(rowTimes.end(), rows, now);
    }
    std::string folder_;
};

// The publisher as the run sees it, with the moment each frame's handling ended: publishing is
// its last step.
class StampedPublisher : public tivrel::ReadingsPublisher {
public:
    explicit StampedPublisher(tivrel::ReadingsPublisher& real) : real_(real) {}
    void deviceConnected(const QString& portName, const QString& identity) override {
        real_.deviceConnected(portName, identity);
    }
    void frameHandled(const tivrel::Frame& frame, const QDateTime& at) override {
        real_.frameHandled(frame, at);
        handledTimes.push_back(monotonicNs());
    }
    void deviceOffline() override { real_.deviceOffline(); }
    void stop(int waitMs) override { real_.stop(waitMs); }
    std::vector<long long> handledTimes;

private:
    tivrel::ReadingsPublisher& real_;
};

// The run's events, on standard error: the figures are what this program prints.
class StandardErrorEvents : public tivrel::logger::EventSink {
public:
    void event(tivrel::logger::Priority, const QString& text) override {
        std::fprintf(stderr, "  (event) %s\n", text.toLocal8Bit().constData());
    }
};

using tivrel::bench::percentile;

void print(const char* phase, const char* what, const std::vector<double>& delays) {
    const auto over =
        std::count_if(delays.begin(), delays.end(), [](double d) { return d > kGoalMs; });
    std::printf(
        "%-16s %-8s frames %3zu  median %7.3f ms  p99 %7.3f ms  max %7.3f ms  over %g ms: %ld\n",
        phase, what, delays.size(), percentile(delays, 0.5), percentile(delays, 0.99),
        delays.empty() ? 0.0 : *std::max_element(delays.begin(), delays.end()), kGoalMs,
        static_cast<long>(over));
}

} // namespace

int main(int argc, char** argv) {
    int seconds = 15;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::string(argv[i]) == "--seconds")
            seconds = std::max(3, std::atoi(argv[++i]));
    if (!tivrel::test::MqttBroker::available()) {
        std::fprintf(stderr, "mosquitto is not installed (scripts/install-deps.sh test)\n");
        return 2;
    }
    QCoreApplication app(argc, argv);
    tivrel::test::TempFolder temp;
    tivrel::test::MqttBroker broker(temp.path(""));
    if (!broker.start()) {
        std::fprintf(stderr, "the broker did not start:\n%s", broker.logText().c_str());
        return 1;
    }
    const std::string link = temp.path("ttyTivrel7");
    const std::string frameTimes = temp.path("frame-times");
    tivrel::test::SimProcess sim(
        {"--link", link, "--interval-ms", "1000", "--numbered", "--frame-times", frameTimes});
    if (!sim.nextLine(10s)) {
        std::fprintf(stderr, "the simulator made no link\n");
        return 1;
    }

    StampedFiles files(temp.path(""));
    StandardErrorEvents events;
    std::time_t clock = std::time(nullptr);
    const tivrel::logger::RunSurroundings around{[&clock] {
                                                     clock += 60; // every frame a new minute
                                                     return *std::localtime(&clock);
                                                 },
                                                 tivrel::localeDateTimeFormats(), files, events};
    tivrel::logger::LoggerRun run(QString::fromStdString(link), around);
    tivrel::MqttSettings settings;
    settings.host = "127.0.0.1";
    settings.port = broker.port();
    tivrel::MqttPublisher publisher(settings, events, "bench");
    StampedPublisher stamped(publisher);
    run.setPublisher(&stamped);
    const std::vector<long long>& handledTimes = stamped.handledTimes;

    // The phases, by the number of frames handled when each began.
    std::vector<std::pair<const char*, std::size_t>> phases;
    const auto begin = [&](const char* name) { phases.emplace_back(name, handledTimes.size()); };
    run.start();
    begin("broker up");
    QTimer::singleShot(seconds * 1000, &app, [&] {
        broker.stop();
        begin("broker stopped");
    });
    QTimer::singleShot(2 * seconds * 1000, &app, [&] {
        broker.start();
        begin("broker back");
    });
    QTimer::singleShot(3 * seconds * 1000, &app, [&] {
        run.stop(QStringLiteral("end of the measurement"));
        app.quit();
    });
    app.exec();

    std::map<long, long long> lastBytes;
    std::ifstream in(frameTimes);
    for (long number = 0, ns = 0; in >> number >> ns;)
        lastBytes[number] = ns;
    std::printf("tivrel7-bench-mqtt-broker-down: %d s per phase, one frame a second, every frame "
                "logged and published; delay from a frame's last byte to its handling and to its "
                "row's write (goal: none over %g ms)\n",
                seconds, kGoalMs);
    for (std::size_t p = 0; p < phases.size(); ++p) {
        const std::size_t first = phases[p].second;
        const std::size_t last = p + 1 < phases.size() ? phases[p + 1].second : handledTimes.size();
        std::vector<double> handled, rows;
        for (std::size_t i = first; i < last; ++i) {
            const auto sent = lastBytes.find(static_cast<long>(i) + 1);
            if (sent == lastBytes.end())
                continue;
            handled.push_back(static_cast<double>(handledTimes[i] - sent->second) / 1e6);
            if (i < files.rowTimes.size())
                rows.push_back(static_cast<double>(files.rowTimes[i] - sent->second) / 1e6);
        }
        print(phases[p].first, "handling", handled);
        print(phases[p].first, "log row", rows);
    }
    std::printf("states dropped or replaced while the broker was away: %ld\n", publisher.dropped());
    return 0;
}
