// The window program's command line read as a plain function: the program's options, Qt's own
// options passed on untouched, and what is refused.
#include "app/WindowOptions.h"

#include <gtest/gtest.h>

namespace {

using tivrel::parseWindowOptions;
using tivrel::WindowOptions;
using Action = WindowOptions::Action;

// Puts a program name first, as a real argv would have. That is why qtArguments always starts with
// "tivrel7", and why the cases list only what follows.
QStringList commandLine(std::initializer_list<const char*> arguments) {
    QStringList list{QStringLiteral("tivrel7")};
    for (const char* argument : arguments)
        list << QString::fromUtf8(argument);
    return list;
}

// With no options, only the program name reaches Qt.
TEST(WindowOptions, WithoutOptionsTheProgramRunsAsItAlwaysDid) {
    const WindowOptions options = parseWindowOptions(commandLine({}));
    EXPECT_EQ(options.action, Action::Run);
    EXPECT_TRUE(options.folder.isEmpty());
    EXPECT_FALSE(options.homeFolder);
    EXPECT_FALSE(options.connect);
    EXPECT_FALSE(options.log);
    EXPECT_EQ(options.qtArguments, QStringList{QStringLiteral("tivrel7")});
}

// Both "--folder value" and "--folder=value" are read. Only the "=" form lets a folder name begin
// with "--", since a separate "--odd" would be taken as an option. "~" is kept as typed. The flags
// are accepted in any order.
TEST(WindowOptions, ReadsTheProgramsOwnOptions) {
    struct Case {
        std::initializer_list<const char*> arguments;
        const char* folder;
        bool homeFolder, connect, log;
    } const cases[] = {
        {{"--folder", "/srv/akwarium"}, "/srv/akwarium", false, false, false},
        {{"--folder=~/zbiornik 1"}, "~/zbiornik 1", false, false, false},
        {{"--folder=--odd"}, "--odd", false, false, false}, // an odd name, given with "="
        {{"--home-folder"}, "", true, false, false},
        {{"--connect", "--log"}, "", false, true, true},
        {{"--log", "--home-folder", "--connect"}, "", true, true, true},
    };
    for (const Case& c : cases) {
        const WindowOptions options = parseWindowOptions(commandLine(c.arguments));
        // A second copy of the same command line, joined with spaces, labels each failure.
        const std::string shown = commandLine(c.arguments).join(u' ').toStdString();
        EXPECT_EQ(options.action, Action::Run) << shown;
        EXPECT_EQ(options.folder, QString::fromUtf8(c.folder)) << shown;
        EXPECT_EQ(options.homeFolder, c.homeFolder) << shown;
        EXPECT_EQ(options.connect, c.connect) << shown;
        EXPECT_EQ(options.log, c.log) << shown;
    }
}

// Qt's single-dash options, including the value after -platform, reach qtArguments in their order
// after the program name. The program's own --log is taken out of that list.
TEST(WindowOptions, PassesQtsOwnOptionsOnUntouched) {
    const WindowOptions options = parseWindowOptions(
        commandLine({"-platform", "offscreen", "--log", "-style=fusion", "-reverse"}));
    EXPECT_EQ(options.action, Action::Run);
    EXPECT_TRUE(options.log);
    EXPECT_EQ(options.qtArguments,
              (QStringList{QStringLiteral("tivrel7"), QStringLiteral("-platform"),
                           QStringLiteral("offscreen"), QStringLiteral("-style=fusion"),
                           QStringLiteral("-reverse")}));
}

// Help and version override whatever follows: "--help" before an unknown option still gives Help,
// not Refuse.
TEST(WindowOptions, HelpAndVersionEndTheReading) {
    EXPECT_EQ(parseWindowOptions(commandLine({"--help"})).action, Action::Help);
    EXPECT_EQ(parseWindowOptions(commandLine({"-h"})).action, Action::Help);
    EXPECT_EQ(parseWindowOptions(commandLine({"--version"})).action, Action::Version);
    // Asked for help, the user gets it even after a slip further on.
    EXPECT_EQ(parseWindowOptions(commandLine({"--help", "--nonsense"})).action, Action::Help);
    EXPECT_TRUE(tivrel::windowHelpText().contains(QStringLiteral("--home-folder")));
    EXPECT_TRUE(tivrel::windowVersionText().startsWith(QStringLiteral("tivrel7 ")));
}

// Refused cases include a flag given a value ("--connect=yes"), any bare argument, --folder with
// no name, with an empty name after "=", or followed by another option, and --folder together with
// --home-folder.
TEST(WindowOptions, RefusesWhatItDoesNotKnowAndSaysWhy) {
    struct Case {
        std::initializer_list<const char*> arguments;
        const char* reason;
    } const cases[] = {
        {{"--frobnicate"}, "Nieznana opcja: --frobnicate"},
        {{"-x"}, "Nieznana opcja: -x"},
        {{"--connect=yes"}, "Nieznana opcja: --connect=yes"},
        {{"COM3"}, "Nieoczekiwany argument: COM3"},
        {{"--folder"}, "Opcja --folder wymaga nazwy folderu."},
        {{"--folder="}, "Opcja --folder wymaga nazwy folderu."},
        {{"--folder", "--log"}, "Opcja --folder wymaga nazwy folderu."},
        {{"--folder", "/a", "--home-folder"}, "wykluczają się"},
    };
    for (const Case& c : cases) {
        const WindowOptions options = parseWindowOptions(commandLine(c.arguments));
        const std::string shown = commandLine(c.arguments).join(u' ').toStdString();
        EXPECT_EQ(options.action, Action::Refuse) << shown;
        // Checks a substring, so only the key part of each reason has to match the refusal text.
        EXPECT_TRUE(options.refusal.contains(QString::fromUtf8(c.reason)))
            << shown << ": " << options.refusal.toStdString();
    }
}

} // namespace
