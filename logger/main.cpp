// tivrel7-logger: the window's CSV log without a window, for a computer without a screen.
#include "core/DateText.h"
#include "core/LocaleFormats.h"
#include "core/StopRequests.h"
#include "core/log/LogFiles.h"
#include "logger/EventLines.h"
#include "logger/JournalStream.h"
#include "logger/LoggerOptions.h"
#include "logger/LoggerRun.h"
#include "logger/ServiceManager.h"
#include "mqtt/MqttNotices.h"
#include "mqtt/MqttPluginLoader.h"
#include "mqtt/MqttSettings.h"
#include "mqtt/ReadingsPublisher.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QTimer>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#ifndef TIVREL_VERSION
#define TIVREL_VERSION "?"
#endif

namespace {

constexpr int kBadArguments = 2;

int refuse(const std::string& why) {
    std::fprintf(stderr, "tivrel7-logger: %s\nSpróbuj: tivrel7-logger --help\n", why.c_str());
    return kBadArguments;
}

} // namespace

int main(int argc, char* argv[]) {
    using namespace tivrel::logger;
    const std::vector<std::string> args(argv + 1, argv + argc);
    const ParsedLoggerOptions parsed = parseLoggerOptions(args);
    if (!parsed.error.empty())
        return refuse(parsed.error);
    if (parsed.options.showHelp) {
        std::fputs(loggerUsageText().c_str(), stdout);
        return 0;
    }
    if (parsed.options.showVersion) {
        std::printf("tivrel7-logger %s\n", TIVREL_VERSION);
        return 0;
    }
    // Files the MQTT options name are read before the working folder changes, so that a
    // relative path means what it meant where the program was started.
    const tivrel::MqttSettingsResult mqtt = tivrel::readMqttSettings(parsed.options.mqtt, "--");
    // The log's folder is the working folder, as for the window.
    if (!parsed.options.folder.empty() && ::chdir(parsed.options.folder.c_str()) != 0)
        return refuse("nie można wejść do folderu „" + parsed.options.folder +
                      "”: " + std::strerror(errno));

    // The user's date and time formats, as the window takes them.
    const tivrel::DateTimeFormats formats = tivrel::userDateTimeFormats();

    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tivrel7-logger"));

    StreamEvents events(stderr, standardErrorIsJournal());
    tivrel::TextFileSystem files;
    const RunSurroundings around{[] { return tivrel::localTm(QDateTime::currentDateTime()); },
                                 formats, files, events};
    LoggerRun run(QString::fromLocal8Bit(parsed.options.port.c_str()), around);
    // A setting that cannot be used, or a plugin that cannot be loaded, turns publishing off,
    // never the log. The MQTT client comes with the plugin: without the options it is never
    // loaded.
    const QString commandLine = QStringLiteral("Wiersz poleceń");
    if (!mqtt.error.empty())
        events.tell(tivrel::mqttConfigNotice(commandLine, QString::fromStdString(mqtt.error)));
    tivrel::MqttPluginLoader mqttPlugin(tivrel::defaultMqttPluginFolders());
    std::unique_ptr<tivrel::ReadingsPublisher> publisher;
    if (mqtt.settings) {
        QString why;
        publisher = mqttPlugin.createPublisher(*mqtt.settings, events, TIVREL_VERSION, &why);
        if (publisher)
            run.setPublisher(publisher.get());
        else
            events.tell(tivrel::mqttConfigNotice(commandLine, why));
    }
    tivrel::StopRequests stopRequests(tivrel::StopRequests::IgnoredAtStart::TakenAnyway);
    QObject::connect(&stopRequests, &tivrel::StopRequests::requested, &app, [&](int signalNumber) {
        serviceStopping();
        run.stop(tivrel::signalName(signalNumber));
        QCoreApplication::exit(0);
    });

    // The watchdog is fed from the event loop: a loop that hangs is seen.
    QTimer alive;
    if (const auto interval = serviceAliveInterval(); interval.count() > 0) {
        QObject::connect(&alive, &QTimer::timeout, &app, [] { serviceAlive(); });
        alive.start(interval);
    }

    run.start();
    serviceReady(run.statusText());
    QObject::connect(&run, &LoggerRun::statusChanged, &app,
                     [&run] { serviceStatus(run.statusText()); });
    return app.exec();
}
