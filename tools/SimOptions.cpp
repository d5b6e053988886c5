/*
 * Turns the simulator's command-line words into a SimOptions or an error text, and supplies the
 * usage text and a check for dropped commits. parseOptions walks the arguments, takes each value
 * either after "=" in the same word or as the next word, and checks it with wholeNumber or the
 * fault and delivery parsers. It returns at the first bad, missing or unknown option. A
 * ParsedOptions whose error is empty is usable, and commitDropped then tells for each settings
 * send whether its number was given to --drop-commit.
 */
#include "tools/SimOptions.h"

#include "tools/WholeNumber.h"

#include <algorithm>
#include <limits>

namespace tivrel::sim {

namespace {

// Parses "N:KIND", with the frame number before the first colon: "12:burst" gives frame 12 and
// FaultKind::Burst. Frame 0, a missing colon or an unknown name give nothing.
std::optional<ScheduledFault> faultFromText(std::string_view text) {
    const auto colon = text.find(':');
    if (colon == std::string_view::npos)
        return std::nullopt;
    const auto frame =
        wholeNumber<long>(text.substr(0, colon), 1, std::numeric_limits<long>::max());
    const auto kind = faultKindFromName(text.substr(colon + 1));
    if (!frame || !kind)
        return std::nullopt;
    return ScheduledFault{*frame, *kind};
}

} // namespace

ParsedOptions parseOptions(const std::vector<std::string>& args) {
    ParsedOptions parsed;
    SimOptions& o = parsed.options;
    // 24 hours in milliseconds, 86,400,000, the largest value accepted for --interval-ms and
    // --reopen-ms; it fits in an int.
    constexpr int kMaxMs = 24 * 3600 * 1000;
    // args[0] is never read as an option.
    for (std::size_t i = 1; i < args.size(); ++i) {
        std::string name = args[i];
        std::optional<std::string> inlineValue;
        // Only words starting with "--" are split, at their first "=": "--seed=7" gives name
        // "--seed" and value "7", and "--link=a=b" keeps "a=b" as the value.
        if (const auto eq = name.find('='); name.starts_with("--") && eq != std::string::npos) {
            inlineValue = name.substr(eq + 1);
            name.resize(eq);
        }
        // The two flags take no value. "--help=1" keeps its inline value, skips both branches,
        // matches no option below and ends as "unknown option --help".
        if (name == "--help" && !inlineValue) {
            o.showHelp = true;
            continue;
        }
        if (name == "--numbered" && !inlineValue) {
            o.numbered = true;
            continue;
        }
        std::string value;
        if (inlineValue) {
            value = *inlineValue;
        } else if (i + 1 < args.size()) {
            value = args[++i];
        } else {
            parsed.error = "missing value for " + name;
            return parsed;
        }
        // bad() sets the error and returns parsed, so each check can end the whole parse with
        // `return bad()`. Options set before the failure remain in the returned result.
        const auto bad = [&] {
            parsed.error = "bad value for " + name + ": \"" + value + "\"";
            return parsed;
        };

        if (name == "--link") {
            if (value.empty())
                return bad();
            o.linkPath = value;
        } else if (name == "--interval-ms") {
            // 0 is allowed here, which the usage text describes as sending frames back to back.
            const auto ms = wholeNumber<int>(value, 0, kMaxMs);
            if (!ms)
                return bad();
            o.intervalMs = *ms;
        } else if (name == "--seed") {
            // The whole uint32 range is accepted, from 0 up to 4294967295.
            const auto seed =
                wholeNumber<std::uint32_t>(value, 0, std::numeric_limits<std::uint32_t>::max());
            if (!seed)
                return bad();
            o.seed = *seed;
        } else if (name == "--frames") {
            const auto frames = wholeNumber<long>(value, 1, std::numeric_limits<long>::max());
            if (!frames)
                return bad();
            o.frameLimit = *frames;
        } else if (name == "--fault") {
            const auto fault = faultFromText(value);
            if (!fault)
                return bad();
            // Each --fault adds one entry. The same frame number may be given more than once, and
            // entries are kept in the order given.
            o.faults.push_back(*fault);
        } else if (name == "--drop-commit") {
            const auto send = wholeNumber<long>(value, 1, std::numeric_limits<long>::max());
            if (!send)
                return bad();
            // Each --drop-commit adds one send number; a number given twice is stored twice, which
            // commitDropped answers the same way.
            o.droppedCommits.push_back(*send);
        } else if (name == "--control") {
            if (value.empty())
                return bad();
            o.controlPath = value;
        } else if (name == "--reopen-ms") {
            const auto ms = wholeNumber<int>(value, 0, kMaxMs);
            if (!ms)
                return bad();
            o.reopenMs = *ms;
        } else if (name == "--echo-commands") {
            if (value.empty())
                return bad();
            o.echoPath = value;
        } else if (name == "--delivery") {
            const auto delivery = deliveryFromText(value);
            if (!delivery)
                return bad();
            o.delivery = *delivery;
        } else if (name == "--frame-times") {
            if (value.empty())
                return bad();
            o.frameTimesPath = value;
        } else {
            parsed.error = "unknown option " + name;
            return parsed;
        }
    }
    // Every argument has been read without error by this point. The link is required unless --help
    // was given, and parsed is returned with this error alongside the options read so far.
    if (!o.showHelp && o.linkPath.empty())
        parsed.error = "--link PATH is required";
    return parsed;
}

// A raw string literal, so its line breaks and indentation are printed exactly as laid out here.
std::string usageText() {
    return R"(Usage: tivrel7-sim --link PATH [options]
Stands in for a Tivrel-7 pH controller on a pseudo-terminal, reachable at PATH.

  --link PATH            symbolic link to make to the pseudo-terminal (required);
                         an existing link is replaced, and the link is removed on exit
  --interval-ms MS       time between telemetry frames (default 1000); 0 sends them back to
                         back at the line's rate. A frame never starts before the bytes sent
                         ahead of it have crossed the line
  --seed N               seed of the pH drift, the damage of byte faults and the delivery's
                         random choices (default: taken from the clock)
  --frames N             exit after N frames, once their bytes have had 0.2 s to be read
  --fault N:KIND         at frame N (counting from 1) perform KIND instead of a plain frame;
                         may be given many times
  --drop-commit N        the commit of the N-th settings send (counting from 1; only sends
                         whose two copies agree count) is lost: the device keeps the
                         settings it had and prints "commit lost <fields 1 to 8>" instead of
                         "applied". May be given many times
  --control PATH         FIFO (made if missing); each line written to it is a KIND to
                         perform at once, "frame" to send a frame now, or "quit"
  --reopen-ms MS         after a hangup, make a new pseudo-terminal after MS and re-point the
                         link (without it a hangup ends the run)
  --echo-commands FILE   append every byte received from the program to FILE
  --delivery MODE        how the bytes reach the program. They cross a 19200 bit/s line, 1920
                         characters a second, and every mode but "frame" hands a piece over no
                         sooner than its last byte has crossed:
                           usb:MS      what has crossed, every MS ms (1-1000) at a random
                                       phase, as a USB serial adapter does (default usb:16)
                           byte        each byte in its own write as it crosses (a plain UART)
                           fifo:N      N bytes a write (1-4096), as a UART's FIFO; when the
                                       line goes quiet first, what is there goes 4 character
                                       times after its last byte
                           random:A-B  pieces of A to B bytes (1-4096), each size drawn
                                       anew, cut short by a quiet line as in fifo
                           frame       each frame, or a fault's bytes, in one write at once;
                                       the next frame still waits for the line's time
  --frame-times FILE     append "N T" to FILE after the write that carries the last byte of
                         frame N: T is CLOCK_MONOTONIC in nanoseconds. Plain and nul frames
                         write a line, and each of a burst's 20 frames (all numbered N); the
                         other faults and frames asked for on the FIFO write none
  --numbered             line 8 (the brightness) of every frame carries the frame's number N;
                         a frame asked for on the FIFO carries the number of the latest one
  --help                 show this text

KIND: broken  a frame whose line 0 has a point instead of the comma
      noeol   200 digits and letters without any line end
      nul     a valid frame with NUL bytes between its characters
      burst   20 frames back to back
      lostcr  a frame with the CR of one of its line ends missing
      lostlf  a frame with the LF of one of its line ends missing
      flip    a frame with one byte that is not CR or LF turned into any other value but
              NUL, CR and LF
      hangup  close the pseudo-terminal: the device vanishes, and bytes not yet handed over
              are lost. At frame N it comes once all sent before it has been written and
              had 0.2 s to be read; on the FIFO it comes at once
For lostcr, lostlf and flip the line, and for flip the byte and its new value, are drawn
from the seed.

On start it prints "tivrel7-sim: <device> linked at <PATH>"; for every settings send it takes
it prints "applied <fields 1 to 8>", and for a factory reset "factory reset".
)";
}

// A linear search of the --drop-commit values. Sends count from 1, so after "--drop-commit 3" only
// commitDropped(options, 3) is true.
bool commitDropped(const SimOptions& options, long send) {
    return std::find(options.droppedCommits.begin(), options.droppedCommits.end(), send) !=
           options.droppedCommits.end();
}

} // namespace tivrel::sim
