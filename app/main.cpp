#include "app/AppTexts.h"
#include "app/Desktop.h"
#include "app/GracefulEnd.h"
#include "app/TivrelMainForm.h"
#include "core/LocaleFormats.h"
#include "resources/Pictures.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QString::fromUtf8(tivrel::kApplicationTitle));
    QApplication::setWindowIcon(QPixmap::fromImage(tivrel::pictures::programIcon()));
    tivrel::Desktop desktop(tivrel::userDateTimeFormats());
    TForm1 form(desktop);
    // SIGTERM, SIGHUP, SIGINT and a logout close the window as its close button does.
    tivrel::GracefulEnd gracefulEnd(form);
    form.show();
    return QApplication::exec();
}
