#pragma once

#include <string>

namespace tivrel {

// The program's folder for what it must keep but could not put where it belongs (log rows that
// could not be written by the close): "$XDG_STATE_HOME/tivrel7", or "~/.local/state/tivrel7"
// when that is unset or not an absolute path. Empty when neither can be named.
std::string userStateFolder();

// Makes the folder and the folders above it, for the user alone; false when it cannot.
bool makeUserFolder(const std::string& path);

} // namespace tivrel
