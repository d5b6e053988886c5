// Where the window opens: always within reach of the user, and the first start's state file
// written with the window's real place and outer size.
#include "app/Desktop.h"
#include "app/TivrelMainForm.h"
#include "app/WindowPlacement.h"
#include "app/WindowState.h"
#include "core/AppError.h"

void TForm1::placeWithinReach() {
    // Before the window is shown its frame is not known; the client size stands in for it.
    const QRect frame(pos(), frameGeometry().size());
    move(tivrel::reachablePosition(frame, desktop_.screenAreas(),
                                   tivrel::centredWindowPosition(desktop_.screenSize())));
}

void TForm1::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    // The first paint comes once the window manager has framed the window. The file is
    // written after the paint, since an error box must not open inside one.
    if (stateFileDueWhenShown_)
        QMetaObject::invokeMethod(this, &TForm1::writeStateFileOnceShown, Qt::QueuedConnection);
}

void TForm1::writeStateFileOnceShown() {
    // A window closed meanwhile has had its file written by the close.
    if (!stateFileDueWhenShown_ || !isVisible())
        return;
    stateFileDueWhenShown_ = false;
    try {
        writeStateFile();
    } catch (const tivrel::AppError& error) {
        showError(error); // a refused file is told in the program's own words
    }
}
