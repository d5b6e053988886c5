// A program made of the core alone: it receives a frame, logs it and reads a settings file, so
// that the linker keeps those parts in and their libraries show in what the program needs.
#include "core/LocaleFormats.h"
#include "core/link/Reception.h"
#include "core/link/StaleWatch.h"
#include "core/log/CsvLog.h"
#include "core/settings/SettingsFile.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    tivrel::StaleWatch stale;
    stale.start();
    tivrel::Reception reception;
    reception.receive("7,05\r\n*\r\n*\r\n");
    std::string fileName;
    bool closed = true;
    std::int32_t rows = 1;
    tivrel::LogBacklog backlog;
    tivrel::TextFileSystem files;
    const tivrel::LogSurroundings around{[] { return std::tm{}; }, tivrel::userDateTimeFormats(),
                                         files};
    std::printf("%s\n",
                tivrel::logStartFileName({fileName, closed, rows, backlog}, around).c_str());
    tivrel::SettingsFields fields;
    if (argc > 1)
        tivrel::loadSettingsFile(argv[1], fields);
    return 0;
}
