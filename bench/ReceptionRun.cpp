/*
 * Measures how quickly frames from the simulator are received, either by a separate bare serial
 * reader (runBareSerial) or by the real main window (runReception). Both start the simulator on a
 * link in a temporary folder and wait for its "linked at" line. For the window, a valid-frame step
 * stamps each frame's handling on the same monotonic clock the simulator uses to write each
 * frame's last-byte time to a file. Those times are then matched by frame number over a window of
 * measurement that starts after a settling period, giving latencies, counts and the CPU share.
 */
#include "bench/ReceptionRun.h"

#include "app/TivrelMainForm.h"
#include "serial/ComPort.h"
#include "tests/support/SimProcess.h"
#include "tests/support/TempFolder.h"
#include "tests/support/WindowStateText.h"
#include "tests/support/window/FakeDesktop.h"
#include "widgets/Switch.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <ctime>
#include <fstream>
#include <map>
#include <sys/resource.h>

namespace tivrel::bench {

namespace {

// Frames that went out before the window was connected and settled are not measured.
constexpr int kSettleMs = 500;
// Frames whose last byte went out just before the end are given this long to be handled.
constexpr int kDrainMs = 300;

using Nanoseconds = long long;

// The simulator stamps its frames on this clock, so both sides of the latency are on it.
Nanoseconds monotonicNow() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<Nanoseconds>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// This is user plus system time of the whole process, converted from microseconds to nanoseconds;
// for example, 1.5 s user and 0.5 s system give 2'000'000'000.
Nanoseconds processCpu() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto us = [](const timeval& t) {
        return static_cast<Nanoseconds>(t.tv_sec) * 1'000'000 + t.tv_usec;
    };
    return (us(usage.ru_utime) + us(usage.ru_stime)) * 1000;
}

// A nested event loop, so the window, the port and timers keep running during the wait.
void runEventsFor(int milliseconds) {
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

// The file is written relative to the current folder, which runReception has set to the temporary
// folder.
bool writeStateFile(const std::string& port) {
    QFile file(QStringLiteral("tivrel7.ini"));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const std::string lines = test::stateNamingPort(port);
    return file.write(lines.data(), static_cast<qint64>(lines.size())) ==
           static_cast<qint64>(lines.size());
}

// Frame number to the moment its last byte was written, from the simulator's file.
std::map<long, Nanoseconds> readFrameTimes(const std::string& path) {
    std::map<long, Nanoseconds> times;
    std::ifstream in(path);
    long number = 0;
    Nanoseconds at = 0;
    // For a repeated number, emplace keeps the first time.
    while (in >> number >> at)
        times.emplace(number, at);
    return times;
}

RunFigures failed(std::string why) {
    RunFigures figures;
    figures.failure = std::move(why);
    return figures;
}

std::vector<std::string> simulatorArguments(const RunSetup& setup, const std::string& link,
                                            const std::string& timesPath) {
    return {"--link",
            link,
            "--delivery",
            setup.delivery,
            "--interval-ms",
            std::to_string(setup.intervalMs),
            "--numbered",
            "--frame-times",
            timesPath,
            "--seed",
            "1"};
}

bool simulatorStarted(test::SimProcess& simulator) {
    const auto said = simulator.nextLine(std::chrono::seconds(5));
    return said && said->find("linked at") != std::string::npos;
}

} // namespace

RunFigures runBareSerial(const RunSetup& setup) {
    test::TempFolder folder;
    const std::string link = folder.path("ttyBench");
    test::SimProcess simulator(simulatorArguments(setup, link, folder.path("frame-times.txt")));
    if (!simulatorStarted(simulator))
        return failed("the simulator did not start");
    QProcess reader;
    reader.start(
        QStringLiteral(TIVREL_BARE_SERIAL_BINARY),
        {QString::fromStdString(link), QString::number(kSettleMs), QString::number(setup.seconds)});
    // This bounds the whole wait: for a 10 s run, 500 + 10'000 + 10'000 = 20'500 ms.
    const int waitMs = kSettleMs + static_cast<int>(setup.seconds * 1000) + 10'000;
    if (!reader.waitForFinished(waitMs) || reader.exitCode() != 0)
        return failed("the bare serial reader failed");
    RunFigures figures;
    // Only two-word lines with these names are used; a missing name leaves its figure at the
    // default.
    for (const QByteArray& line : reader.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> words = line.split(' ');
        if (words.size() == 2 && words[0] == "cpu_percent")
            figures.cpuPercent = words[1].toDouble();
        else if (words.size() == 2 && words[0] == "read_events")
            figures.receiveEvents = words[1].toLong();
    }
    simulator.signal(SIGTERM);
    simulator.waitForExit(std::chrono::seconds(5));
    return figures;
}

RunFigures runReception(const RunSetup& setup) {
    RunFigures figures;
    test::TempFolder folder;
    const QString previousFolder = QDir::currentPath();
    if (!QDir::setCurrent(QString::fromStdString(folder.path(""))))
        return failed("no temporary working folder");
    // The working folder is restored on every return, including the failures below.
    struct Restore {
        QString folder;
        ~Restore() { QDir::setCurrent(folder); }
    } restore{previousFolder};

    const std::string link = folder.path("ttyBench");
    const std::string timesPath = folder.path("frame-times.txt");
    test::SimProcess simulator({"--link", link, "--delivery", setup.delivery, "--interval-ms",
                                std::to_string(setup.intervalMs), "--numbered", "--frame-times",
                                timesPath, "--seed", "1"});
    const auto started = simulator.nextLine(std::chrono::seconds(5));
    if (!started || started->find("linked at") == std::string::npos)
        return failed("the simulator did not start");
    if (!writeStateFile(link))
        return failed("cannot write the window-state file");

    // A desktop that never blocks the GUI thread: message boxes and questions are answered at
    // once (and counted for the report), pauses are not waited for.
    test::FakeDesktop desktop;
    desktop.screen = {1920, 1080};
    desktop.realPauses = false;
    desktop.okAnswer = false;
    desktop.canStart = false;
    TForm1 window(desktop);
    window.show();
    std::map<long, std::vector<Nanoseconds>> handled;
    // Each handling of a frame appends a time under the number read from field 8, so a frame
    // handled twice has two entries.
    window.Reception.setValidFrameSteps([&](Frame& frame) {
        window.HandleValidFrame();
        handled[std::atol(frame[8].c_str())].push_back(monotonicNow());
    });
    QObject::connect(window.ComPort, &ComPort::rxChar, &window,
                     [&](int) { ++figures.receiveEvents; });
    // Clicking the switch starts reception; the port being open afterwards is taken as proof that
    // it did.
    QTest::mouseClick(window.RxSwitch1, Qt::LeftButton, {}, QPoint(24, 14));
    if (!window.ComPort->isOpen())
        return failed("the window did not open " + link);

    runEventsFor(kSettleMs);
    // Events from the settling period are not counted.
    figures.receiveEvents = 0;
    const Nanoseconds start = monotonicNow();
    const Nanoseconds cpuAtStart = processCpu();
    runEventsFor(static_cast<int>(setup.seconds * 1000));
    const Nanoseconds end = monotonicNow();
    const Nanoseconds cpuAtEnd = processCpu();
    // Frames whose last byte went out just before the end can still be handled, outside both the
    // time window and the CPU figure.
    runEventsFor(kDrainMs);
    simulator.signal(SIGTERM);
    simulator.waitForExit(std::chrono::seconds(5));
    figures.cpuPercent =
        100.0 * static_cast<double>(cpuAtEnd - cpuAtStart) / static_cast<double>(end - start);
    figures.messageBoxes = static_cast<int>(desktop.messages.size() + desktop.errors.size() +
                                            desktop.questions.size());

    for (const auto& [number, sentAt] : readFrameTimes(timesPath)) {
        // Only frames whose last byte went out within the measured window count as sent.
        if (sentAt < start || sentAt > end)
            continue;
        ++figures.framesSent;
        const auto taken = handled.find(number);
        if (taken == handled.end())
            continue;
        ++figures.framesHandled;
        if (taken->second.size() > 1)
            ++figures.takenTwice;
        // The latency uses the first handling, even for a frame taken twice.
        figures.latenciesMs.push_back(static_cast<double>(taken->second.front() - sentAt) / 1e6);
    }
    window.close();
    return figures;
}

} // namespace tivrel::bench
