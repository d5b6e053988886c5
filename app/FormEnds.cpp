// The window's part in ends that do not come from its close button: what an exit() that passes
// the close by still needs to know.
#include "app/Desktop.h"
#include "app/TivrelMainForm.h"

const tivrel::DateTimeFormats& TForm1::desktopFormats() const {
    return desktop_.dateTimeFormats();
}

void TForm1::keepExitRecord() {
    // The same lines the close writes, taken whenever the place or the port changes.
    exitRecord_.setStateLines(stateLines());
}

void TForm1::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    keepExitRecord();
}

void TForm1::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    keepExitRecord();
}
