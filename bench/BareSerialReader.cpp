// tivrel7-bench-bare-serial: the least a Qt program can do with a serial line, for the reception
// benchmark's baseline: a QCoreApplication whose QSerialPort reads every piece the line hands
// over and does nothing with it. Prints its own CPU share over the measured time.
//
//   tivrel7-bench-bare-serial PORT SETTLE_MS SECONDS
//
// Output: "cpu_percent X" and "read_events N" lines.

#include <QCoreApplication>
#include <QSerialPort>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

double processCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

double monotonicSeconds() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s PORT SETTLE_MS SECONDS\n", argv[0]);
        return 2;
    }
    QCoreApplication application(argc, argv);
    QSerialPort port(QString::fromLocal8Bit(argv[1]));
    port.setBaudRate(19200);
    if (!port.open(QIODevice::ReadWrite)) {
        std::fprintf(stderr, "cannot open %s\n", argv[1]);
        return 1;
    }
    long events = 0;
    QObject::connect(&port, &QSerialPort::readyRead, [&] {
        port.readAll();
        ++events;
    });
    double cpuAtStart = 0;
    double start = 0;
    QTimer::singleShot(std::atoi(argv[2]), [&] {
        cpuAtStart = processCpuSeconds();
        start = monotonicSeconds();
        events = 0;
    });
    QTimer::singleShot(std::atoi(argv[2]) + static_cast<int>(std::atof(argv[3]) * 1000), [&] {
        const double share = (processCpuSeconds() - cpuAtStart) / (monotonicSeconds() - start);
        std::printf("cpu_percent %.3f\nread_events %ld\n", 100 * share, events);
        application.quit();
    });
    return application.exec();
}
