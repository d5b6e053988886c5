// tivrel7-bench-reception: how the real window takes telemetry frames from the real simulator
// over a pseudo-terminal, for each way a serial line hands bytes over, with frames back to back
// at the line's full rate and one frame a second. Prints figures; asserts nothing.
//
//   tivrel7-bench-reception [--seconds N] [--delivery MODE]...
//
// The simulator runs in a process of its own; the CPU share is that of the window's process.
// Latency runs from the simulator's write of a frame's last byte to the end of the frame's
// handling in the window, both on CLOCK_MONOTONIC.

#include "bench/Percentile.h"
#include "bench/ReceptionRun.h"

#include <QApplication>
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace {

using tivrel::bench::RunFigures;
using tivrel::bench::RunSetup;

// At the full rate, delivered a byte at a time (or from a UART's FIFO), with every frame shown.
constexpr double kCpuGoalPercent = 2;
// Like the CPU goal, it gives a verdict only in judged rows; the others print "-".
constexpr double kMedianGoalMs = 1;
constexpr double kP99GoalMs = 5;

// Used only when no --delivery is given; each entry is passed to tivrel7-sim as its delivery mode.
const std::vector<std::string> kDeliveries = {"byte",   "fifo:8",      "usb:1",       "usb:4",
                                              "usb:16", "random:1-16", "random:1-64", "frame"};

using tivrel::bench::percentile;

// Also reads --repeats; the whole text must be a number above zero.
bool parseSeconds(std::string_view text, double& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && value > 0;
}

// Only full-rate rows delivered a byte at a time or from a FIFO get a verdict, as the printed goal
// says; USB, random and whole-frame deliveries are shown without one.
bool judged(const std::string& delivery, int intervalMs) {
    return intervalMs == 0 && (delivery == "byte" || delivery.starts_with("fifo:"));
}

double median(std::vector<double> values) {
    return percentile(std::move(values), 0.5);
}

// Several runs of one setup as one row: counts added, latencies pooled, the CPU shares' median.
struct Row {
    long sent = 0;
    long handled = 0;
    long takenTwice = 0;
    long receiveEvents = 0;
    std::vector<double> latenciesMs;
    // One CPU share per run, so the row can print their median.
    std::vector<double> cpu;
    // Filled by main from the bare reader's runs, not by add; a failed bare run leaves no entry.
    std::vector<double> bareCpu;
    int messageBoxes = 0;
    // The last failure any run reported; one failed run turns the whole row into a failure line.
    std::string failure;

    // Counts are summed and latencies pooled, so percentiles are taken over every frame of every
    // run.
    void add(const RunFigures& f) {
        if (!f.failure.empty())
            failure = f.failure;
        sent += f.framesSent;
        handled += f.framesHandled;
        takenTwice += f.takenTwice;
        receiveEvents += f.receiveEvents;
        latenciesMs.insert(latenciesMs.end(), f.latenciesMs.begin(), f.latenciesMs.end());
        cpu.push_back(f.cpuPercent);
        messageBoxes += f.messageBoxes;
    }
};

void printRow(const std::string& delivery, int intervalMs, const Row& r) {
    const char* rate = intervalMs == 0 ? "full rate" : "1 frame/s";
    // A failed row prints only the reason; its figures from the other runs are not shown.
    if (!r.failure.empty()) {
        std::printf("| %s | %s | run failed: %s |||||||||\n", delivery.c_str(), rate,
                    r.failure.c_str());
        return;
    }
    const double latencyMedian = percentile(r.latenciesMs, 0.5);
    const double p99 = percentile(r.latenciesMs, 0.99);
    const double cpu = median(r.cpu);
    // Frames sent but not handled within the measured time count as lost; a negative value would
    // mean more were handled than sent.
    const long lost = r.sent - r.handled;
    std::string verdict = "-";
    if (judged(delivery, intervalMs)) {
        // Every condition must hold, including no frame lost or taken twice, for "met".
        const bool met = cpu < kCpuGoalPercent && latencyMedian < kMedianGoalMs &&
                         p99 < kP99GoalMs && lost == 0 && r.takenTwice == 0;
        verdict = met ? "met" : "NOT met";
    }
    // to_string gives six decimals and the first four characters are kept: 1.234567 gives "1.23",
    // 12.345678 gives "12.3".
    const std::string bare = r.bareCpu.empty()
                                 ? std::string("-")
                                 : std::to_string(median(r.bareCpu)).substr(0, 4) + " %";
    std::printf("| %s | %s | %ld | %ld | %ld | %ld | %.3f | %.3f | %.2f %% | %s | %ld | %s |\n",
                delivery.c_str(), rate, r.sent, r.handled, lost, r.takenTwice, latencyMedian, p99,
                cpu, bare.c_str(), r.receiveEvents, verdict.c_str());
    if (r.messageBoxes > 0)
        std::printf("|  | %d message boxes appeared ||||||||||\n", r.messageBoxes);
    // Flushed row by row, so each row shows as soon as its runs end.
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    // Set before QApplication is created, so the program runs without a display unless a platform
    // was chosen in the environment.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    double seconds = 5;
    double slowSeconds = 20;
    // A double so parseSeconds can read it; the loops truncate it, so 2.7 gives 2 runs.
    double repeats = 3;
    std::vector<std::string> deliveries;
    for (int i = 1; i < argc; ++i) {
        const std::string_view option = argv[i];
        const bool hasValue = i + 1 < argc;
        if (option == "--seconds" && hasValue && parseSeconds(argv[i + 1], seconds)) {
            ++i;
        } else if (option == "--slow-seconds" && hasValue &&
                   parseSeconds(argv[i + 1], slowSeconds)) {
            ++i;
        } else if (option == "--repeats" && hasValue && parseSeconds(argv[i + 1], repeats)) {
            ++i;
        } else if (option == "--delivery" && hasValue) {
            deliveries.emplace_back(argv[++i]);
        } else {
            std::fprintf(stderr,
                         "usage: %s [--seconds N] [--slow-seconds N] [--repeats N] "
                         "[--delivery MODE]...\n"
                         "  --seconds N      measured length of each full-rate run (default 5)\n"
                         "  --slow-seconds N measured length of each 1 frame/s run (default 20)\n"
                         "  --repeats N      full-rate runs of the window, each followed by one\n"
                         "                   of the bare reader (default 3)\n"
                         "  --delivery MODE  a delivery of tivrel7-sim; may be given many times\n"
                         "                   (default: byte, fifo:8, usb:1, usb:4, usb:16,\n"
                         "                   random:1-16, random:1-64, frame)\n",
                         argv[0]);
            return 2;
        }
    }
    if (deliveries.empty())
        deliveries = kDeliveries;
    // Created once, after the options are read and before any run.
    QApplication application(argc, argv);

    std::printf("tivrel7-bench-reception: line rate 1920 characters a second; at the full rate "
                "%.0f runs of %.0f s each of the window and, alternating with them, of a bare Qt\n"
                "program that only reads the line (tivrel7-bench-bare-serial, the floor of any Qt "
                "program woken by the same pieces); %.0f s at 1 frame/s\n"
                "goal, at the full rate delivered a byte at a time or from a FIFO: CPU < %.0f %% "
                "of one core, latency median < %.0f ms, 99th percentile < %.0f ms, no frame "
                "lost\n\n",
                repeats, seconds, slowSeconds, kCpuGoalPercent, kMedianGoalMs, kP99GoalMs);
    std::printf("| delivery | frames | sent | handled | lost | taken twice | latency median ms "
                "| latency p99 ms | CPU, window's process | CPU, bare Qt reader | receive events "
                "| goal |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|---|---|---|\n");
    for (const std::string& delivery : deliveries) {
        Row row;
        // Each full-rate run of the window is followed by one of the bare reader with the same
        // setup, so the two alternate.
        for (int i = 0; i < static_cast<int>(repeats); ++i) {
            const RunSetup setup{delivery, 0, seconds};
            row.add(tivrel::bench::runReception(setup));
            const RunFigures bare = tivrel::bench::runBareSerial(setup);
            if (bare.failure.empty())
                row.bareCpu.push_back(bare.cpuPercent);
        }
        printRow(delivery, 0, row);
    }
    for (const std::string& delivery : deliveries) {
        Row row;
        // A single run per delivery at one frame a second, with no bare reader.
        row.add(tivrel::bench::runReception({delivery, 1000, slowSeconds}));
        printRow(delivery, 1000, row);
    }
    return 0;
}
