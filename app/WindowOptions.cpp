/*
 * Turns the window program's command line into WindowOptions. The program's own options set
 * fields, and the options QApplication reads are copied into qtArguments with their values. The
 * first unknown option or stray word ends the scan with Action::Refuse and a reason in Polish,
 * keeping the fields parsed so far. --help, -h and --version end the scan at once with their
 * action, so arguments after them are never looked at. windowHelpText and windowVersionText give
 * the texts for those two actions.
 */
#include "app/WindowOptions.h"

#include <QSet>

namespace tivrel {

namespace {

// Options QApplication itself reads, with a value and without one.
const QSet<QString>& qtOptionsWithValue() {
    // These are looked up by the text before any '=', so both "-style fusion" and "-style=fusion"
    // match.
    static const QSet<QString> options{QStringLiteral("-platform"),
                                       QStringLiteral("-platformpluginpath"),
                                       QStringLiteral("-platformtheme"),
                                       QStringLiteral("-plugin"),
                                       QStringLiteral("-qwindowgeometry"),
                                       QStringLiteral("-qwindowtitle"),
                                       QStringLiteral("-qwindowicon"),
                                       QStringLiteral("-display"),
                                       QStringLiteral("-geometry"),
                                       QStringLiteral("-style"),
                                       QStringLiteral("-stylesheet"),
                                       QStringLiteral("-session"),
                                       QStringLiteral("-name"),
                                       QStringLiteral("-title")};
    return options;
}

const QSet<QString>& qtOptionsAlone() {
    // These are matched against the whole argument, so "-reverse=1" falls through to the
    // unknown-option refusal.
    static const QSet<QString> options{QStringLiteral("-reverse"), QStringLiteral("-widgetcount"),
                                       QStringLiteral("-nograb"), QStringLiteral("-dograb"),
                                       QStringLiteral("-sync")};
    return options;
}

// Takes the options by value and returns that copy marked Refuse.
WindowOptions refused(WindowOptions options, const QString& why) {
    options.action = WindowOptions::Action::Refuse;
    options.refusal = why;
    return options;
}

} // namespace

WindowOptions parseWindowOptions(const QStringList& arguments) {
    WindowOptions options;
    // The program's name, when present, goes first so that QApplication gets an argument list of
    // its usual shape.
    if (!arguments.isEmpty())
        options.qtArguments << arguments.front();
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        // name is the text before the first '='. For "--folder=/tmp/a=b" it is "--folder", and
        // section(u'=', 1) gives "/tmp/a=b" up to the end.
        const QString name = argument.section(u'=', 0, 0);
        const bool hasInlineValue = argument.contains(u'=');
        // The whole argument is compared here, so "--help=x" is refused as an unknown option.
        if (argument == QStringLiteral("--help") || argument == QStringLiteral("-h")) {
            options.action = WindowOptions::Action::Help;
            return options;
        }
        if (argument == QStringLiteral("--version")) {
            options.action = WindowOptions::Action::Version;
            return options;
        }
        if (name == QStringLiteral("--folder")) {
            QString value;
            if (hasInlineValue)
                value = argument.section(u'=', 1);
            else if (i + 1 < arguments.size() && !arguments[i + 1].startsWith(QStringLiteral("--")))
                value = arguments[++i]; // "--folder --log" is a forgotten name, not a folder
            // The value is also empty for "--folder=" and for "--folder" given as the last
            // argument.
            if (value.isEmpty())
                return refused(options, QStringLiteral("Opcja --folder wymaga nazwy folderu."));
            options.folder = value;
        } else if (argument == QStringLiteral("--home-folder")) {
            options.homeFolder = true;
        } else if (argument == QStringLiteral("--connect")) {
            options.connect = true;
        } else if (argument == QStringLiteral("--log")) {
            options.log = true;
        } else if (qtOptionsWithValue().contains(name)) {
            options.qtArguments << argument;
            // The next argument is taken as the value whatever it looks like, so "-style --log"
            // hands "--log" to Qt.
            if (!hasInlineValue && i + 1 < arguments.size())
                options.qtArguments << arguments[++i];
        } else if (qtOptionsAlone().contains(argument)) {
            options.qtArguments << argument;
        } else if (argument.startsWith(u'-')) {
            return refused(options, QStringLiteral("Nieznana opcja: %1").arg(argument));
        } else {
            return refused(options, QStringLiteral("Nieoczekiwany argument: %1").arg(argument));
        }
    }
    // The conflict is checked after the loop, so it does not matter in which order the two options
    // are given.
    if (options.homeFolder && !options.folder.isEmpty())
        return refused(options,
                       QStringLiteral("Opcje --folder i --home-folder wykluczają się nawzajem."));
    return options;
}

QString windowHelpText() {
    return QStringLiteral(
        "Użycie: tivrel7 [OPCJE]\n"
        "Program do sterownika pH Tivrel-7: odczyty na żywo, ustawienia, zapis odczytów do "
        "plików CSV.\n"
        "\n"
        "Opcje:\n"
        "  --folder FOLDER  folder roboczy programu (tivrel7.ini, logi CSV); tworzony, gdy go\n"
        "                   nie ma. Bez tej opcji: folder, w którym program uruchomiono.\n"
        "  --home-folder    folder roboczy ~/Tivrel-7 (tak uruchamia program menu pulpitu)\n"
        "  --connect        po starcie połącz z urządzeniem, jak kliknięcie przełącznika\n"
        "  --log            po starcie zaznacz zapis odczytów do pliku CSV\n"
        "  --help           ten opis\n"
        "  --version        wersja programu\n");
}

QString windowVersionText() {
    // TIVREL_VERSION is pasted into the literal by string concatenation, so it must expand to a
    // string literal.
    return QStringLiteral("tivrel7 " TIVREL_VERSION "\n");
}

} // namespace tivrel
