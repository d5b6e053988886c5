/*
 * Runs a mosquitto broker and a mosquitto_sub client as child processes for a test and reads back
 * what they wrote. The broker's constructor picks a loopback port and writes a configuration into
 * the folder; start() spawns mosquitto with its output appended to mosquitto.log and polls the
 * port until a connection succeeds. The subscriber counts "Sending SUBACK" lines in that broker
 * log before and after spawning mosquitto_sub, and waits until the count has grown. Each query on
 * the subscriber rereads and reparses its whole output file, and the wait methods repeat that
 * every 20 ms.
 */
#include "tests/support/MqttBroker.h"

#include <arpa/inet.h>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <netinet/in.h>
#include <spawn.h>
#include <sstream>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// Passed to posix_spawn so that each child gets the test's own environment.
extern char** environ;

namespace tivrel::test {

namespace {

using namespace std::chrono_literals;

// Fixed install paths: posix_spawn does not search PATH, and available() checks these exact files.
constexpr const char* kBroker = "/usr/sbin/mosquitto";
constexpr const char* kSubscriber = "/usr/bin/mosquitto_sub";

// A port no one listens on now: the kernel's choice for a socket bound to port 0.
int freeLoopbackPort() {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    // The port stays 0 when bind or getsockname fails.
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    close(fd);
    return port;
}

bool accepts(int port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    const bool connected = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return connected;
}

// Starts a program with its standard output and error appended to `outputPath`.
pid_t spawn(std::vector<std::string> args, const std::string& outputPath) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Opened in append mode, so a broker that is stopped and started again adds to the same log
    // instead of truncating it.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputPath.c_str(),
                                     O_WRONLY | O_CREAT | O_APPEND, 0644);
    // The broker's configuration logs to stderr, so this dup2 is what puts its log lines into the
    // file.
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    std::vector<char*> argv;
    // argv points into the by-value `args`, which lives until posix_spawn has returned.
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

// Blocks in waitpid until the child has ended and been reaped, then sets pid to -1, so a second
// call (stop() and then the destructor) does nothing.
void end(pid_t& pid, int signalNumber) {
    if (pid <= 0)
        return;
    kill(pid, signalNumber);
    int status = 0;
    waitpid(pid, &status, 0);
    pid = -1;
}

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The condition is tested before any sleep, so a limit of 0 still tests it once; it returns true
// as soon as it holds, and false once the deadline has passed while it still fails.
template <typename Condition> bool waitUntil(Condition condition, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

} // namespace

bool MqttBroker::available() {
    return access(kBroker, X_OK) == 0 && access(kSubscriber, X_OK) == 0;
}

// The port is chosen once here and written into the configuration, so stop() followed by start()
// listens on the same port.
MqttBroker::MqttBroker(std::string folder) : folder_(std::move(folder)), port_(freeLoopbackPort()) {
    std::ofstream(folder_ + "/mosquitto.conf") << "listener " << port_ << " 127.0.0.1\n"
                                               << "allow_anonymous true\n"
                                               << "persistence false\n"
                                               << "log_dest stderr\n"
                                               << "log_type all\n";
}

MqttBroker::~MqttBroker() {
    stop();
}

bool MqttBroker::start() {
    // A broker that already runs is not spawned a second time.
    if (running())
        return true;
    pid_ = spawn({kBroker, "-c", folder_ + "/mosquitto.conf"}, folder_ + "/mosquitto.log");
    if (pid_ <= 0)
        return false;
    // When the port does not accept within 10 s this returns false, but pid_ is kept, so running()
    // stays true and stop() still ends that process.
    return waitUntil([this] { return accepts(port_); }, 10s);
}

void MqttBroker::stop() {
    end(pid_, SIGTERM);
}

std::string MqttBroker::logText() const {
    return readAll(folder_ + "/mosquitto.log");
}

MqttSubscriber::MqttSubscriber(const MqttBroker& broker, std::string outputPath)
    : outputPath_(std::move(outputPath)) {
    // The log is appended across restarts and other subscribers, so the count is compared with the
    // count before this spawn, not with zero: with before = 1, the wait ends at 2.
    const auto subscriptions = [&broker] {
        const std::string log = broker.logText();
        std::size_t count = 0;
        for (auto at = log.find("Sending SUBACK"); at != std::string::npos;
             at = log.find("Sending SUBACK", at + 1))
            ++count;
        return count;
    };
    const std::size_t before = subscriptions();
    // "#" subscribes to every topic; -F "%r %t %p" writes one line per message: the retained flag
    // as 0 or 1, the topic, then the payload.
    pid_ = spawn(
        {kSubscriber, "-h", "127.0.0.1", "-p", broker.portText(), "-t", "#", "-F", "%r %t %p"},
        outputPath_);
    // Subscribed once the broker has answered the subscription.
    waitUntil([&] { return subscriptions() > before; }, 10s);
}

MqttSubscriber::~MqttSubscriber() {
    end(pid_, SIGTERM);
}

std::vector<ReceivedMessage> MqttSubscriber::messages() const {
    std::vector<ReceivedMessage> out;
    std::istringstream lines(readAll(outputPath_));
    std::string line;
    while (std::getline(lines, line)) {
        // Lines that do not start with "0 " or "1 " followed by at least one more character are
        // skipped.
        if (line.size() < 3 || (line[0] != '0' && line[0] != '1') || line[1] != ' ')
            continue;
        // The topic ends at the first space after the flag and the payload is the rest, spaces
        // included: "1 tank/ph 7.05 ok" gives retained, topic "tank/ph", payload "7.05 ok".
        const auto space = line.find(' ', 2);
        if (space == std::string::npos)
            continue;
        out.push_back({line[0] == '1', line.substr(2, space - 2), line.substr(space + 1)});
    }
    return out;
}

// Keeps the order of the file.
std::vector<ReceivedMessage> MqttSubscriber::messagesOn(const std::string& topic) const {
    std::vector<ReceivedMessage> out;
    for (ReceivedMessage& message : messages())
        if (message.topic == topic)
            out.push_back(std::move(message));
    return out;
}

bool MqttSubscriber::waitFor(const std::string& topic, std::size_t count,
                             std::chrono::milliseconds timeout) const {
    return waitUntil([&] { return messagesOn(topic).size() >= count; }, timeout);
}

bool MqttSubscriber::waitForLatest(const std::string& topic, const std::string& payload,
                                   std::chrono::milliseconds timeout) const {
    return waitUntil(
        [&] {
            const auto on = messagesOn(topic);
            // Only the last message on the topic counts, so an earlier match is not enough; no
            // message at all gives false.
            return !on.empty() && on.back().payload == payload;
        },
        timeout);
}

} // namespace tivrel::test
