// tivrel7-bench-bare-window: the least a Qt Widgets program can show, the window benchmark's
// baseline: one empty window of the main window's size and nothing in it.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("bare"));
    window.setFixedSize(345, 620);
    window.show();
    return QApplication::exec();
}
