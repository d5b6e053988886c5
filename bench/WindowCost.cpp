// tivrel7-bench-window: what the window costs beside a bare Qt window, in a private X server.
// Prints figures; asserts nothing.
//
//   tivrel7-bench-window [--seconds N] [--starts N] [--tivrel7 PATH]
//
// Start-up: warm starts of tivrel7, of tivrel7-bench-bare-window (one empty window of the same
// size) and of the bare window with one clock label (the least a window with a clock costs),
// in turn, after one start of each that is not counted; from the fork to the window's
// first whole paint as an X client of the benchmark's own sees it, and the resident memory
// (peak and now) once the window has settled. Then the three idle side by side, tivrel7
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
// How long startWindow waits for a window's first whole paint before fail ends the whole
// benchmark.
constexpr auto kPaintTimeout = 30000ms;

// The goals are only printed in the table's goal column; nothing compares a figure against them.
// This one is for tivrel7's median paint time divided by the bare window's.
constexpr double kStartRatioGoal = 1.3;
// Printed as "< +4 MB" beside the difference of the median peak memories.
constexpr double kPeakGoalMb = 4;
// Printed beside the idle CPU shares, which statPercent gives in percent of one core.
constexpr double kIdleGoalPercent = 0.05;
constexpr double kConnectedGoalPercent = 0.1;

// Paths default to the build's own programs; main can change seconds, starts and the tivrel7 path,
// while the bare window and the simulator stay the build's.
struct Options {
    double seconds = 60;
    int starts = 7;
    std::string tivrel7 = TIVREL7_BINARY;
    std::string bare = TIVREL_BARE_WINDOW_BINARY;
    std::string simulator = TIVREL_SIM_BINARY;
};

// One counted start: when the window was mapped and fully painted, and its memory read kSettle
// later while it still ran.
struct StartFigures {
    FirstPaint paint;
    ResidentMemory memory;
};

// A CPU stretch of one process: its CPU time and the wall time it took.
struct CpuStretch {
    // The CPU time spent within the stretch, a difference of two readings, in both of the ways
    // CpuTime counts it.
    CpuTime used;
    double seconds = 0;
    // Percent of one core: 0.03 s of CPU over a 60 s stretch gives 100 × 0.03 / 60 = 0.05 %.
    double statPercent() const { return 100 * used.statSeconds / seconds; }
    double runPercent() const { return 100 * used.runSeconds / seconds; }
};

// Takes its vector by value, so the caller's vector is left as it was whatever percentile does to
// its own.
double median(std::vector<double> values) {
    return tivrel::bench::percentile(std::move(values), 0.5);
}

// Kilobytes to megabytes by 1024: 2048 kB gives 2.0.
double megabytes(long kb) {
    return static_cast<double>(kb) / 1024;
}

// Ends the benchmark at once with exit status 1 and the reason on standard error.
[[noreturn]] void fail(const std::string& why) {
    std::fprintf(stderr, "tivrel7-bench-window: %s\n", why.c_str());
    std::exit(1);
}

// Owns the private X server, the session bus, the watch on the server and the temporary work
// folder for all measurements; run() takes the starts, then the idle stretch, then the connected
// one, and prints the table last.
class Bench {
public:
    // mkdtemp replaces the Xs with a unique name and creates the folder. The server must be
    // running before the watch can open its address, and the bus before any program gets its
    // address through launchOf.
    explicit Bench(Options options) : options_(std::move(options)) {
        char pattern[] = "/tmp/tivrel7-bench-window-XXXXXX";
        if (!::mkdtemp(pattern))
            fail("no work folder");
        work_ = pattern;
        fs::create_directory(work_ / "runtime");
        // Owner-only permissions, since the folder serves as the programs' XDG_RUNTIME_DIR.
        fs::permissions(work_ / "runtime", fs::perms::owner_all);
        std::string error;
        if (!server_.start(error) || !bus_.start(error) || !watch_.open(server_.address(), error))
            fail(error);
        watch_.movePointerAway();
        // The state file places the window and names the simulator's link as its port.
        std::ofstream(work_ / "tivrel7.ini", std::ios::binary)
            << link().string() << "\r\n20\r\n30\r\n345\r\n620\r\n";
    }
    // Stops the simulator if it still runs; the error_code keeps a failing removal from throwing
    // out of the destructor.
    ~Bench() {
        simulator_.stop();
        std::error_code ignored;
        fs::remove_all(work_, ignored);
    }

    // The simulator creates this link (given as --link) and the state file names it as the
    // window's port; measureConnected waits for it to appear.
    fs::path link() const { return work_ / "ttyTivrel7"; }

    // Every program runs in the work folder with the private server and bus and writes its output
    // to programs.log; Wayland and the Qt platform get empty values, so the X server named by
    // DISPLAY is the one to reach.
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
        // The watch is told to expect a new window before the fork, and the clock starts before it
        // too, so a fast window cannot paint unseen and the times count from the fork.
        watch_.expectNewWindow();
        const auto start = Clock::now();
        if (!child.start(launch))
            fail("cannot start " + launch.program);
        // An empty result means no whole paint came within kPaintTimeout.
        const auto paint = watch_.waitForPaint(start, kPaintTimeout);
        if (!paint)
            fail(launch.program + " painted no window (see " + (work_ / "programs.log").string() +
                 ")");
        return *paint;
    }

    // Asks the window to close through the X server as a user would, and only stops the process if
    // it has not ended within the wait.
    void closeWindow(ChildProcess& child, const FirstPaint& paint) {
        watch_.askToClose(paint.window);
        if (!child.waitForEnd(10000))
            child.stop();
    }

    // The child is local, so each start is a fresh process; memory is read after kSettle and
    // before closing, and an empty reading means the process had already ended.
    StartFigures measureStart(const Launch& launch) {
        ChildProcess child;
        StartFigures figures;
        figures.paint = startWindow(child, launch);
        std::this_thread::sleep_for(kSettle);
        const auto memory = tivrel::bench::residentMemoryOf(child.pid());
        if (!memory)
            fail(launch.program + " ended after its start");
        figures.memory = *memory;
        closeWindow(child, figures.paint);
        return figures;
    }

    // CPU of each process over the same stretch of `seconds`.
    std::vector<CpuStretch> measureCpu(const std::vector<ChildProcess*>& children) {
        // kQuiet first, so that start-up work and the first frames stay out of the stretch. All
        // before-readings come first, then one shared sleep; each after-reading takes its own wall
        // time, so later children's stretches are a little longer.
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
        // Kept so that framesWithin counts frames over the same stretch; each call overwrites it,
        // and the connected measurement runs last.
        stretchStart_ = start;
        return stretches;
    }

    // A process that has ended has no CPU figure, and the benchmark stops rather than print a gap.
    CpuTime cpuOf(ChildProcess& child) {
        const auto cpu = tivrel::bench::cpuTimeOf(child.pid());
        if (!cpu)
            fail("a measured program ended");
        return *cpu;
    }

    void run() {
        std::printf("tivrel7-bench-window: %d warm starts of each in turn, %.0f s idle, %.0f s "
                    "connected (X server %s and a session bus, both private)\n\n",
                    options_.starts, options_.seconds, options_.seconds, server_.address().c_str());
        std::fflush(stdout);
        // The three in turn, each first in its turn, so that none always follows another.
        const std::vector<Launch> launches = {launchOf(options_.tivrel7), launchOf(options_.bare),
                                              launchOf(options_.bare, {"--clock"})};
        // One uncounted start of each, so the counted ones are all warm.
        for (const Launch& launch : launches)
            measureStart(launch); // warms the caches; not counted
        std::vector<std::vector<StartFigures>> starts(launches.size());
        for (int i = 0; i < options_.starts; ++i)
            for (std::size_t k = 0; k < launches.size(); ++k) {
                // The order rotates each round: round 0 runs 0, 1, 2; round 1 runs 1, 2, 0; round
                // 2 runs 2, 0, 1; each result still goes to its own program's list.
                const std::size_t which = (i + k) % launches.size();
                starts[which].push_back(measureStart(launches[which]));
            }
        measureIdle(launches);
        measureConnected();
        printTable(starts[0], starts[1], starts[2]);
    }

    // All three side by side over the same stretch, tivrel7 disconnected.
    void measureIdle(const std::vector<Launch>& launches) {
        // Sized once before pointers to its elements are taken, so no reallocation can leave the
        // pointers in measured dangling.
        std::vector<ChildProcess> children(launches.size());
        std::vector<FirstPaint> paints;
        std::vector<ChildProcess*> measured;
        for (std::size_t k = 0; k < launches.size(); ++k) {
            paints.push_back(startWindow(children[k], launches[k]));
            measured.push_back(&children[k]);
        }
        idle_ = measureCpu(measured);
        for (std::size_t k = 0; k < launches.size(); ++k) {
            // Steady memory is read after the idle stretch, in launch order, before each window is
            // closed.
            idleMemory_.push_back(*tivrel::bench::residentMemoryOf(children[k].pid()));
            closeWindow(children[k], paints[k]);
        }
    }

    // The simulator sends a frame a second and writes each frame's number and stamp to frames.txt;
    // the file is read only after the simulator has been stopped.
    void measureConnected() {
        const fs::path frameTimes = work_ / "frames.txt";
        if (!simulator_.start(Launch{options_.simulator,
                                     {"--link", link().string(), "--interval-ms", "1000",
                                      "--frame-times", frameTimes.string()},
                                     work_.string(),
                                     {},
                                     (work_ / "sim.log").string()}))
            fail("cannot start the simulator");
        // Waits up to 100 × 100 ms = 10 s for the link, and goes on even if it never appears.
        for (int i = 0; i < 100 && !fs::exists(link()); ++i)
            std::this_thread::sleep_for(100ms);
        ChildProcess window;
        const FirstPaint paint =
            startWindow(window, launchOf(options_.tivrel7, {"--connect", "--log"}));
        connected_ = measureCpu({&window})[0];
        connectedMemory_ = *tivrel::bench::residentMemoryOf(window.pid());
        closeWindow(window, paint);
        simulator_.stop();
        // Uses the stretch measureCpu just recorded for the connected window, and that stretch's
        // length.
        framesShown_ = framesWithin(frameTimes, stretchStart_, connected_.seconds);
    }

    // Frames whose last byte the simulator wrote within the stretch (CLOCK_MONOTONIC stamps,
    // the steady clock's own).
    static long framesWithin(const fs::path& file, Clock::time_point start, double seconds) {
        // The steady clock's nanoseconds since its epoch, the same scale as the simulator's
        // CLOCK_MONOTONIC stamps, as the comment above says.
        const auto from =
            std::chrono::duration_cast<std::chrono::nanoseconds>(start.time_since_epoch()).count();
        // Half-open range: a stretch starting at 5e9 ns and lasting 60 s counts stamps from 5e9 up
        // to but not including 65e9.
        const auto to = from + static_cast<long long>(seconds * 1e9);
        std::ifstream lines(file);
        long number = 0, count = 0;
        long long stamp = 0;
        // Reading stops at the first line that is not two numbers; a missing file counts nothing.
        while (lines >> number >> stamp)
            count += stamp >= from && stamp < to;
        return count;
    }

    // The three lists arrive in launch order: tivrel7, bare, clock.
    void printTable(const std::vector<StartFigures>& window, const std::vector<StartFigures>& bare,
                    const std::vector<StartFigures>& clock) {
        const auto medianOf = [](const std::vector<StartFigures>& runs, auto figure) {
            std::vector<double> values;
            for (const StartFigures& run : runs)
                values.push_back(figure(run));
            return median(values);
        };
        const auto painted = [](const StartFigures& s) { return s.paint.paintedMs; };
        const auto mapped = [](const StartFigures& s) { return s.paint.mappedMs; };
        const auto peak = [](const StartFigures& s) { return megabytes(s.memory.peakKb); };
        const double paint[] = {medianOf(window, painted), medianOf(bare, painted),
                                medianOf(clock, painted)};
        const double map[] = {medianOf(window, mapped), medianOf(bare, mapped),
                              medianOf(clock, mapped)};
        const double peaks[] = {medianOf(window, peak), medianOf(bare, peak),
                                medianOf(clock, peak)};
        // Steady memory comes from the single idle run of each program, not from medians.
        const double steady[] = {megabytes(idleMemory_[0].residentKb),
                                 megabytes(idleMemory_[1].residentKb),
                                 megabytes(idleMemory_[2].residentKb)};
        // One clock tick a second; the frames' cost is what connected adds to the ticks.
        const auto msPerTick = [](const CpuStretch& s) {
            // Milliseconds of run time per wall second: 0.06 s over 60 s gives 1 ms a second,
            // which with one clock tick a second is also ms a tick.
            return 1000 * s.used.runSeconds / s.seconds;
        };
        // The idle tivrel7's rate of run time, scaled to the connected stretch, is taken from the
        // connected run time and the rest shared over the frames. Example: connected 0.12 s over
        // 60 s, idle 0.06 s over 60 s, 60 frames: 1000 × (0.12 − 0.06) / 60 = 1 ms. With no frames
        // it is 0, and it can come out negative if connected cost less than idle.
        const double msPerFrame =
            framesShown_ > 0
                ? 1000 *
                      (connected_.used.runSeconds -
                       idle_[0].used.runSeconds / idle_[0].seconds * connected_.seconds) /
                      static_cast<double>(framesShown_)
                : 0;
        const auto cpu = [&msPerTick](const CpuStretch& s) {
            char text[96];
            // snprintf cuts the text to fit the 96 bytes rather than overrun them.
            std::snprintf(text, sizeof text, "%.3f %% (%.3f %% run time; %.2f ms a second)",
                          s.statPercent(), s.runPercent(), msPerTick(s));
            return std::string(text);
        };

        // A Markdown table; the ratio and difference columns set tivrel7 against the bare window,
        // and the clock column stands apart.
        std::printf("| figure | tivrel7 | bare Qt window | tivrel7 against bare | goal | bare "
                    "window with a clock label |\n");
        std::printf("|---|---|---|---|---|---|\n");
        std::printf("| start to first whole paint, median of %zu warm starts | %.1f ms | %.1f ms | "
                    "%.2fx | < %.1fx | %.1f ms |\n",
                    window.size(), paint[0], paint[1], paint[0] / paint[1], kStartRatioGoal,
                    paint[2]);
        std::printf("| start to window mapped, median | %.1f ms | %.1f ms | %.2fx | | %.1f ms |\n",
                    map[0], map[1], map[0] / map[1], map[2]);
        std::printf("| peak resident memory (VmHWM), started, median | %.1f MB | %.1f MB | "
                    "%+.1f MB | < +%.0f MB | %.1f MB |\n",
                    peaks[0], peaks[1], peaks[0] - peaks[1], kPeakGoalMb, peaks[2]);
        std::printf("| steady resident memory (VmRSS) after %.0f s idle | %.1f MB | %.1f MB | "
                    "%+.1f MB | | %.1f MB |\n",
                    idle_[0].seconds, steady[0], steady[1], steady[0] - steady[1], steady[2]);
        std::printf("| CPU idle, disconnected, %.0f s, side by side | %s | %s | | < %.2f %% | %s "
                    "|\n",
                    idle_[0].seconds, cpu(idle_[0]).c_str(), cpu(idle_[1]).c_str(),
                    kIdleGoalPercent, cpu(idle_[2]).c_str());
        std::printf("| CPU connected, 1 frame/s, logging, %.0f s | %s; %.2f ms a frame shown, "
                    "beyond the ticks; %ld frames | | | < %.1f %% | |\n",
                    connected_.seconds, cpu(connected_).c_str(), msPerFrame, framesShown_,
                    kConnectedGoalPercent);
        std::printf("| peak / steady resident memory after %.0f s connected and logging | "
                    "%.1f / %.1f MB | | | | |\n",
                    connected_.seconds, megabytes(connectedMemory_.peakKb),
                    megabytes(connectedMemory_.residentKb));
        // Every counted start, in the order it was measured, painted time with mapped time in
        // brackets.
        std::printf("\nEach start, ms to the first whole paint (mapped):\n");
        const std::pair<const char*, const std::vector<StartFigures>*> rows[] = {
            {"tivrel7", &window}, {"bare", &bare}, {"clock", &clock}};
        for (const auto& [name, runs] : rows) {
            std::printf("  %-8s", name);
            for (const StartFigures& s : *runs)
                std::printf(" %.1f (%.1f)", s.paint.paintedMs, s.paint.mappedMs);
            std::printf("\n");
        }
        // The same figures for scripts, one a line: tivrel7's, the bare window's, the clock's.
        std::printf("\nfigure start_paint_ms %.1f %.1f %.1f\n", paint[0], paint[1], paint[2]);
        std::printf("figure peak_mb %.1f %.1f %.1f\n", peaks[0], peaks[1], peaks[2]);
        std::printf("figure steady_mb %.1f %.1f %.1f\n", steady[0], steady[1], steady[2]);
        std::printf("figure idle_cpu_percent %.3f %.3f %.3f\n", idle_[0].statPercent(),
                    idle_[1].statPercent(), idle_[2].statPercent());
        std::printf("figure idle_ms_per_second %.2f %.2f %.2f\n", msPerTick(idle_[0]),
                    msPerTick(idle_[1]), msPerTick(idle_[2]));
        std::printf("figure connected_cpu_percent %.3f\n", connected_.statPercent());
        std::printf("figure connected_ms_per_second %.2f\n", msPerTick(connected_));
        std::printf("figure ms_per_frame %.2f %ld\n", msPerFrame, framesShown_);
        std::printf("figure connected_peak_steady_mb %.1f %.1f\n",
                    megabytes(connectedMemory_.peakKb), megabytes(connectedMemory_.residentKb));
    }

private:
    Options options_;
    fs::path work_;
    tivrel::bench::XServer server_;
    tivrel::bench::SessionBus bus_;
    PaintWatch watch_;
    ChildProcess simulator_;
    // Start of the latest CPU stretch, which framesWithin needs to find the frames within it.
    Clock::time_point stretchStart_;
    std::vector<CpuStretch> idle_;           // tivrel7, bare, clock
    std::vector<ResidentMemory> idleMemory_; // likewise
    CpuStretch connected_;
    ResidentMemory connectedMemory_;
    // Frames the simulator finished within the connected stretch; msPerFrame divides by it.
    long framesShown_ = 0;
};

// The whole text must be a number above zero: "60" passes, while "60s", "" and "0" fail.
bool parsePositive(std::string_view text, double& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && value > 0;
}

} // namespace

// An unknown option, a missing value or a value that is not a positive number prints the usage and
// returns 2 before anything starts.
int main(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view option = argv[i];
        const bool hasValue = i + 1 < argc;
        double starts = 0;
        if (option == "--seconds" && hasValue && parsePositive(argv[i + 1], options.seconds)) {
            ++i;
        } else if (option == "--starts" && hasValue && parsePositive(argv[i + 1], starts)) {
            // Parsed as a double and then truncated: "2.9" gives 2 counted starts.
            options.starts = static_cast<int>(starts);
            ++i;
        } else if (option == "--tivrel7" && hasValue) {
            options.tivrel7 = argv[++i];
        } else {
            std::fprintf(stderr,
                         "usage: %s [--seconds N] [--starts N] [--tivrel7 PATH]\n"
                         "  --seconds N     each CPU stretch, idle and connected (default 60)\n"
                         "  --starts N      counted warm starts of each window (default 7)\n"
                         "  --tivrel7 PATH  the window program measured (default: this build's)\n",
                         argv[0]);
            return 2;
        }
    }
    // The constructor starts the private X server and bus; a failure there ends the program
    // through fail.
    Bench bench(options);
    bench.run();
    return 0;
}
