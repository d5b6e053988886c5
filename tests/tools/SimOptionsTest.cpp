/*
 * Tests the simulator's command-line parsing. parseOptions turns an argument vector into
 * ParsedOptions, whose error text is empty on success and whose options hold the parsed values.
 * Fixed tests cover every option at once, the defaults, --drop-commit as seen through
 * commitDropped, and --help without a link. Three parameterised suites then list accepted command
 * lines together with the fields they change from a default SimOptions, rejected command lines
 * that must produce an error, and --delivery texts checked through both deliveryFromText and the
 * full parser, so the two must agree.
 */
#include "tools/SimOptions.h"

#include <functional>
#include <gtest/gtest.h>

namespace tivrel::sim {

// gtest finds a printer by the type's namespace, so this one cannot be file-local.
void PrintTo(const Delivery& d, std::ostream* os) {
    *os << "mode " << static_cast<int>(d.mode) << " size " << d.size << " period " << d.periodMs
        << " sizes " << d.minSize << "-" << d.maxSize;
}

namespace {

ParsedOptions parse(std::vector<std::string> args) {
    // The program name goes first, as in argv, so each test lists only the options.
    args.insert(args.begin(), "tivrel7-sim");
    return parseOptions(args);
}

TEST(SimOptions, ReadsEveryOption) {
    // Mixes "--opt value" and "--opt=value" forms. The seed 4294967295 is the largest 32-bit
    // unsigned value; 4294967296 appears in the rejected list below.
    const ParsedOptions p = parse({"--link",
                                   "/tmp/dev",
                                   "--interval-ms=250",
                                   "--seed",
                                   "4294967295",
                                   "--frames",
                                   "9",
                                   "--fault",
                                   "3:broken",
                                   "--fault=7:hangup",
                                   "--control",
                                   "/tmp/ctl",
                                   "--reopen-ms",
                                   "0",
                                   "--echo-commands",
                                   "/tmp/echo",
                                   "--delivery",
                                   "fifo:14",
                                   "--frame-times",
                                   "/tmp/times",
                                   "--numbered"});
    ASSERT_EQ(p.error, "");
    const SimOptions& o = p.options;
    EXPECT_EQ(o.linkPath, "/tmp/dev");
    EXPECT_EQ(o.intervalMs, 250);
    EXPECT_EQ(o.seed, 4294967295u);
    EXPECT_EQ(o.frameLimit, 9);
    // Repeated --fault options collect in the order given.
    EXPECT_EQ(o.faults,
              (std::vector<ScheduledFault>{{3, FaultKind::Broken}, {7, FaultKind::Hangup}}));
    EXPECT_EQ(o.controlPath, "/tmp/ctl");
    EXPECT_EQ(o.reopenMs, 0);
    EXPECT_EQ(o.echoPath, "/tmp/echo");
    // Delivery fields are mode, size, period, minimum and maximum size, as PrintTo shows.
    // "fifo:14" sets size 14 and leaves the period at its default of 16.
    EXPECT_EQ(o.delivery, (Delivery{Delivery::Mode::Fifo, 14, 16, 0, 0}));
    EXPECT_EQ(o.frameTimesPath, "/tmp/times");
    EXPECT_TRUE(o.numbered);
    EXPECT_FALSE(o.showHelp);
}

TEST(SimOptions, DefaultsWithOnlyALink) {
    const ParsedOptions p = parse({"--link", "dev"});
    ASSERT_EQ(p.error, "");
    EXPECT_EQ(p.options.intervalMs, 1000);
    // Seed, frame limit and reopen time all test false, so none of them has a value by default.
    EXPECT_FALSE(p.options.seed);
    EXPECT_FALSE(p.options.frameLimit);
    EXPECT_FALSE(p.options.reopenMs);
    EXPECT_TRUE(p.options.faults.empty());
    // A USB serial adapter, the commonest port at the PC's end.
    EXPECT_EQ(p.options.delivery, (Delivery{Delivery::Mode::Usb, 0, 16, 0, 0}));
    EXPECT_EQ(p.options.frameTimesPath, "");
    EXPECT_FALSE(p.options.numbered);
}

TEST(SimOptions, OnlyTheNamedSendsLoseTheirCommit) {
    const ParsedOptions p = parse({"--link", "d", "--drop-commit", "2", "--drop-commit", "4"});
    ASSERT_EQ(p.error, "");
    std::string lost;
    // Sends are numbered from 1. Only sends 2 and 4 report a dropped commit, marked L.
    for (long send = 1; send <= 5; ++send)
        lost += commitDropped(p.options, send) ? 'L' : '.';
    EXPECT_EQ(lost, ".L.L.");
}

TEST(SimOptions, HelpNeedsNoLink) {
    // Unlike an empty command line, which is rejected below, --help alone needs no --link.
    const ParsedOptions p = parse({"--help"});
    EXPECT_EQ(p.error, "");
    EXPECT_TRUE(p.options.showHelp);
}

// A command line that is understood, and how it differs from the defaults.
struct AcceptedCase {
    std::vector<std::string> args;
    // Edits a default SimOptions into exactly what the parse must give.
    std::function<void(SimOptions&)> expect;
};
// Prints the arguments so a failing case is named readably; the lambda cannot be printed.
void PrintTo(const AcceptedCase& c, std::ostream* os) {
    for (const std::string& a : c.args)
        *os << a << ' ';
}

class AcceptedCommandLine : public ::testing::TestWithParam<AcceptedCase> {};

TEST_P(AcceptedCommandLine, GivesTheseOptions) {
    std::vector<std::string> args{"--link", "d"};
    args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
    const ParsedOptions p = parse(args);
    ASSERT_EQ(p.error, "");
    SimOptions expected;
    expected.linkPath = "d";
    GetParam().expect(expected);
    // Compares the whole struct, so a field set beyond those the case names also fails the test.
    EXPECT_TRUE(p.options == expected);
}

using Mode = Delivery::Mode;

INSTANTIATE_TEST_SUITE_P(
    Cases, AcceptedCommandLine,
    ::testing::Values(
        AcceptedCase{{"--interval-ms", "0"}, [](SimOptions& o) { o.intervalMs = 0; }},
        AcceptedCase{
            {"--fault", "2:lostcr", "--fault", "3:lostlf", "--fault=4:flip"},
            [](SimOptions& o) {
                o.faults = {{2, FaultKind::LostCr}, {3, FaultKind::LostLf}, {4, FaultKind::Flip}};
            }},
        AcceptedCase{{"--frame-times=/tmp/t"}, [](SimOptions& o) { o.frameTimesPath = "/tmp/t"; }},
        AcceptedCase{{"--drop-commit", "2", "--drop-commit=1"},
                     [](SimOptions& o) {
                         // Dropped commits keep the order given, 2 then 1, and are not sorted.
                         o.droppedCommits = {2, 1};
                     }},
        AcceptedCase{{"--numbered"}, [](SimOptions& o) { o.numbered = true; }},
        AcceptedCase{{"--delivery", "byte"},
                     [](SimOptions& o) {
                         o.delivery = {Mode::Byte, 0, 16, 0, 0};
                     }},
        AcceptedCase{{"--delivery", "frame"},
                     [](SimOptions& o) {
                         o.delivery = {Mode::Frame, 0, 16, 0, 0};
                     }},
        AcceptedCase{{"--delivery", "fifo:1"},
                     [](SimOptions& o) {
                         o.delivery = {Mode::Fifo, 1, 16, 0, 0};
                     }},
        AcceptedCase{{"--delivery=fifo:4096"},
                     [](SimOptions& o) {
                         // 4096 is the largest fifo size accepted; fifo:4097 is refused below.
                         o.delivery = {Mode::Fifo, 4096, 16, 0, 0};
                     }},
        AcceptedCase{{"--delivery", "usb:1"},
                     [](SimOptions& o) {
                         // For usb the number sets the period. Usb accepts 1 through 1000 here;
                         // usb:0 and usb:1001 are refused below.
                         o.delivery = {Mode::Usb, 0, 1, 0, 0};
                     }},
        AcceptedCase{{"--delivery", "usb:1000"},
                     [](SimOptions& o) {
                         o.delivery = {Mode::Usb, 0, 1000, 0, 0};
                     }},
        AcceptedCase{{"--delivery", "random:1-16"},
                     [](SimOptions& o) {
                         // random:a-b sets the minimum and maximum sizes and leaves the period at
                         // 16.
                         o.delivery = {Mode::Random, 0, 16, 1, 16};
                     }},
        AcceptedCase{{"--delivery", "random:3-3"},
                     [](SimOptions& o) {
                         o.delivery = {Mode::Random, 0, 16, 3, 3};
                     }},
        // The last one given counts, as for every option with one value.
        AcceptedCase{{"--delivery", "byte", "--delivery", "usb:8"}, [](SimOptions& o) {
                         o.delivery = {Mode::Usb, 0, 8, 0, 0};
                     }}));

// Prints a rejected command line as one readable line.
struct CommandLine {
    std::vector<std::string> args;
};
void PrintTo(const CommandLine& c, std::ostream* os) {
    for (const std::string& a : c.args)
        *os << a << ' ';
}

class RejectedCommandLine : public ::testing::TestWithParam<CommandLine> {};

TEST_P(RejectedCommandLine, SaysWhy) {
    // Only checks that an error text exists, not what it says.
    EXPECT_NE(parse(GetParam().args).error, "");
}

CommandLine withLink(std::vector<std::string> args) {
    // Adds a valid link so the case fails on its own option and not on the missing --link.
    args.insert(args.begin(), {"--link", "d"});
    return {args};
}

// The first three lack --link or its value. "0:broken" shows fault frames count from 1, and
// "3:LostCR" shows kind names are case-sensitive.
INSTANTIATE_TEST_SUITE_P(
    Cases, RejectedCommandLine,
    ::testing::Values(CommandLine{{}}, CommandLine{{"--interval-ms", "100"}},
                      CommandLine{{"--link"}}, withLink({"--interval-ms", "-1"}),
                      withLink({"--interval-ms", "1s"}), withLink({"--frames", "-1"}),
                      withLink({"--seed", "4294967296"}), withLink({"--fault", "0:broken"}),
                      withLink({"--fault", "3:melt"}), withLink({"--fault", "broken"}),
                      withLink({"--fault", "3:LostCR"}), withLink({"--reopen-ms", "-5"}),
                      withLink({"--colour", "red"}), withLink({"--frame-times", ""}),
                      withLink({"--frame-times"}), withLink({"--numbered=yes"}),
                      withLink({"--delivery"}), withLink({"--drop-commit", "0"}),
                      withLink({"--drop-commit", "first"}), withLink({"--drop-commit"})));

// What --delivery makes of a text; nothing for a text it refuses.
struct DeliveryCase {
    std::string text;
    std::optional<Delivery> expected;
};
void PrintTo(const DeliveryCase& c, std::ostream* os) {
    *os << '"' << c.text << '"';
}

class DeliveryText : public ::testing::TestWithParam<DeliveryCase> {};

TEST_P(DeliveryText, IsReadOrRefused) {
    // Checked directly and through the full parser: the error must be empty exactly when the text
    // is accepted.
    EXPECT_EQ(deliveryFromText(GetParam().text), GetParam().expected);
    const ParsedOptions p = parse({"--link", "d", "--delivery", GetParam().text});
    EXPECT_EQ(p.error.empty(), GetParam().expected.has_value()) << p.error;
}

// The refused texts show that byte and frame take no suffix, and that sizes must be whole numbers
// without spaces or trailing characters. They also show that random needs 1 <= min <= max and
// refuses a maximum of 4097, and that mode names are lower case.
INSTANTIATE_TEST_SUITE_P(
    Cases, DeliveryText,
    ::testing::Values(
        DeliveryCase{"byte", Delivery{Mode::Byte, 0, 16, 0, 0}},
        DeliveryCase{"fifo:16", Delivery{Mode::Fifo, 16, 16, 0, 0}},
        DeliveryCase{"usb:16", Delivery{Mode::Usb, 0, 16, 0, 0}},
        DeliveryCase{"random:2-9", Delivery{Mode::Random, 0, 16, 2, 9}},
        DeliveryCase{"frame", Delivery{Mode::Frame, 0, 16, 0, 0}},
        DeliveryCase{"fifo:0", std::nullopt}, DeliveryCase{"fifo:", std::nullopt},
        DeliveryCase{"fifo", std::nullopt}, DeliveryCase{"fifo:4097", std::nullopt},
        DeliveryCase{"fifo:8x", std::nullopt}, DeliveryCase{"usb:", std::nullopt},
        DeliveryCase{"usb", std::nullopt}, DeliveryCase{"usb:0", std::nullopt},
        DeliveryCase{"usb:1001", std::nullopt}, DeliveryCase{"usb: 16", std::nullopt},
        DeliveryCase{"random:5-2", std::nullopt}, DeliveryCase{"random:0-3", std::nullopt},
        DeliveryCase{"random:3", std::nullopt}, DeliveryCase{"random:-3", std::nullopt},
        DeliveryCase{"random:1-", std::nullopt}, DeliveryCase{"random:1-4097", std::nullopt},
        DeliveryCase{"byte:1", std::nullopt}, DeliveryCase{"frame:", std::nullopt},
        DeliveryCase{"USB:16", std::nullopt}, DeliveryCase{"uart", std::nullopt},
        DeliveryCase{"", std::nullopt}));

} // namespace
} // namespace tivrel::sim
