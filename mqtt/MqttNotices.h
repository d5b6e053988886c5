#pragma once

#include "core/Notifier.h"

#include <QString>

// What the user is told about the broker: once when the readings stop reaching it, once when
// they reach it again, and once for a configuration that cannot be used.
namespace tivrel {

// `broker` "host:port"; `why` the reason as the client library or the broker gives it.
Notice brokerUnreachableNotice(const QString& broker, const QString& why);
Notice brokerRefusedNotice(const QString& broker, const QString& why);
Notice brokerBackNotice(const QString& broker);
// `where` names the file or "wiersz poleceń"; `error` names the key.
Notice mqttConfigNotice(const QString& where, const QString& error);

} // namespace tivrel
