#pragma once

#include <QString>

// A folder given on a command line as "~/..." means the user's home, as a shell would read it;
// the programs take such paths from launchers and unit files, where no shell stands in between.
namespace tivrel {

// The path with a leading "~" or "~/" replaced by the user's home folder; any other path as it
// is ("~name" too: another user's home is not ours to guess).
QString expandHomePath(const QString& path);

} // namespace tivrel
