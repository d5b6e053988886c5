#include "app/QtSettingsNowhere.h"

#include <QSettings>

namespace tivrel {

void keepQtSettingsNowhere() {
    // "/dev/null" is never a folder, so no file can be made below it, not even by root: the
    // settings read as empty and every write fails quietly.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       QStringLiteral("/dev/null/tivrel7-keeps-no-qt-settings"));
}

} // namespace tivrel
