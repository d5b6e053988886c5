#include "app/GracefulEnd.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QSessionManager>
#include <QWidget>

namespace tivrel {

// A signal ignored by whoever started the window stays ignored: `nohup` means what it says.
GracefulEnd::GracefulEnd(QWidget& window, QObject* parent)
    : QObject(parent), window_(window), signals_(StopRequests::IgnoredAtStart::StayIgnored) {
    connect(&signals_, &StopRequests::requested, this, &GracefulEnd::endNow);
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
