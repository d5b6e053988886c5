/*
 * Builds the connection notices from fixed Polish texts in which %1 takes the port and %2 the
 * stale period in whole seconds. A lost device and stale readings use the Notice's default
 * urgency, while a returning device and returning readings use Low. portForNotice builds the port
 * text that the other functions receive.
 */
#include "core/link/ConnectionNotices.h"

namespace tivrel {

namespace {

constexpr const char* kLostSummary = "Utracono połączenie z Tivrel-7";
constexpr const char* kLostBody = "Urządzenie na porcie %1 zniknęło. Program połączy się z nim "
                                  "ponownie, gdy tylko wróci.";
constexpr const char* kBackSummary = "Ponownie połączono z Tivrel-7";
constexpr const char* kBackBody = "Urządzenie na porcie %1 wróciło; połączenie jest przywrócone.";
// The stale-readings notice and the silent-port notice share this summary and differ only in their
// bodies.
constexpr const char* kStaleSummary = "Brak odczytów z Tivrel-7";
constexpr const char* kStaleBody = "Od %2 s nie nadszedł żaden poprawny odczyt z portu %1. "
                                   "Ostatnie odczyty nie są już aktualne.";
constexpr const char* kSilentBody =
    "Port %1 jest otwarty, ale od połączenia (%2 s) nie nadszedł z niego żaden poprawny odczyt. "
    "Być może Tivrel-7 jest podłączony do innego portu: rozłącz, kliknij pole portu i wybierz "
    "port z listy.";
constexpr const char* kLiveSummary = "Odczyty z Tivrel-7 wróciły";
constexpr const char* kLiveBody = "Z portu %1 znów napływają poprawne odczyty.";

} // namespace

Notice deviceLostNotice(const QString& port) {
    return {QString::fromUtf8(kLostSummary), QString::fromUtf8(kLostBody).arg(port)};
}

Notice deviceBackNotice(const QString& port) {
    return {QString::fromUtf8(kBackSummary), QString::fromUtf8(kBackBody).arg(port),
            Notice::Urgency::Low};
}

Notice readingsStaleNotice(const QString& port, int staleAfterMs) {
    // Both at once, so that a "%2" in the port's name stays as it is.
    const QString seconds = QString::number((staleAfterMs + 999) / 1000);
    return {QString::fromUtf8(kStaleSummary), QString::fromUtf8(kStaleBody).arg(port, seconds)};
}

Notice silentPortNotice(const QString& port, int staleAfterMs) {
    const QString seconds = QString::number((staleAfterMs + 999) / 1000);
    return {QString::fromUtf8(kStaleSummary), QString::fromUtf8(kSilentBody).arg(port, seconds)};
}

Notice readingsLiveNotice(const QString& port) {
    return {QString::fromUtf8(kLiveSummary), QString::fromUtf8(kLiveBody).arg(port),
            Notice::Urgency::Low};
}

QString portForNotice(const QString& portName, const QString& device) {
    // An empty device, or one equal to the port name, adds nothing: "COM3" with "COM3" gives just
    // "COM3".
    if (device.isEmpty() || device == portName)
        return portName;
    return portName + QStringLiteral(" (") + device + u')';
}

} // namespace tivrel
