// The XDG base directory rules for the state folder; a Windows build puts its own file here.
#include "core/log/StateFolder.h"

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>

namespace tivrel {

namespace {

std::string absoluteVariable(const char* name) {
    const char* value = std::getenv(name);
    // An unset or relative value is treated as absent, so the caller falls back to its next
    // choice.
    if (value == nullptr || value[0] != '/')
        return {};
    return value;
}

bool isFolder(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace

std::string userStateFolder() {
    std::string base = absoluteVariable("XDG_STATE_HOME");
    if (base.empty()) {
        const std::string home = absoluteVariable("HOME");
        if (home.empty())
            return {};
        base = home + "/.local/state";
    }
    return base + "/tivrel7";
}

bool makeUserFolder(const std::string& path) {
    // The search starts at index 1 so a leading slash yields no empty prefix. Each prefix is
    // created in turn, then the whole path: "/a/b" tries "/a", then "/a/b".
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos)
            break;
    }
    // EEXIST also covers a plain file of that name, so this final check confirms that a folder
    // stands there.
    return isFolder(path);
}

} // namespace tivrel
