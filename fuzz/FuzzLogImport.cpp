// The CSV log import: any file under any name, read with any short date format in either
// day-month order, gives readings or says why not, without a crash; it never finds more rows
// than the file has lines, and every reading is an imported one.
#include "store/LogDate.h"
#include "store/LogFileReading.h"

#include <QFile>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

// The input's first line is the date format, its second the file name, the rest the file.
std::string nextLine(std::string_view& input) {
    const std::size_t end = input.find('\n');
    const std::string line(input.substr(0, end));
    input = end == std::string_view::npos ? std::string_view() : input.substr(end + 1);
    return line;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::string format = nextLine(input);
    const QString name = QFile::decodeName(nextLine(input).c_str());
    const QByteArray bytes(input.data(), static_cast<qsizetype>(input.size()));
    const qsizetype lineEnds = bytes.count("\r\n");
    for (const tivrel::DateOrder order :
         {tivrel::DateOrder::AsFormat, tivrel::DateOrder::DayMonthSwap}) {
        const tivrel::LogFileReading read = tivrel::readLogFile(bytes, name, format, order);
        const auto rows = static_cast<qsizetype>(read.log.readings.size());
        if (read.outcome != tivrel::LogFileOutcome::Read && (rows != 0 || read.log.leftOut != 0))
            std::abort();
        if (rows + read.log.leftOut > lineEnds + 1 || read.log.fileName != name)
            std::abort();
        int approximate = 0;
        for (const tivrel::StoredReading& reading : read.log.readings) {
            if (!reading.device.isEmpty() || reading.offsetSeconds < -86400 ||
                reading.offsetSeconds > 86400)
                std::abort();
            approximate += reading.approximate ? 1 : 0;
        }
        if (approximate != read.approximate)
            std::abort();
        if (tivrel::dateOrderText(format, order).isEmpty() && !format.empty())
            std::abort();
    }
    return 0;
}
