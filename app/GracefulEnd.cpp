#include "app/GracefulEnd.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QSessionManager>
#include <QWidget>

namespace tivrel {

GracefulEnd::GracefulEnd(QWidget& window, QObject* parent) : QObject(parent), window_(window) {
    connect(&signals_, &TerminationSignals::requested, this, &GracefulEnd::endNow);
    if (auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        connect(application, &QGuiApplication::commitDataRequest, this,
                [this](QSessionManager&) { endNow(); });
}

void GracefulEnd::endNow() {
    window_.close();
    // Leaves every event loop, a modal box's too: the program ends once main's loop returns.
    QCoreApplication::exit(0);
}

} // namespace tivrel
