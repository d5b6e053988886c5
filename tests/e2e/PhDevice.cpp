// A device that sends the pH values it is given, for end-to-end runs that need the pH to go
// where the simulator's drift never takes it. Usage:
//   tivrel7-ph-device LINK INTERVAL_MS GO_FILE DONE_FILE PH...
// It makes a pseudo-terminal linked at LINK and sends frames with the factory range 6,90 - 7,10
// and margin 20 (alarm limits 6,70 and 7,30). Until GO_FILE exists it sends a pH of 7,00 now
// and then, whenever the reader has taken the previous frame. Then it sends one frame for each
// PH, each once the reader has taken everything before it, and three more of 7,00 after them;
// once the reader has taken those too, it writes DONE_FILE, and keeps sending 7,00 until it is
// ended. "Taken" means read from the terminal: the program handles a frame as it reads it.
#include "tests/support/DeviceFrame.h"
#include "tests/support/Pty.h"

#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <sys/ioctl.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

bool exists(const std::string& path) {
    return ::access(path.c_str(), F_OK) == 0;
}

class Device {
public:
    Device(const std::string& link, int intervalMs) : interval_(intervalMs) {
        ::unlink(link.c_str());
        if (::symlink(pty_.slavePath().c_str(), link.c_str()) != 0)
            throw std::runtime_error("cannot link " + link);
        watcher_ = ::open(pty_.slavePath().c_str(), O_RDWR | O_NOCTTY);
    }
    ~Device() {
        if (watcher_ >= 0)
            ::close(watcher_);
    }

    // Bytes written that the reader has not yet read.
    int waiting() const {
        int count = 0;
        return ::ioctl(watcher_, FIONREAD, &count) == 0 ? count : -1;
    }
    void send(const std::string& ph) { pty_.write(tivrel::test::DeviceFrame{.ph = ph}.wire()); }
    void sendWhenTaken(const std::string& ph) {
        while (waiting() != 0)
            pause();
        send(ph);
        pause();
    }
    void pause() const { std::this_thread::sleep_for(std::chrono::milliseconds(interval_)); }

private:
    tivrel::test::Pty pty_;
    int interval_;
    int watcher_ = -1;
};

} // namespace

int main(int argc, char** argv) {
    if (argc < 6) {
        std::fprintf(stderr, "usage: %s LINK INTERVAL_MS GO_FILE DONE_FILE PH...\n", argv[0]);
        return 2;
    }
    const std::string goFile = argv[3], doneFile = argv[4];
    Device device(argv[1], std::stoi(argv[2]));
    while (!exists(goFile)) {
        if (device.waiting() == 0) // nobody reads yet: never pile frames up
            device.send("7,00");
        device.pause();
    }
    for (int i = 5; i < argc; ++i)
        device.sendWhenTaken(argv[i]);
    for (int i = 0; i < 3; ++i)
        device.sendWhenTaken("7,00");
    while (device.waiting() != 0)
        device.pause();
    std::ofstream(doneFile) << "done\n";
    for (;;)
        device.sendWhenTaken("7,00");
}
