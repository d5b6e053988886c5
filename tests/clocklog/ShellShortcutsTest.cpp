// The clock's shortcut to the date and time settings, the folder shortcuts and the check box's
// pause: the programs started are recorded by the fake desktop.
#include "tests/support/window/LogWindowFixture.h"
#include "widgets/ClickLabel.h"

#include <QCheckBox>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>

using tivrel::test::FakeDesktop;
using tivrel::test::LogWindowFixture;

namespace {

using Started = QList<QStringList>;

// A PATH of the test's own, holding only the programs a test installs in it.
class ShellShortcuts : public LogWindowFixture {
protected:
    // Points PATH at the test's empty temporary folder, so any settings tool the window looks for
    // is found only if install() put it there. The destructor puts the saved PATH back.
    ShellShortcuts() : previousPath_(qgetenv("PATH")) {
        qputenv("PATH", bin_.path().toLocal8Bit());
    }
    ~ShellShortcuts() override { qputenv("PATH", previousPath_); }

    // Writes a bare shell-script stub that only its owner may execute. That is enough for a PATH
    // search to find it. The returned full path is what the fake desktop records as the started
    // program.
    QString install(const char* program) {
        const QString path = bin_.filePath(QString::fromLatin1(program));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n");
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }

    // All three clock labels run the same shortcut, so each expectation below holds one entry per
    // label.
    void clickClockLabels() {
        form->Label3Click();
        form->Label4Click();
        form->Label5Click();
    }

private:
    QTemporaryDir bin_;
    QByteArray previousPath_;
};

// With systemsettings and time-admin both present, only systemsettings starts, with "kcm_clock",
// once per click. Once gnome-control-center is installed it is chosen instead, with "datetime", so
// it comes earlier in the search.
TEST_F(ShellShortcuts, TheClockOpensTheFirstInstalledDateAndTimeSettings) {
    create();
    const QString systemsettings = install("systemsettings");
    install("time-admin");
    clickClockLabels();
    const QStringList plasma{systemsettings, QStringLiteral("kcm_clock")};
    EXPECT_EQ(desktop.startedPrograms, (Started{plasma, plasma, plasma}));

    desktop.startedPrograms.clear();
    const QString gnome = install("gnome-control-center");
    form->Label4Click();
    EXPECT_EQ(desktop.startedPrograms, (Started{{gnome, QStringLiteral("datetime")}}));
    EXPECT_TRUE(desktop.errors.isEmpty());
    EXPECT_TRUE(desktop.messages.isEmpty());
}

// Only the click on an enabled label is tested, the way the connected state leaves it. The
// systemsettings5 variant gets "clock".
TEST_F(ShellShortcuts, AClickOnTheEnabledClockLabelRunsTheShortcut) {
    TForm1& window = create();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QString plasma5 = install("systemsettings5");
    window.Label5->setEnabled(true); // as in the connected state
    QTest::mouseClick(window.Label5, Qt::LeftButton);
    EXPECT_EQ(desktop.startedPrograms, (Started{{plasma5, QStringLiteral("clock")}}));
}

// When a tool fails to start, the next one is tried, and nothing is shown to the user. Two tries
// per click over three clicks give six entries: cinnamon-settings with "calendar", then
// mate-time-admin with no argument.
TEST_F(ShellShortcuts, ToolsThatDoNotStartAreSkippedSilently) {
    create();
    const QString cinnamon = install("cinnamon-settings");
    const QString mate = install("mate-time-admin");
    desktop.canStart = false;
    clickClockLabels();
    const QStringList tried1{cinnamon, QStringLiteral("calendar")};
    const QStringList tried2{mate};
    EXPECT_EQ(desktop.startedPrograms, (Started{tried1, tried2, tried1, tried2, tried1, tried2}));
    EXPECT_TRUE(desktop.errors.isEmpty());
    EXPECT_TRUE(desktop.messages.isEmpty());
}

TEST_F(ShellShortcuts, NoSettingsToolInstalledStartsNothingAndShowsNothing) {
    create();
    clickClockLabels();
    EXPECT_TRUE(desktop.startedPrograms.isEmpty());
    EXPECT_TRUE(desktop.errors.isEmpty());
    EXPECT_TRUE(desktop.messages.isEmpty());
}

// The folder name holds spaces, a semicolon, quotes, "$HOME", "&", non-ASCII letters and braces.
// The expectation is that xdg-open gets it as one argument, unquoted and unexpanded.
TEST_F(ShellShortcuts, TheSpreadsheetIconOpensTheWorkingFolderAsOneArgument) {
    create();
    const QString odd =
        QString::fromStdString(folderPath()) + QStringLiteral("/Pomiary pH; \"$HOME\" & 'ąę' {1}");
    ASSERT_TRUE(QDir().mkdir(odd));
    ASSERT_TRUE(QDir::setCurrent(odd));
    form->Image6Click();
    EXPECT_EQ(desktop.startedPrograms, (Started{{QStringLiteral("xdg-open"), odd}}));
}

// The current folder is removed after changing into it. The click then starts nothing and reports
// nothing.
TEST_F(ShellShortcuts, AWorkingFolderThatIsGoneOpensNothingAndShowsNothing) {
    create();
    const QString gone = QString::fromStdString(folderPath()) + QStringLiteral("/gone");
    ASSERT_TRUE(QDir().mkdir(gone));
    ASSERT_TRUE(QDir::setCurrent(gone));
    ASSERT_TRUE(QDir().rmdir(gone));
    form->Image6Click();
    EXPECT_TRUE(desktop.startedPrograms.isEmpty());
    EXPECT_TRUE(desktop.errors.isEmpty());
}

TEST_F(ShellShortcuts, TheSettingsFileLabelOpensItsHintFolder) {
    TForm1& window = create();
    // Before any tooltip is set, the label opens "/". The second click opens the tooltip's folder.
    // It is still recorded when starting fails, and it raises no error.
    window.RxLabel1Click();
    window.RxLabel1->setToolTip(QStringLiteral("/home/ewa/Ustawienia akwarium"));
    desktop.canStart = false;
    window.RxLabel1Click();
    EXPECT_EQ(
        desktop.startedPrograms,
        (Started{{QStringLiteral("xdg-open"), QStringLiteral("/")},
                 {QStringLiteral("xdg-open"), QStringLiteral("/home/ewa/Ustawienia akwarium")}}));
    EXPECT_TRUE(desktop.errors.isEmpty());
    EXPECT_TRUE(desktop.messages.isEmpty());
}

// Records whether the check box was enabled at each pause.
class PauseRecorder : public FakeDesktop {
public:
    // Notes each pause with whether the box was enabled at that moment. With no box set, it
    // records false.
    void pause(int milliseconds) override {
        pauses.emplace_back(milliseconds, box && box->isEnabled());
        FakeDesktop::pause(milliseconds);
    }
    QCheckBox* box = nullptr;
    std::vector<std::pair<int, bool>> pauses;
};

// Expects two 300 ms pauses: the box is disabled during the first and enabled again before the
// second. Afterwards the box is enabled and its check mark is unchanged.
TEST_F(ShellShortcuts, TheCheckBoxPausesTwiceAndIsDisabledOnlyDuringTheFirstHalf) {
    PauseRecorder recorder;
    recorder.realPauses = false;
    TForm1 window(recorder);
    recorder.box = window.CheckBox1;
    window.CheckBox1->setEnabled(true);
    window.CheckBox1->setChecked(true);
    window.CheckBox1Click();
    EXPECT_EQ(recorder.pauses, (std::vector<std::pair<int, bool>>{{300, false}, {300, true}}));
    EXPECT_TRUE(window.CheckBox1->isEnabled());
    EXPECT_TRUE(window.CheckBox1->isChecked()) << "the handler leaves the check mark alone";
}

} // namespace
