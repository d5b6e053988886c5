#include "logger/LoggerOptions.h"

#include <charconv>
#include <optional>

namespace tivrel::logger {

namespace {

// "COM" and a number from 1 to 255 written without a sign or leading zeros.
bool isComName(const std::string& name) {
    if (name.size() < 4 || name.compare(0, 3, "COM") != 0 || name[3] == '0')
        return false;
    int number = 0;
    const char* first = name.data() + 3;
    const char* last = name.data() + name.size();
    const auto [end, error] = std::from_chars(first, last, number);
    return error == std::errc() && end == last && number >= 1 && number <= 255;
}

} // namespace

ParsedLoggerOptions parseLoggerOptions(const std::vector<std::string>& args) {
    ParsedLoggerOptions parsed;
    LoggerOptions& o = parsed.options;
    bool portGiven = false;
    bool folderGiven = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::optional<std::string> inlineValue;
        if (const auto eq = name.find('='); name.starts_with("--") && eq != std::string::npos) {
            inlineValue = name.substr(eq + 1);
            name.resize(eq);
        }
        if ((name == "--help" || name == "-h") && !inlineValue) {
            o.showHelp = true;
            continue;
        }
        if (name == "--version" && !inlineValue) {
            o.showVersion = true;
            continue;
        }
        if (name != "--port" && name != "--folder") {
            parsed.error = (name.starts_with("-") ? "nieznana opcja " : "nieznany argument ") +
                           ("„" + args[i] + "”");
            return parsed;
        }
        std::string value;
        if (inlineValue) {
            value = *inlineValue;
        } else if (i + 1 < args.size()) {
            value = args[++i];
        } else {
            parsed.error = "opcja " + name + " wymaga wartości";
            return parsed;
        }
        if (name == "--port") {
            if (portGiven) {
                parsed.error = "opcję --port podano więcej niż raz";
                return parsed;
            }
            if (!value.starts_with("/") && !isComName(value)) {
                parsed.error = "zła nazwa portu „" + value +
                               "”: podaj ścieżkę urządzenia (np. /dev/ttyUSB0) albo COM1 do COM255";
                return parsed;
            }
            portGiven = true;
            o.port = value;
        } else {
            if (folderGiven) {
                parsed.error = "opcję --folder podano więcej niż raz";
                return parsed;
            }
            if (value.empty()) {
                parsed.error = "opcja --folder wymaga nazwy folderu";
                return parsed;
            }
            folderGiven = true;
            o.folder = value;
        }
    }
    if (!portGiven && !o.showHelp && !o.showVersion)
        parsed.error = "brak opcji --port: podaj port urządzenia (np. --port /dev/ttyUSB0)";
    return parsed;
}

std::string loggerUsageText() {
    return R"(Użycie: tivrel7-logger --port ŚCIEŻKA|COMn [--folder FOLDER]
Zapisuje odczyty sterownika pH Tivrel-7 do dziennika CSV, tak jak okno programu tivrel7
z zaznaczonym polem zapisu, bez ekranu (na przykład jako usługa systemd).

  --port ŚCIEŻKA|COMn  port urządzenia: ścieżka (/dev/ttyUSB0, /dev/serial/by-id/...)
                       albo COM1 do COM255 (/dev/COMn, jeśli istnieje, inaczej /dev/ttyS<n-1>)
  --folder FOLDER      folder dzienników CSV (domyślnie bieżący)
  --help               pokaż ten tekst
  --version            pokaż wersję

Komunikaty trafiają na standardowe wyjście błędów, po jednym wierszu na zdarzenie.
SIGTERM, SIGINT i SIGHUP zapisują czekające wiersze, nadają dziennikowi nazwę końcową
i kończą program ze stanem 0. Zły argument kończy go ze stanem 2.
)";
}

} // namespace tivrel::logger
