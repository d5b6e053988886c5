/*
 * Runs the window program: reads the command line, answers --help, --version and a refused line
 * without starting Qt, enters the working folder, then builds the application from Qt's own
 * options only, shows the form and applies the start actions before entering the event loop. Exit
 * codes are 0 for help and version, 2 for a refused line, 1 when the working folder cannot be
 * entered.
 */
#include "app/AppTexts.h"
#include "app/Desktop.h"
#include "app/GracefulEnd.h"
#include "app/StartUp.h"
#include "app/TivrelMainForm.h"
#include "app/WindowOptions.h"
#include "core/LocaleFormats.h"
#include "resources/Pictures.h"

#include <QApplication>
#include <cstdio>
#include <optional>

namespace {

QStringList argumentsOf(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

void print(std::FILE* stream, const QString& text) {
    std::fputs(text.toLocal8Bit().constData(), stream);
}

} // namespace

int main(int argc, char** argv) {
    const tivrel::WindowOptions options = tivrel::parseWindowOptions(argumentsOf(argc, argv));
    switch (options.action) {
    case tivrel::WindowOptions::Action::Help:
        print(stdout, tivrel::windowHelpText());
        return 0;
    case tivrel::WindowOptions::Action::Version:
        print(stdout, tivrel::windowVersionText());
        return 0;
    case tivrel::WindowOptions::Action::Refuse:
        print(stderr,
              QStringLiteral("tivrel7: %1\nOpcje programu: tivrel7 --help\n").arg(options.refusal));
        return 2;
    case tivrel::WindowOptions::Action::Run:
        break;
    }
    // Done before any Qt application exists, so a bad folder ends the program without opening a
    // window.
    if (const std::optional<QString> failure = tivrel::enterWorkingFolder(options)) {
        print(stderr, QStringLiteral("tivrel7: %1\n").arg(*failure));
        return 1;
    }

    // Qt's own options only; the program's are read above.
    QByteArrayList qtArguments;
    // The byte arrays own the text that qtArgv points into; both must outlive the QApplication,
    // which keeps argc and argv.
    for (const QString& argument : options.qtArguments)
        qtArguments << argument.toLocal8Bit();
    std::vector<char*> qtArgv;
    for (QByteArray& argument : qtArguments)
        qtArgv.push_back(argument.data());
    // argv is null-terminated, but the terminator is not counted in qtArgc.
    qtArgv.push_back(nullptr);
    int qtArgc = static_cast<int>(qtArguments.size());

    // The guard lives only across the QApplication constructor and is released right after it.
    std::optional<tivrel::NoDisplayGuard> noDisplay(std::in_place);
    QApplication application(qtArgc, qtArgv.data());
    noDisplay.reset();
    QApplication::setApplicationName(QString::fromUtf8(tivrel::kApplicationTitle));
    QApplication::setWindowIcon(QPixmap::fromImage(tivrel::pictures::programIcon()));
    tivrel::Desktop desktop(tivrel::userDateTimeFormats());
    TForm1 form(desktop);
    // SIGTERM, SIGHUP, SIGINT and a logout close the window as its close button does.
    tivrel::GracefulEnd gracefulEnd(form);
    form.show();
    // After show(), so connecting and ticking the logging box happen on a window that is already
    // up.
    tivrel::applyStartActions(form, options);
    return QApplication::exec();
}
