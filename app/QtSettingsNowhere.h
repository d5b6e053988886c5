#pragma once

namespace tivrel {

// The program keeps no configuration but its own files. Qt's file dialog stores its history
// and last folder through QSettings under the "QtProject" organisation (on Linux
// ~/.config/QtProject.conf) whenever one closes; after this call such user settings are
// neither read nor written anywhere. Safe to call more than once.
void keepQtSettingsNowhere();

} // namespace tivrel
