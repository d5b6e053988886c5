#pragma once

#include "core/StopRequests.h"

#include <QObject>

class QWidget;

namespace tivrel {

// Ends the program through its window's close when asked from outside: a termination signal,
// or a session manager that asks for the program's data at logout. The close runs its steps
// (the port closed, the state file written, the log finished) and the program ends with status
// 0, also when a modal box was open at that moment.
class GracefulEnd : public QObject {
    Q_OBJECT
public:
    explicit GracefulEnd(QWidget& window, QObject* parent = nullptr);

    void endNow();

private:
    QWidget& window_;
    StopRequests signals_;
};

} // namespace tivrel
