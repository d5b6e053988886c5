/*
 * Turns key/value entries from a command line or a configuration file into MqttSettings.
 * parseMqttConfigText makes the entries from a file's text, and readMqttSettings checks each key
 * and value and reads the password file and the certificate authority's file. Each check ends at
 * the first fault, with a message naming the key as written, keyPrefix included, and leaves
 * settings empty.
 */
#include "mqtt/MqttSettings.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <iterator>

namespace tivrel {

namespace {

std::string quoted(const std::string& text) {
    // Wraps a value in the typographic quotes the Polish messages use.
    return "„" + text + "”";
}

std::string trimmed(const std::string& text) {
    // Only spaces, tabs and CR count as blanks, so a CR LF line loses its CR; a line of nothing
    // but blanks becomes empty.
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// The whole file, or the reason it cannot be read (a folder opens but cannot be read).
bool readWholeFile(const std::string& path, std::string& content, std::string& why) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        why = std::strerror(errno);
        return false;
    }
    char buffer[4096];
    std::size_t got = 0;
    // The size check runs after each fread, so one more chunk can be appended once content is
    // close to the limit. Example: at 65535 bytes a 4096-byte chunk still goes in, giving 69631.
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0 && content.size() < 65536)
        content.append(buffer, got);
    // errno is kept before fclose, which may change it; a folder is the usual case where fopen
    // succeeds and reading fails.
    const bool failed = std::ferror(file) != 0;
    const int error = errno;
    std::fclose(file);
    if (failed)
        why = std::strerror(error);
    return !failed;
}

std::optional<int> portNumber(const std::string& text) {
    int number = 0;
    const char* last = text.data() + text.size();
    const auto [end, error] = std::from_chars(text.data(), last, number);
    // The whole text must be the number. Examples: "8883x" fails on end, "0" and "65536" fail on
    // range, and "" fails on empty.
    if (text.empty() || text[0] == '+' || error != std::errc() || end != last || number < 1 ||
        number > 65535)
        return std::nullopt;
    return number;
}

// A topic prefix the broker takes for publishing: no wildcards, no empty levels at the ends.
bool goodTopicPrefix(const std::string& prefix) {
    // Example: "home/aquarium" passes, while "home/#", "/home" and "home/" do not.
    return !prefix.empty() && prefix.find_first_of("+#") == std::string::npos &&
           prefix.find('\0') == std::string::npos && prefix.front() != '/' && prefix.back() != '/';
}

} // namespace

MqttSettingsResult readMqttSettings(const MqttEntries& entries, const std::string& keyPrefix) {
    MqttSettingsResult result;
    // No entries gives neither settings nor error: publishing is simply off.
    if (entries.empty())
        return result;
    // Returns the result with settings still empty, so any failure leaves publishing off.
    auto fail = [&](const std::string& key, const std::string& why) {
        result.error = keyPrefix + key + ": " + why;
        return result;
    };
    std::vector<std::string> seen;
    std::string host, port, user, passwordFile, tlsCa, topic;
    for (const auto& [key, value] : entries) {
        // Keys are compared without keyPrefix, which is only put into messages.
        if (std::find(std::begin(kMqttKeys), std::end(kMqttKeys), key) == std::end(kMqttKeys))
            return fail(key, "nieznany klucz (znane: mqtt-host, mqtt-port, mqtt-user, "
                             "mqtt-password-file, mqtt-tls-ca, mqtt-topic)");
        if (std::find(seen.begin(), seen.end(), key) != seen.end())
            return fail(key, "podano więcej niż raz");
        seen.push_back(key);
        // Because empty values are refused, an empty string below always means the key was not
        // given.
        if (value.empty())
            return fail(key, "brak wartości");
        if (key == "mqtt-host")
            host = value;
        else if (key == "mqtt-port")
            port = value;
        else if (key == "mqtt-user")
            user = value;
        else if (key == "mqtt-password-file")
            passwordFile = value;
        else if (key == "mqtt-tls-ca")
            tlsCa = value;
        else
            topic = value;
    }
    if (host.empty())
        return fail("mqtt-host", "brak adresu brokera MQTT, a podano inne ustawienia MQTT");

    MqttSettings settings;
    settings.host = host;
    // Example: mqtt-tls-ca given and no mqtt-port gives port 8883; an explicit mqtt-port overrides
    // either default.
    settings.port = tlsCa.empty() ? kMqttPort : kMqttTlsPort;
    if (!port.empty()) {
        const std::optional<int> number = portNumber(port);
        if (!number)
            return fail("mqtt-port", "zły numer portu " + quoted(port) + " (liczba od 1 do 65535)");
        settings.port = *number;
    }
    if (!passwordFile.empty() && user.empty())
        return fail("mqtt-password-file",
                    "hasło bez użytkownika: podaj też " + keyPrefix + "mqtt-user");
    settings.user = user;
    if (!passwordFile.empty()) {
        std::string content, why;
        if (!readWholeFile(passwordFile, content, why))
            return fail("mqtt-password-file",
                        "nie można odczytać pliku " + quoted(passwordFile) + " (" + why + ")");
        // The first line is the password; the line end an editor adds is not part of it.
        settings.password = content.substr(0, content.find_first_of("\r\n"));
    }
    if (!tlsCa.empty()) {
        std::string content, why;
        if (!readWholeFile(tlsCa, content, why))
            return fail("mqtt-tls-ca", "nie można odczytać pliku urzędu certyfikacji " +
                                           quoted(tlsCa) + " (" + why + ")");
        // The authority's file is read only to prove it is readable; the path is kept, not the
        // content.
        settings.tlsCaFile = tlsCa;
    }
    if (!topic.empty() && !goodTopicPrefix(topic))
        return fail("mqtt-topic", "zły przedrostek tematów " + quoted(topic) +
                                      " (bez „+”, „#” i bez „/” na początku i na końcu)");
    settings.topicPrefix = topic;
    result.settings = settings;
    return result;
}

MqttConfigText parseMqttConfigText(const std::string& text) {
    MqttConfigText parsed;
    std::size_t at = 0;
    // Every line is counted, blank and comment lines too, so the number in a message matches the
    // line in the file.
    int lineNumber = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = trimmed(text.substr(at, end - at));
        // Past a final LF, at equals text.size() and the loop ends without an extra empty line.
        at = end + 1;
        ++lineNumber;
        if (line.empty() || line.front() == '#')
            continue;
        const auto equals = line.find('=');
        if (equals == std::string::npos) {
            parsed.error = "wiersz " + std::to_string(lineNumber) + " " + quoted(line) +
                           ": brak „=” (każdy wiersz ma postać klucz=wartość)";
            return parsed;
        }
        // Example: "mqtt-port = 1883\r" gives ("mqtt-port", "1883"). A line "=x" gives an empty
        // key, which readMqttSettings then rejects as unknown.
        parsed.entries.emplace_back(trimmed(line.substr(0, equals)),
                                    trimmed(line.substr(equals + 1)));
    }
    return parsed;
}

} // namespace tivrel
