#pragma once

#include <QString>
#include <QStringList>

// The window program's command line. Without options the program does what it always did: the
// working folder is the one it was started in, and nothing happens until the user acts.
namespace tivrel {

struct WindowOptions {
    enum class Action { Run, Help, Version, Refuse };
    Action action = Action::Run;
    QString folder;          // the working folder to use ("--folder"); empty: the present one
    bool homeFolder = false; // "--home-folder": the folder Tivrel-7 in the user's home
    bool connect = false;    // "--connect": switch on once the window is up
    bool log = false;        // "--log": tick the logging box once the window is up
    QString refusal;         // why the command line was refused (Action::Refuse)
    QStringList qtArguments; // the program's name and the options Qt's own application takes
};

// Reads the arguments as main() receives them, the program's name first. Qt's own options
// ("-platform offscreen", "-style=fusion", ...) are passed on to the application untouched.
WindowOptions parseWindowOptions(const QStringList& arguments);

// The texts --help and --version print.
QString windowHelpText();
QString windowVersionText();

// The folder --home-folder stands for, as a path that may begin with "~".
inline constexpr const char* kHomeFolderName = "~/Tivrel-7";

} // namespace tivrel
