// The real tivrel7-logger and its MQTT plugin, as a build and as the package lay them out: copies
// of the logger and the plugin in folders of the test's own. Without the options the plugin, the
// MQTT client and what comes with it are never mapped; with them the plugin is found beside the
// logger or in ../lib/tivrel7/plugins, and the publisher names the logger's version; a plugin
// that is missing, is no library, or is of an older interface is told once, naming what is
// missing, and every frame is still logged.
#include "tests/logger/LoggerProcess.h"
#include "tests/support/MqttBroker.h"
#include "tests/support/SimProcess.h"
#include "tests/support/TempFolder.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <regex>
#include <sstream>
#include <thread>

namespace {

using namespace std::chrono_literals;
using tivrel::test::LoggerProcess;
using tivrel::test::MqttBroker;
using tivrel::test::MqttSubscriber;
using tivrel::test::occurrences;
using tivrel::test::ReceivedMessage;
using tivrel::test::SimProcess;
using tivrel::test::TempFolder;
namespace fs = std::filesystem;

constexpr auto kWait = 30s; // generous: the machines are shared

const std::string kConnected = "Połączono z Tivrel-7";
const std::string kLost = "zniknęło. Program połączy się z nim ponownie";
const std::string kBadMqtt = "Zła konfiguracja MQTT: Wiersz poleceń: ";
const std::string kBrokerGone = "Odczyty nie docierają do brokera MQTT";
const std::string kPluginFile = "tivrel7-mqtt.so";

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The shared objects a running process has mapped, by file name.
std::string mappedFiles(pid_t pid) {
    return readFile("/proc/" + std::to_string(pid) + "/maps");
}

// The rows of the one CSV log in `folder`, or -1 when there is not exactly one.
int loggedRows(const std::string& folder) {
    std::vector<fs::path> logs;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().extension() == ".csv")
            logs.push_back(entry.path());
    if (logs.size() != 1)
        return -1;
    return std::max(occurrences(readFile(logs[0].string()), "\r\n") - 1, 0);
}

// What the logger's last line says: frames valid and rows written.
std::pair<long, long> validAndRows(const std::string& errors) {
    static const std::regex summary(R"(poprawnych (\d+), wierszy zapisanych (\d+))");
    std::smatch found;
    if (!std::regex_search(errors, found, summary))
        return {-1, -1};
    return {std::stol(found[1]), std::stol(found[2])};
}

// A copy of the build's logger at `root`/bin, where a package puts it at /usr/bin; the plugin
// goes where each case puts it.
class CopiedLogger {
public:
    explicit CopiedLogger(const std::string& root) {
        fs::create_directories(root + "/bin");
        fs::create_directories(root + "/lib/tivrel7/plugins");
        // As the program names its own folder: without "//" or "..".
        bin_ = fs::canonical(root + "/bin").string();
        plugins_ = fs::canonical(root + "/lib/tivrel7/plugins").string();
        fs::copy_file(TIVREL_LOGGER_BINARY, program());
    }
    std::string program() const { return bin_ + "/tivrel7-logger"; }
    const std::string& bin() const { return bin_; }
    const std::string& plugins() const { return plugins_; }

private:
    std::string bin_;
    std::string plugins_;
};

class LoggerMqttPlugin : public ::testing::Test {
protected:
    std::unique_ptr<SimProcess> startSim(const std::string& link, std::vector<std::string> args) {
        args.insert(args.begin(), {"--link", link});
        auto sim = std::make_unique<SimProcess>(args);
        const auto line = sim->nextLine(kWait);
        EXPECT_TRUE(line && line->ends_with(" linked at " + link)) << line.value_or("(none)");
        return sim;
    }

    std::unique_ptr<LoggerProcess> startLogger(const std::string& program, const std::string& link,
                                               const std::string& logs,
                                               const std::vector<std::string>& mqtt,
                                               bool fastClock) {
        fs::create_directories(logs);
        std::vector<std::string> args{"--port", link, "--folder", logs};
        args.insert(args.end(), mqtt.begin(), mqtt.end());
        return std::make_unique<LoggerProcess>(
            LoggerProcess::Start{args, {}, logs + ".err", fastClock}, program);
    }

    TempFolder temp;
};

struct MappedCase {
    const char* name;
    std::vector<std::string> mqtt;
    bool publishes;
};

TEST_F(LoggerMqttPlugin, MapsTheMqttClientOnlyWhenTheOptionsAskForPublishing) {
    // Nothing listens on port 1: the publisher keeps trying in the background, loaded all the same.
    const std::vector<MappedCase> cases{
        {"no options", {}, false},
        {"--mqtt-host", {"--mqtt-host", "127.0.0.1", "--mqtt-port", "1"}, true},
    };
    // What the plugin brings, and what the logger has no use for either way.
    const std::vector<std::string> pluginOnly{kPluginFile, "libmosquitto.so", "libssl.so",
                                              "libcrypto.so"};
    const std::vector<std::string> never{"libQt6Network.so", "libQt6Gui.so", "libQt6DBus.so"};
    for (const MappedCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string link = temp.path(std::string("tty") + (c.publishes ? "On" : "Off"));
        const std::string logs = temp.path(std::string("logs-") + (c.publishes ? "on" : "off"));
        auto sim = startSim(link, {"--seed", "12", "--interval-ms", "1000"});
        // The build's own logger, whose plugin is always there to be found.
        auto logger = startLogger(TIVREL_LOGGER_BINARY, link, logs, c.mqtt, false);
        ASSERT_TRUE(logger->waitForError(kConnected, kWait)) << logger->errorText();
        // A row written: the log and the readings store have loaded what they load.
        const auto deadline = std::chrono::steady_clock::now() + kWait;
        while (loggedRows(logs) < 1 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(50ms);
        ASSERT_GE(loggedRows(logs), 1) << logger->errorText();
        if (c.publishes) {
            ASSERT_TRUE(logger->waitForError(kBrokerGone, kWait)) << logger->errorText();
        }
        const std::string maps = mappedFiles(logger->pid());
        for (const std::string& library : pluginOnly)
            EXPECT_EQ(maps.find(library) != std::string::npos, c.publishes) << library;
        for (const std::string& library : never)
            EXPECT_EQ(maps.find(library), std::string::npos) << library;
        logger->signal(SIGTERM);
        EXPECT_EQ(logger->waitForExit(kWait), 0) << logger->errorText();
        EXPECT_EQ(logger->errorText().find(kBadMqtt), std::string::npos) << logger->errorText();
    }
}

// Where the plugin is, and what the logger says when it cannot use it.
struct MissingCase {
    const char* name;
    // Puts what the case has in the plugins folder; returns what the notice must name.
    std::function<std::string(const CopiedLogger&)> arrange;
};

TEST_F(LoggerMqttPlugin, WithoutAUsablePluginItSaysWhatIsMissingOnceAndLogsEveryFrame) {
    if (tivrel::test::fakeTimeLibrary().empty())
        GTEST_SKIP() << "libfaketime (Debian's faketime) is not installed";
    const std::vector<MissingCase> cases{
        {"no plugin anywhere",
         [](const CopiedLogger& logger) {
             return "brak wtyczki tivrel7-mqtt (szukano w: " + logger.bin() + ", " +
                    logger.plugins() + ")";
         }},
        {"a file that is no library",
         [](const CopiedLogger& logger) {
             const std::string path = logger.plugins() + "/" + kPluginFile;
             std::ofstream(path) << "not a shared object\n";
             return path;
         }},
        {"a plugin of the older interface",
         [](const CopiedLogger& logger) {
             const std::string path = logger.plugins() + "/" + kPluginFile;
             fs::copy_file(TIVREL_OLD_INTERFACE_PLUGIN, path);
             return path + " to wtyczka innej wersji programu";
         }},
    };
    constexpr int kFrames = 5;
    int index = 0;
    for (const MissingCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string root = temp.path("case" + std::to_string(++index));
        const CopiedLogger copy(root);
        const std::string named = c.arrange(copy);
        const std::string link = root + "/ttyTivrel7";
        const std::string logs = root + "/logs";
        // The fast clock makes every valid frame a row of its own.
        auto logger = startLogger(copy.program(), link, logs, {"--mqtt-host", "127.0.0.1"}, true);
        auto sim = startSim(
            link, {"--seed", "17", "--interval-ms", "1000", "--frames", std::to_string(kFrames)});
        ASSERT_EQ(sim->waitForExit(60s), 0);
        ASSERT_TRUE(logger->waitForError(kLost, kWait)) << logger->errorText();
        logger->signal(SIGTERM);
        ASSERT_EQ(logger->waitForExit(kWait), 0) << logger->errorText();
        const std::string errors = logger->errorText();
        EXPECT_EQ(occurrences(errors, kBadMqtt), 1) << errors;
        EXPECT_NE(errors.find(named), std::string::npos) << errors;
        EXPECT_EQ(validAndRows(errors), std::make_pair(long{kFrames}, long{kFrames})) << errors;
        EXPECT_EQ(loggedRows(logs), kFrames) << errors;
    }
}

std::string deviceVersion(const ReceivedMessage& config) {
    const QJsonObject device = QJsonDocument::fromJson(QByteArray::fromStdString(config.payload))
                                   .object()
                                   .value(QStringLiteral("device"))
                                   .toObject();
    return device.value(QStringLiteral("sw_version")).toString().toStdString();
}

TEST_F(LoggerMqttPlugin, FindsThePluginBesideItOrInThePackagesFolderAndNamesItsOwnVersion) {
    if (!MqttBroker::available())
        GTEST_SKIP() << "mosquitto and mosquitto-clients are not installed";
    MqttBroker broker(temp.path(""));
    ASSERT_TRUE(broker.start()) << broker.logText();
    MqttSubscriber subscriber(broker, temp.path("subscriber.out"));
    // Each case its own device (its link's name), so that the configs retained from one do not
    // stand for the other's.
    for (const bool beside : {true, false}) {
        const std::string id = beside ? "ttyBeside" : "ttyPackage";
        SCOPED_TRACE(id);
        const CopiedLogger copy(temp.path(id + "-root"));
        fs::copy_file(TIVREL_MQTT_PLUGIN_FILE,
                      (beside ? copy.bin() : copy.plugins()) + "/" + kPluginFile);
        const std::string link = temp.path(id);
        auto sim = startSim(link, {"--seed", "2", "--interval-ms", "1000"});
        auto logger =
            startLogger(copy.program(), link, temp.path(id + "-logs"),
                        {"--mqtt-host", "127.0.0.1", "--mqtt-port", broker.portText()}, false);
        ASSERT_TRUE(subscriber.waitFor("tivrel7/" + id + "/state", 1, kWait))
            << logger->errorText();
        std::vector<ReceivedMessage> configs;
        for (const ReceivedMessage& m : subscriber.messages())
            if (m.topic.starts_with("homeassistant/") &&
                m.topic.find("/" + id + "/") != std::string::npos && m.topic.ends_with("/config"))
                configs.push_back(m);
        ASSERT_EQ(configs.size(), 11u);
        for (const ReceivedMessage& config : configs)
            EXPECT_EQ(deviceVersion(config), TIVREL_PROJECT_VERSION) << config.topic;
        logger->signal(SIGTERM);
        EXPECT_EQ(logger->waitForExit(kWait), 0) << logger->errorText();
        EXPECT_EQ(logger->errorText().find(kBadMqtt), std::string::npos) << logger->errorText();
    }
}

} // namespace
