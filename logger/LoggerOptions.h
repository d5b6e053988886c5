#pragma once

#include "mqtt/MqttSettings.h"

#include <string>
#include <vector>

// The logger's command line: `tivrel7-logger --port PATH|COMn [--folder DIR]` and the MQTT
// options (`--mqtt-host HOST` ...), `--help`, `--version`. Options take their value as the next
// argument or after "=".
namespace tivrel::logger {

struct LoggerOptions {
    std::string port;   // "/dev/ttyUSB0" or "COM3" (COM1 to COM255), as given
    std::string folder; // empty: the current folder
    MqttEntries mqtt;   // "--mqtt-host x" as {"mqtt-host", "x"}, in order, checked by the caller
    bool showHelp = false;
    bool showVersion = false;
};

struct ParsedLoggerOptions {
    LoggerOptions options;
    std::string error; // in Polish, empty when the command line was understood
};

// Reads the arguments after the program's name.
ParsedLoggerOptions parseLoggerOptions(const std::vector<std::string>& args);

// The --help text (UTF-8).
std::string loggerUsageText();

} // namespace tivrel::logger
