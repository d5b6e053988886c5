#pragma once

#include "core/Notifier.h"
#include "core/link/Frame.h"
#include "core/link/SettingsConfirmation.h"

#include <QString>

namespace tivrel {

// What the user is told when the device's frames keep reporting other settings than a send or a
// factory reset asked for: each setting that differs, as the device reports it (a line that is
// no number as it came) and as it was asked for.
Notice settingsNotTakenNotice(SettingsCommand command, const QString& port,
                              const SettingsValues& expected, const Frame& frame);

} // namespace tivrel
