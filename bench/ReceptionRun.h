#pragma once

#include <string>
#include <vector>

namespace tivrel::bench {

struct RunSetup {
    std::string delivery; // its --delivery mode: "byte", "fifo:8", "usb:16", ...
    int intervalMs = 0;   // a frame every interval; 0 for back to back at the line's rate
    double seconds = 10;  // how long the measured part of the run lasts
};

struct RunFigures {
    long framesSent = 0;    // frames whose last byte went out while the run was measured
    long framesHandled = 0; // of those, the ones the window took as valid and fully handled
    long takenTwice = 0;    // frames handled more than once (never, if reception is right)
    long receiveEvents = 0;
    std::vector<double> latenciesMs; // the frame's last byte written to its handling done
    double cpuPercent = 0;           // the window's whole process, of one core
    int messageBoxes = 0;
    std::string failure; // why the run could not be made; empty when it was
};

// The baseline for the same setup: the simulator and a bare Qt serial reader in place of the
// window. Only the CPU share (and the receive events, as read events) are filled in.
RunFigures runBareSerial(const RunSetup& setup);

// One run: the real simulator in a process of its own, sending numbered frames in the given
// delivery, and a fresh window on the offscreen platform connected to it through its switch.
// The working folder is a temporary one (the window writes its state file there).
RunFigures runReception(const RunSetup& setup);

} // namespace tivrel::bench
