// tivrel7-bench-bare-window: the least a Qt Widgets program can show, the window benchmark's
// baseline: one empty window of the main window's size and nothing in it. With --clock it shows
// one label with the time where the main window has its seconds, changed each second as the
// main window changes it: the least any window with a clock costs.
#include <QApplication>
#include <QLabel>
#include <QTime>
#include <QTimer>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("bare"));
    window.setFixedSize(345, 620);
    QLabel clock(&window);
    QTimer tick;
    if (QApplication::arguments().contains(QStringLiteral("--clock"))) {
        clock.move(265, 106);
        tick.setSingleShot(true);
        tick.setTimerType(Qt::PreciseTimer);
        const auto show = [&] {
            const QTime now = QTime::currentTime();
            clock.setText(now.toString(QStringLiteral("hh:mm:ss")));
            clock.adjustSize();
            tick.start(1000 - now.msec() + 5);
        };
        QObject::connect(&tick, &QTimer::timeout, show);
        show();
    }
    window.show();
    return QApplication::exec();
}
