// Bytes arriving at the receive handler: the receive buffer, the taking and validation of
// frames, the display step's conversions, the settings copy and the log row, in the order the
// handler runs them. The input is cut into events at the bytes' own values so that frames split
// anywhere.
#include "core/AppError.h"
#include "core/link/Frame.h"
#include "core/link/Reception.h"
#include "core/link/ShowFrame.h"
#include "core/log/LogRow.h"
#include "core/settings/Conversions.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace {
constexpr std::size_t kBufferBound = 200;

class NoDisplay : public tivrel::ReadingsDisplay {
public:
    void setReadingText(tivrel::ReadingLabel, const std::string& text) override {
        shown += text.size();
    }
    void setReadingVisible(tivrel::ReadingControl, bool) override {}
    std::size_t shown = 0;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tivrel::Reception reception;
    reception.buffer().append("\r\n");
    tivrel::SettingsFields fields;
    NoDisplay display;
    reception.setValidFrameSteps([&](tivrel::Frame& frame) {
        tivrel::showFrame(frame, display);
        tivrel::fieldsFromFrame(frame, fields);
        const std::string row = tivrel::formatLogRow("12:34", frame);
        if (std::count(row.begin(), row.end(), ';') < 8)
            std::abort(); // a row always has its nine fields
        tivrel::refreshLastFrame(fields, frame);
    });
    std::size_t at = 0;
    while (at < size) {
        // The first byte of each event says how many bytes the event brings (1 to 64).
        const std::size_t count = std::min<std::size_t>(size - at - 1, (data[at] % 64) + 1);
        std::string bytes(reinterpret_cast<const char*>(data + at + 1), count);
        at += count + 1;
        std::erase(bytes, '\0'); // the port drops NUL bytes
        reception.receive(bytes);
        // Whatever arrives, the buffer keeps no more than eleven lines and the one being
        // received: a bound the noise can never push.
        if (reception.buffer().text().size() >= kBufferBound)
            std::abort();
        // A frame counts as valid only when it ended at its two markers.
        const tivrel::Frame& last = reception.lastFrame();
        if (reception.frameValid() && (last[10] != "*" || last[11] != "*"))
            std::abort();
    }
    return 0;
}
