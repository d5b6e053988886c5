// The MQTT settings from the window's file and the logger's options: what they set, and a clear
// message naming the key for each setting that cannot be used, read from real files.
#include "mqtt/MqttSettings.h"

#include "tests/support/TempFolder.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <ostream>

namespace {

using tivrel::MqttEntries;
using tivrel::readMqttSettings;

// Gives each test a temporary folder of its own for the real files that the settings read.
class MqttSettingsFiles : public ::testing::Test {
protected:
    // Writes in binary mode so that "\r\n" reaches the file unchanged. The temporary stream is
    // flushed and closed at the end of the statement, before the path is returned.
    std::string file(const std::string& name, const std::string& content) {
        std::ofstream(temp.path(name), std::ios::binary) << content;
        return temp.path(name);
    }
    tivrel::test::TempFolder temp;
};

// Having no entries at all is not an error: it only turns publishing off.
TEST_F(MqttSettingsFiles, NoEntriesMeansNoPublishingAndNoError) {
    const auto result = readMqttSettings({});
    EXPECT_FALSE(result.settings);
    EXPECT_EQ(result.error, "");
}

TEST_F(MqttSettingsFiles, ReadsEveryKeyAndThePasswordsFirstLine) {
    // Only the first line becomes the password, without its "\r\n". The inner space and the
    // non-ASCII letters must survive.
    const std::string password = file("password", "sekret hasło\r\nsecond line\n");
    // The CA file's content is not checked here; the file only has to exist.
    const std::string ca = file("ca.crt", "-----BEGIN CERTIFICATE-----\n");
    const auto result = readMqttSettings({{"mqtt-host", "broker.lan"},
                                          {"mqtt-port", "8884"},
                                          {"mqtt-user", "tank"},
                                          {"mqtt-password-file", password},
                                          {"mqtt-tls-ca", ca},
                                          {"mqtt-topic", "tanks/reef"}});
    ASSERT_EQ(result.error, "");
    ASSERT_TRUE(result.settings);
    EXPECT_EQ(result.settings->host, "broker.lan");
    EXPECT_EQ(result.settings->port, 8884);
    EXPECT_EQ(result.settings->user, "tank");
    EXPECT_EQ(result.settings->password, "sekret hasło");
    EXPECT_EQ(result.settings->tlsCaFile, ca);
    EXPECT_EQ(result.settings->topicPrefix, "tanks/reef");
}

// The default port depends on whether a TLS CA file is given: 1883 without one, 8883 with one.
TEST_F(MqttSettingsFiles, ThePortDefaultsTo1883And8883WithTls) {
    EXPECT_EQ(readMqttSettings({{"mqtt-host", "h"}}).settings->port, 1883);
    const std::string ca = file("ca.crt", "x");
    EXPECT_EQ(readMqttSettings({{"mqtt-host", "h"}, {"mqtt-tls-ca", ca}}).settings->port, 8883);
}

// One case of settings that cannot be used, and what its error message must contain.
struct Bad {
    const char* name;
    MqttEntries entries; // "@" stands for the test's folder
    const char* key;     // the key the message must name
    const char* why;     // and a part of what it says
};

// Test names say which case failed; the bytes of the case would not.
void PrintTo(const Bad& value, std::ostream* out) {
    *out << value.name;
}

// Combines the fixture's temporary folder with the table of cases.
class BadMqttSettings : public MqttSettingsFiles, public ::testing::WithParamInterface<Bad> {};

TEST_P(BadMqttSettings, NameTheKeyAndTurnPublishingOff) {
    // Gives the "@folder" cases a directory, which exists but cannot be read as a file.
    std::filesystem::create_directories(temp.path("folder"));
    MqttEntries entries = GetParam().entries;
    // Resolves "@" against the test's folder. For example, "@none" becomes temp.path("none"), a
    // file that is never created.
    for (auto& [key, value] : entries)
        if (value.starts_with("@"))
            value = temp.path(value.substr(1));
    // Checks each case twice: with no prefix, as the keys appear in the window's file, and with
    // "--", as the logger's options. The error must start with, for example, "--mqtt-port: ".
    for (const std::string prefix : {"", "--"}) {
        const auto result = readMqttSettings(entries, prefix);
        EXPECT_FALSE(result.settings);
        EXPECT_TRUE(result.error.starts_with(prefix + GetParam().key + ": "))
            << prefix << " " << result.error;
        EXPECT_NE(result.error.find(GetParam().why), std::string::npos) << result.error;
    }
}

// In PasswordWithoutUser the password path is a directory, yet the expected text names
// "mqtt-user", so the missing user is what gets reported. The last argument names each instance
// after its case.
INSTANTIATE_TEST_SUITE_P(
    Table, BadMqttSettings,
    ::testing::Values(
        Bad{"UnknownKey", {{"mqtt-host", "h"}, {"mqtt-hots", "h"}}, "mqtt-hots", "nieznany klucz"},
        Bad{"PortNotANumber", {{"mqtt-host", "h"}, {"mqtt-port", "18a3"}}, "mqtt-port", "„18a3”"},
        Bad{"PortZero", {{"mqtt-host", "h"}, {"mqtt-port", "0"}}, "mqtt-port", "1 do 65535"},
        Bad{"PortTooHigh", {{"mqtt-host", "h"}, {"mqtt-port", "65536"}}, "mqtt-port", "65536"},
        Bad{"PortSigned", {{"mqtt-host", "h"}, {"mqtt-port", "+1883"}}, "mqtt-port", "+1883"},
        Bad{"PasswordFileMissing",
            {{"mqtt-host", "h"}, {"mqtt-user", "u"}, {"mqtt-password-file", "@none"}},
            "mqtt-password-file",
            "No such file"},
        // A folder opens, but cannot be read: root can read any file, so this is how a test
        // running as root sees an unreadable one.
        Bad{"PasswordFileUnreadable",
            {{"mqtt-host", "h"}, {"mqtt-user", "u"}, {"mqtt-password-file", "@folder"}},
            "mqtt-password-file",
            "Is a directory"},
        Bad{"PasswordWithoutUser",
            {{"mqtt-host", "h"}, {"mqtt-password-file", "@folder"}},
            "mqtt-password-file",
            "mqtt-user"},
        Bad{"TlsFileMissing",
            {{"mqtt-host", "h"}, {"mqtt-tls-ca", "@ca.crt"}},
            "mqtt-tls-ca",
            "No such file"},
        Bad{"NoHost", {{"mqtt-port", "1883"}}, "mqtt-host", "brak adresu"},
        Bad{"EmptyHost", {{"mqtt-host", ""}}, "mqtt-host", "brak wartości"},
        Bad{"TwiceTheSameKey",
            {{"mqtt-host", "a"}, {"mqtt-host", "b"}},
            "mqtt-host",
            "więcej niż raz"},
        Bad{"TopicWithWildcard",
            {{"mqtt-host", "h"}, {"mqtt-topic", "tanks/#"}},
            "mqtt-topic",
            "„tanks/#”"},
        Bad{"TopicEndingInSlash",
            {{"mqtt-host", "h"}, {"mqtt-topic", "tanks/"}},
            "mqtt-topic",
            "„tanks/”"}),
    [](const auto& param) { return std::string(param.param.name); });

// Lines ending in "\r\n" or "\n" are both read. "#" lines and blank lines are skipped, and spaces
// around the key and the value are trimmed. The line is split at its first "=", so "a=b" stays
// whole, and the entries keep the file's order.
TEST(MqttConfigText, ReadsKeyValueLinesSkippingCommentsAndBlanks) {
    const auto parsed =
        tivrel::parseMqttConfigText("# the tank room's broker\r\n\r\n mqtt-host = 192.168.1.5 "
                                    "\r\nmqtt-topic=a=b\nmqtt-port=1884");
    EXPECT_EQ(parsed.error, "");
    const MqttEntries expected{
        {"mqtt-host", "192.168.1.5"}, {"mqtt-topic", "a=b"}, {"mqtt-port", "1884"}};
    EXPECT_EQ(parsed.entries, expected);
}

TEST(MqttConfigText, ALineWithoutAnEqualsSignIsToldByItsNumber) {
    const auto parsed = tivrel::parseMqttConfigText("mqtt-host=h\n\nmqtt-port 1883\n");
    EXPECT_TRUE(parsed.error.starts_with("wiersz 3 „mqtt-port 1883”")) << parsed.error;
}

} // namespace
