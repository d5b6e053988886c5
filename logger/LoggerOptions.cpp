/*
 * Turns the logger's arguments into LoggerOptions in one left-to-right pass, stopping at the first
 * error with its message in ParsedLoggerOptions::error, and gives the help text. An argument
 * starting with "--" is split at its first "=", then matched against help, version, port, folder
 * and the MQTT names from kMqttKeys; options take their value inline or from the next argument.
 * Port and folder may each appear once and are checked here, while MQTT options are kept in order,
 * repeats included, for the caller to judge.
 */
#include "logger/LoggerOptions.h"

#include <charconv>
#include <optional>

namespace tivrel::logger {

namespace {

// "COM" and a number from 1 to 255 written without a sign or leading zeros.
bool isComName(const std::string& name) {
    // "COM3" and "COM255" pass; "COM03" and "COM0" fail on the fourth character, "COM" on its
    // size, and "COM256" on the range below.
    if (name.size() < 4 || name.compare(0, 3, "COM") != 0 || name[3] == '0')
        return false;
    int number = 0;
    const char* first = name.data() + 3;
    const char* last = name.data() + name.size();
    // from_chars stops at the first non-digit, so "COM3x" leaves end short of last; "COM-1" parses
    // as -1 and fails the range.
    const auto [end, error] = std::from_chars(first, last, number);
    return error == std::errc() && end == last && number >= 1 && number <= 255;
}

// The whole name must equal "--" plus a key, so a shortened key is not accepted.
bool isMqttOption(const std::string& name) {
    for (const char* key : kMqttKeys)
        if (name == std::string("--") + key)
            return true;
    return false;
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
        // Only long options are split: "--port=/dev/a=b" gives the value "/dev/a=b", while "-h=x"
        // stays whole and is reported as unknown.
        if (const auto eq = name.find('='); name.starts_with("--") && eq != std::string::npos) {
            inlineValue = name.substr(eq + 1);
            name.resize(eq);
        }
        // "--help=x" and "--version=x" fall through to the unknown-option error, since their names
        // are neither port, folder nor MQTT.
        if ((name == "--help" || name == "-h") && !inlineValue) {
            o.showHelp = true;
            continue;
        }
        if (name == "--version" && !inlineValue) {
            o.showVersion = true;
            continue;
        }
        const bool mqttOption = isMqttOption(name);
        // The message quotes the argument as given, "=" part included, and says whether it looked
        // like an option or a bare argument.
        if (name != "--port" && name != "--folder" && !mqttOption) {
            parsed.error = (name.starts_with("-") ? "nieznana opcja " : "nieznany argument ") +
                           ("„" + args[i] + "”");
            return parsed;
        }
        std::string value;
        if (inlineValue) {
            value = *inlineValue;
        } else if (i + 1 < args.size()) {
            // The next argument is taken even when it starts with "-": "--folder --help" names a
            // folder "--help" and leaves help unset.
            value = args[++i];
        } else {
            parsed.error = "opcja " + name + " wymaga wartości";
            return parsed;
        }
        if (mqttOption) {
            // Stored without the leading "--", so "--mqtt-host" becomes the key "mqtt-host".
            o.mqtt.emplace_back(name.substr(2), value);
        } else if (name == "--port") {
            if (portGiven) {
                parsed.error = "opcję --port podano więcej niż raz";
                return parsed;
            }
            // A path need only start with "/"; any other value must be a COM name, so "ttyUSB0" is
            // refused.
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
            // "--folder=" gives an empty value, which is refused rather than taken as the current
            // folder.
            if (value.empty()) {
                parsed.error = "opcja --folder wymaga nazwy folderu";
                return parsed;
            }
            folderGiven = true;
            o.folder = value;
        }
    }
    // Every earlier error has already returned, so this is the only error left to set; help or
    // version alone need no port.
    if (!portGiven && !o.showHelp && !o.showVersion)
        parsed.error = "brak opcji --port: podaj port urządzenia (np. --port /dev/ttyUSB0)";
    return parsed;
}

std::string loggerUsageText() {
    return R"(Użycie: tivrel7-logger --port ŚCIEŻKA|COMn [--folder FOLDER]
         [--mqtt-host HOST [--mqtt-port N] [--mqtt-user U --mqtt-password-file PLIK]
          [--mqtt-tls-ca PLIK] [--mqtt-topic PRZEDROSTEK]]
Zapisuje odczyty sterownika pH Tivrel-7 do dziennika CSV, tak jak okno programu tivrel7
z zaznaczonym polem zapisu, bez ekranu (na przykład jako usługa systemd). Z opcją
--mqtt-host publikuje też odczyty w brokerze MQTT, gdzie Home Assistant sam je znajduje.

  --port ŚCIEŻKA|COMn  port urządzenia: ścieżka (/dev/ttyUSB0, /dev/serial/by-id/...)
                       albo COM1 do COM255 (/dev/COMn, jeśli istnieje, inaczej /dev/ttyS<n-1>)
  --folder FOLDER      folder dzienników CSV (domyślnie bieżący)
  --mqtt-host HOST     broker MQTT, któremu program przekazuje odczyty
  --mqtt-port N        port brokera (domyślnie 1883, z --mqtt-tls-ca 8883)
  --mqtt-user U        użytkownik w brokerze
  --mqtt-password-file PLIK
                       plik z hasłem użytkownika (pierwszy wiersz)
  --mqtt-tls-ca PLIK   połączenie szyfrowane TLS; PLIK to certyfikat urzędu certyfikacji
  --mqtt-topic PRZEDROSTEK
                       przedrostek tematów (domyślnie tivrel7/<urządzenie>)
  --help               pokaż ten tekst
  --version            pokaż wersję

Komunikaty trafiają na standardowe wyjście błędów, po jednym wierszu na zdarzenie.
SIGTERM, SIGINT i SIGHUP zapisują czekające wiersze, nadają dziennikowi nazwę końcową,
publikują „offline” i kończą program ze stanem 0. Zły argument kończy go ze stanem 2;
złe ustawienie MQTT wyłącza tylko publikowanie (komunikat wskazuje opcję).
)";
}

} // namespace tivrel::logger
