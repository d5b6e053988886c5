#include "core/LocaleFormats.h"

#include <clocale>
#include <langinfo.h>

namespace tivrel {

DateTimeFormats localeDateTimeFormats() {
    // Copied at once: the library may reuse its buffers at the next call.
    return DateTimeFormats{std::string(nl_langinfo(D_FMT)), std::string(nl_langinfo(T_FMT))};
}

DateTimeFormats userDateTimeFormats() {
    std::setlocale(LC_TIME, "");
    return localeDateTimeFormats();
}

} // namespace tivrel
