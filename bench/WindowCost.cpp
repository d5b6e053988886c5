// tivrel7-bench-window: what the window costs beside a bare Qt window, in a private X server.
// Prints figures; asserts nothing.
//
//   tivrel7-bench-window [--seconds N] [--pairs N] [--tivrel7 PATH]
//
// Start-up: warm starts of tivrel7 and of tivrel7-bench-bare-window (one empty window of the
// same size), alternately, after one pair that is not counted; from the fork to the window's
// first whole paint as an X client of the benchmark's own sees it, and the resident memory
// (peak and now) once the window has settled. Then both windows idle side by side, tivrel7
// disconnected, for N seconds (default 60); then tivrel7 connected to tivrel7-sim, one frame a
// second, and logging, for N seconds. CPU from /proc/PID/stat (user + system) and from the
// threads' run time.

#include "bench/ChildProcess.h"
#include "bench/PaintWatch.h"
#include "bench/Percentile.h"
#include "bench/PrivateServers.h"
#include "bench/ProcessFigures.h"

#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using tivrel::bench::ChildProcess;
using tivrel::bench::CpuTime;
using tivrel::bench::FirstPaint;
using tivrel::bench::Launch;
using tivrel::bench::PaintWatch;
using tivrel::bench::ResidentMemory;

// The window settles (deferred work, the first clock ticks) before its memory is read.
constexpr auto kSettle = 2s;
// Before a CPU stretch: connected, frames arriving, whatever start-up left behind done.
constexpr auto kQuiet = 3s;
constexpr auto kPaintTimeout = 30000ms;

constexpr double kStartRatioGoal = 1.3;
constexpr double kPeakGoalMb = 4;
constexpr double kIdleGoalPercent = 0.05;
constexpr double kConnectedGoalPercent = 0.1;

struct Options {
    double seconds = 60;
    int pairs = 7;
    std::string tivrel7 = TIVREL7_BINARY;
    std::string bare = TIVREL_BARE_WINDOW_BINARY;
    std::string simulator = TIVREL_SIM_BINARY;
};

struct StartFigures {
    FirstPaint paint;
    ResidentMemory memory;
};

// A CPU stretch of one process: its CPU time and the wall time it took.
struct CpuStretch {
    CpuTime used;
    double seconds = 0;
    double statPercent() const { return 100 * used.statSeconds / seconds; }
    double runPercent() const { return 100 * used.runSeconds / seconds; }
};

double median(std::vector<double> values) {
    return tivrel::bench::percentile(std::move(values), 0.5);
}

double megabytes(long kb) {
    return static_cast<double>(kb) / 1024;
}

[[noreturn]] void fail(const std::string& why) {
    std::fprintf(stderr, "tivrel7-bench-window: %s\n", why.c_str());
    std::exit(1);
}

class Bench {
public:
    explicit Bench(Options options) : options_(std::move(options)) {
        char pattern[] = "/tmp/tivrel7-bench-window-XXXXXX";
        if (!::mkdtemp(pattern))
            fail("no work folder");
        work_ = pattern;
        fs::create_directory(work_ / "runtime");
        fs::permissions(work_ / "runtime", fs::perms::owner_all);
        std::string error;
        if (!server_.start(error) || !bus_.start(error) || !watch_.open(server_.address(), error))
            fail(error);
        watch_.movePointerAway();
        // The state file places the window and names the simulator's link as its port.
        std::ofstream(work_ / "tivrel7.ini", std::ios::binary)
            << link().string() << "\r\n20\r\n30\r\n345\r\n620\r\n";
    }
    ~Bench() {
        simulator_.stop();
        std::error_code ignored;
        fs::remove_all(work_, ignored);
    }

    fs::path link() const { return work_ / "ttyTivrel7"; }

    Launch launchOf(const std::string& program, std::vector<std::string> arguments = {}) const {
        return Launch{program,
                      std::move(arguments),
                      work_.string(),
                      {{"DISPLAY", server_.address()},
                       {"DBUS_SESSION_BUS_ADDRESS", bus_.address()},
                       {"XDG_RUNTIME_DIR", (work_ / "runtime").string()},
                       {"WAYLAND_DISPLAY", ""},
                       {"QT_QPA_PLATFORM", ""}},
                      (work_ / "programs.log").string()};
    }

    // Starts a program and waits for its window's first whole paint.
    FirstPaint startWindow(ChildProcess& child, const Launch& launch) {
        watch_.expectNewWindow();
        const auto start = Clock::now();
        if (!child.start(launch))
            fail("cannot start " + launch.program);
        const auto paint = watch_.waitForPaint(start, kPaintTimeout);
        if (!paint)
            fail(launch.program + " painted no window (see " + (work_ / "programs.log").string() +
                 ")");
        return *paint;
    }

    void closeWindow(ChildProcess& child, const FirstPaint& paint) {
        watch_.askToClose(paint.window);
        if (!child.waitForEnd(10000))
            child.stop();
    }

    StartFigures measureStart(const std::string& program) {
        ChildProcess child;
        StartFigures figures;
        figures.paint = startWindow(child, launchOf(program));
        std::this_thread::sleep_for(kSettle);
        const auto memory = tivrel::bench::residentMemoryOf(child.pid());
        if (!memory)
            fail(program + " ended after its start");
        figures.memory = *memory;
        closeWindow(child, figures.paint);
        return figures;
    }

    // CPU of each process over the same stretch of `seconds`.
    std::vector<CpuStretch> measureCpu(const std::vector<ChildProcess*>& children) {
        std::this_thread::sleep_for(kQuiet);
        std::vector<CpuTime> before;
        for (ChildProcess* child : children)
            before.push_back(cpuOf(*child));
        const auto start = Clock::now();
        std::this_thread::sleep_for(std::chrono::duration<double>(options_.seconds));
        std::vector<CpuStretch> stretches;
        for (std::size_t i = 0; i < children.size(); ++i) {
            const CpuTime after = cpuOf(*children[i]);
            const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
            stretches.push_back({{after.statSeconds - before[i].statSeconds,
                                  after.runSeconds - before[i].runSeconds},
                                 seconds});
        }
        stretchStart_ = start;
        return stretches;
    }

    CpuTime cpuOf(ChildProcess& child) {
        const auto cpu = tivrel::bench::cpuTimeOf(child.pid());
        if (!cpu)
            fail("a measured program ended");
        return *cpu;
    }

    void run() {
        std::printf("tivrel7-bench-window: %d alternating warm starts of each, %.0f s idle, %.0f s "
                    "connected (X server %s and a session bus, both private)\n\n",
                    options_.pairs, options_.seconds, options_.seconds, server_.address().c_str());
        std::fflush(stdout);
        measureStart(options_.tivrel7); // warms the caches; not counted
        measureStart(options_.bare);
        std::vector<StartFigures> window, bare;
        for (int i = 0; i < options_.pairs; ++i) {
            // Either goes first in turn, so that neither always follows the other.
            if (i % 2 == 0) {
                window.push_back(measureStart(options_.tivrel7));
                bare.push_back(measureStart(options_.bare));
            } else {
                bare.push_back(measureStart(options_.bare));
                window.push_back(measureStart(options_.tivrel7));
            }
        }
        measureIdle();
        measureConnected();
        printTable(window, bare);
    }

    void measureIdle() {
        ChildProcess window, bare;
        const FirstPaint windowPaint = startWindow(window, launchOf(options_.tivrel7));
        const FirstPaint barePaint = startWindow(bare, launchOf(options_.bare));
        const auto stretches = measureCpu({&window, &bare});
        idleWindow_ = stretches[0];
        idleBare_ = stretches[1];
        idleWindowMemory_ = *tivrel::bench::residentMemoryOf(window.pid());
        idleBareMemory_ = *tivrel::bench::residentMemoryOf(bare.pid());
        closeWindow(window, windowPaint);
        closeWindow(bare, barePaint);
    }

    void measureConnected() {
        const fs::path frameTimes = work_ / "frames.txt";
        if (!simulator_.start(Launch{options_.simulator,
                                     {"--link", link().string(), "--interval-ms", "1000",
                                      "--frame-times", frameTimes.string()},
                                     work_.string(),
                                     {},
                                     (work_ / "sim.log").string()}))
            fail("cannot start the simulator");
        for (int i = 0; i < 100 && !fs::exists(link()); ++i)
            std::this_thread::sleep_for(100ms);
        ChildProcess window;
        const FirstPaint paint =
            startWindow(window, launchOf(options_.tivrel7, {"--connect", "--log"}));
        connected_ = measureCpu({&window})[0];
        connectedMemory_ = *tivrel::bench::residentMemoryOf(window.pid());
        closeWindow(window, paint);
        simulator_.stop();
        framesShown_ = framesWithin(frameTimes, stretchStart_, connected_.seconds);
    }

    // Frames whose last byte the simulator wrote within the stretch (CLOCK_MONOTONIC stamps,
    // the steady clock's own).
    static long framesWithin(const fs::path& file, Clock::time_point start, double seconds) {
        const auto from =
            std::chrono::duration_cast<std::chrono::nanoseconds>(start.time_since_epoch()).count();
        const auto to = from + static_cast<long long>(seconds * 1e9);
        std::ifstream lines(file);
        long number = 0, count = 0;
        long long stamp = 0;
        while (lines >> number >> stamp)
            count += stamp >= from && stamp < to;
        return count;
    }

    void printTable(const std::vector<StartFigures>& window,
                    const std::vector<StartFigures>& bare) {
        const auto column = [](const std::vector<StartFigures>& runs, auto figure) {
            std::vector<double> values;
            for (const StartFigures& run : runs)
                values.push_back(figure(run));
            return values;
        };
        const auto painted = [](const StartFigures& s) { return s.paint.paintedMs; };
        const auto mapped = [](const StartFigures& s) { return s.paint.mappedMs; };
        const auto peak = [](const StartFigures& s) { return megabytes(s.memory.peakKb); };
        const double paintWindow = median(column(window, painted));
        const double paintBare = median(column(bare, painted));
        const double peakWindow = median(column(window, peak));
        const double peakBare = median(column(bare, peak));
        const double secondsIdle = idleWindow_.seconds;
        // One clock tick a second; the frames' cost is what connected adds to the ticks.
        const double msPerTick = 1000 * idleWindow_.used.runSeconds / secondsIdle;
        const double msPerFrame =
            framesShown_ > 0
                ? 1000 *
                      (connected_.used.runSeconds -
                       idleWindow_.used.runSeconds / secondsIdle * connected_.seconds) /
                      static_cast<double>(framesShown_)
                : 0;

        std::printf("| figure | tivrel7 | bare Qt window | tivrel7 against bare | goal |\n");
        std::printf("|---|---|---|---|---|\n");
        std::printf("| start to first whole paint, median of %zu warm starts | %.1f ms | %.1f ms | "
                    "%.2fx | < %.1fx |\n",
                    window.size(), paintWindow, paintBare, paintWindow / paintBare,
                    kStartRatioGoal);
        std::printf("| start to window mapped, median | %.1f ms | %.1f ms | %.2fx | |\n",
                    median(column(window, mapped)), median(column(bare, mapped)),
                    median(column(window, mapped)) / median(column(bare, mapped)));
        std::printf("| peak resident memory (VmHWM), started, median | %.1f MB | %.1f MB | "
                    "%+.1f MB | < +%.0f MB |\n",
                    peakWindow, peakBare, peakWindow - peakBare, kPeakGoalMb);
        std::printf("| steady resident memory (VmRSS) after %.0f s idle | %.1f MB | %.1f MB | "
                    "%+.1f MB | |\n",
                    secondsIdle, megabytes(idleWindowMemory_.residentKb),
                    megabytes(idleBareMemory_.residentKb),
                    megabytes(idleWindowMemory_.residentKb - idleBareMemory_.residentKb));
        std::printf("| peak / steady resident memory after %.0f s connected, 1 frame/s, logging | "
                    "%.1f / %.1f MB | | | |\n",
                    connected_.seconds, megabytes(connectedMemory_.peakKb),
                    megabytes(connectedMemory_.residentKb));
        std::printf("| CPU idle, disconnected, %.0f s | %.3f %% (%.3f %% run time; %.2f ms a "
                    "clock tick) | %.3f %% (%.3f %% run time) | | < %.2f %% |\n",
                    secondsIdle, idleWindow_.statPercent(), idleWindow_.runPercent(), msPerTick,
                    idleBare_.statPercent(), idleBare_.runPercent(), kIdleGoalPercent);
        std::printf(
            "| CPU connected, 1 frame/s, logging, %.0f s | %.3f %% (%.3f %% run time; %.2f ms a "
            "frame shown, beyond the tick; %ld frames) | | | < %.1f %% |\n",
            connected_.seconds, connected_.statPercent(), connected_.runPercent(), msPerFrame,
            framesShown_, kConnectedGoalPercent);
        std::printf("\nEach start, ms to the first whole paint (mapped):\n");
        for (const auto* runs : {&window, &bare}) {
            std::printf("  %-8s", runs == &window ? "tivrel7" : "bare");
            for (const StartFigures& s : *runs)
                std::printf(" %.1f (%.1f)", s.paint.paintedMs, s.paint.mappedMs);
            std::printf("\n");
        }
        // The same figures for scripts, one a line.
        std::printf("\nfigure start_paint_ms %.1f %.1f\n", paintWindow, paintBare);
        std::printf("figure peak_mb %.1f %.1f\n", peakWindow, peakBare);
        std::printf("figure steady_mb %.1f %.1f\n", megabytes(idleWindowMemory_.residentKb),
                    megabytes(idleBareMemory_.residentKb));
        std::printf("figure connected_peak_steady_mb %.1f %.1f\n",
                    megabytes(connectedMemory_.peakKb), megabytes(connectedMemory_.residentKb));
        std::printf("figure idle_cpu_percent %.3f %.3f %.3f %.3f %.2f\n", idleWindow_.statPercent(),
                    idleWindow_.runPercent(), idleBare_.statPercent(), idleBare_.runPercent(),
                    msPerTick);
        std::printf("figure connected_cpu_percent %.3f %.3f %.2f %ld\n", connected_.statPercent(),
                    connected_.runPercent(), msPerFrame, framesShown_);
    }

private:
    Options options_;
    fs::path work_;
    tivrel::bench::XServer server_;
    tivrel::bench::SessionBus bus_;
    PaintWatch watch_;
    ChildProcess simulator_;
    Clock::time_point stretchStart_;
    CpuStretch idleWindow_, idleBare_, connected_;
    ResidentMemory idleWindowMemory_, idleBareMemory_, connectedMemory_;
    long framesShown_ = 0;
};

bool parsePositive(std::string_view text, double& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && value > 0;
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view option = argv[i];
        const bool hasValue = i + 1 < argc;
        double pairs = 0;
        if (option == "--seconds" && hasValue && parsePositive(argv[i + 1], options.seconds)) {
            ++i;
        } else if (option == "--pairs" && hasValue && parsePositive(argv[i + 1], pairs)) {
            options.pairs = static_cast<int>(pairs);
            ++i;
        } else if (option == "--tivrel7" && hasValue) {
            options.tivrel7 = argv[++i];
        } else {
            std::fprintf(stderr,
                         "usage: %s [--seconds N] [--pairs N] [--tivrel7 PATH]\n"
                         "  --seconds N     each CPU stretch, idle and connected (default 60)\n"
                         "  --pairs N       counted warm starts of each window (default 7)\n"
                         "  --tivrel7 PATH  the window program measured (default: this build's)\n",
                         argv[0]);
            return 2;
        }
    }
    Bench bench(options);
    bench.run();
    return 0;
}
