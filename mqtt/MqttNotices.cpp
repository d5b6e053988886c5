/*
 * Builds the user notices about MQTT from fixed text templates filled in with QString::arg. %1 is
 * the broker or the place where the setting was read, and %2 is the reason. The refused notice
 * shares the unreachable summary but has a body that points at the login settings.
 */
#include "mqtt/MqttNotices.h"

namespace tivrel {

namespace {

constexpr const char* kUnreachableSummary = "Odczyty nie docierają do brokera MQTT";
constexpr const char* kUnreachableBody =
    "Brak połączenia z brokerem MQTT %1 (%2). Program łączy się ponownie w tle; do tego czasu "
    "odczyty nie są publikowane. Dziennik CSV działa jak zwykle.";
constexpr const char* kRefusedBody =
    "Broker MQTT %1 odmówił połączenia (%2). Sprawdź użytkownika i hasło (mqtt-user, "
    "mqtt-password-file). Program próbuje dalej w tle; do tego czasu odczyty nie są "
    "publikowane.";
constexpr const char* kBackSummary = "Odczyty znów docierają do brokera MQTT";
constexpr const char* kBackBody = "Połączono z brokerem MQTT %1; odczyty są znów publikowane.";
constexpr const char* kConfigSummary = "Zła konfiguracja MQTT";
constexpr const char* kConfigBody = "%1: %2. Odczyty nie są publikowane; poza tym program "
                                    "działa jak zwykle.";

} // namespace

Notice brokerUnreachableNotice(const QString& broker, const QString& why) {
    // The two-argument arg() fills %1 and %2 in one pass, so a "%" inside the broker text is not
    // substituted again.
    return {QString::fromUtf8(kUnreachableSummary),
            QString::fromUtf8(kUnreachableBody).arg(broker, why)};
}

Notice brokerRefusedNotice(const QString& broker, const QString& why) {
    return {QString::fromUtf8(kUnreachableSummary),
            QString::fromUtf8(kRefusedBody).arg(broker, why)};
}

// The only notice here given Low urgency.
Notice brokerBackNotice(const QString& broker) {
    return {QString::fromUtf8(kBackSummary), QString::fromUtf8(kBackBody).arg(broker),
            Notice::Urgency::Low};
}

Notice mqttConfigNotice(const QString& where, const QString& error) {
    return {QString::fromUtf8(kConfigSummary), QString::fromUtf8(kConfigBody).arg(where, error)};
}

} // namespace tivrel
