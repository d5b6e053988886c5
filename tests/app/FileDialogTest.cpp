// The settings-file dialogs as Qt shows them: the real QFileDialog under the offscreen
// platform, on a folder of real files, with the home folder of the test's own.
#include "app/Desktop.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/WaitFor.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileDialog>
#include <QListView>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <set>

namespace {

using Names = std::set<QString>;

struct DialogCase {
    const char* name;
    bool saves;
    const char* filter;        // as the settings handlers give it
    QStringList shown;         // the filter descriptions the dialog shows
    std::vector<Names> listed; // the files listed under each of them
};

void PrintTo(const DialogCase& c, std::ostream* out) {
    *out << c.name;
}

// What one dialog showed while it was open.
struct Seen {
    QStringList shown;
    std::vector<Names> listed;
};

Names listedFiles(const QFileDialog& dialog) {
    const auto* view = dialog.findChild<QListView*>(QStringLiteral("listView"));
    Names names;
    if (!view || !view->model())
        return names;
    const QModelIndex root = view->rootIndex();
    for (int row = 0; row < view->model()->rowCount(root); ++row)
        names.insert(view->model()->index(row, 0, root).data().toString());
    return names;
}

class FileDialog : public ::testing::TestWithParam<DialogCase> {
protected:
    FileDialog() {
        // The dialog's history must go nowhere; a home of the test's own shows where it went.
        for (const char* variable : {"HOME", "XDG_CONFIG_HOME"})
            saved_.push_back({variable, qgetenv(variable)});
        qputenv("HOME", home_.path().toLocal8Bit());
        qputenv("XDG_CONFIG_HOME",
                QDir(home_.path()).filePath(QStringLiteral(".config")).toLocal8Bit());
        for (const char* name : {"moje_nastawy.tvr", "stare.lrd", "notatki.txt", "bez_kropki"}) {
            QFile file(QDir(folder_.path()).filePath(QString::fromLatin1(name)));
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        }
    }
    ~FileDialog() override {
        for (const auto& [variable, value] : saved_)
            qputenv(variable, value);
    }

    // Opens the dialog through the desktop, looks at it under each of its filters, then
    // cancels it.
    std::optional<QString> run(const DialogCase& c, Seen& seen) {
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            const auto* combo = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
            ASSERT_NE(combo, nullptr);
            for (int i = 0; i < combo->count(); ++i)
                seen.shown << combo->itemText(i);
            for (const QString& filter : dialog->nameFilters()) {
                dialog->selectNameFilter(filter);
                const Names expected =
                    seen.listed.size() < c.listed.size() ? c.listed[seen.listed.size()] : Names{};
                // The folder is read in the background: wait until it shows what it should.
                tivrel::test::waitFor([&] { return listedFiles(*dialog) == expected; }, 10000);
                seen.listed.push_back(listedFiles(*dialog));
            }
            dialog->reject();
        });
        const tivrel::FileDialogRequest request{folder_.path(), QStringLiteral("moje_nastawy"),
                                                QStringLiteral("tvr"), QString::fromUtf8(c.filter)};
        tivrel::Desktop desktop;
        return c.saves ? desktop.chooseSaveFile(request, nullptr)
                       : desktop.chooseOpenFile(request, nullptr);
    }

    QStringList filesUnderHome() const {
        QStringList files;
        QDirIterator it(home_.path(), QDir::Files | QDir::Hidden | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
        return files;
    }

private:
    QTemporaryDir home_;
    QTemporaryDir folder_;
    std::vector<std::pair<const char*, QByteArray>> saved_;
};

TEST_P(FileDialog, ShowsEachDescriptionAsGivenListsItsFilesAndKeepsNoHistory) {
    const DialogCase& c = GetParam();
    Seen seen;
    EXPECT_EQ(run(c, seen), std::nullopt) << "cancelled";
    EXPECT_EQ(seen.shown, c.shown);
    EXPECT_EQ(seen.listed, c.listed);
    EXPECT_EQ(filesUnderHome(), QStringList{}) << "the dialog wrote into the home folder";
}

const Names kSettingsFiles{QStringLiteral("moje_nastawy.tvr")};
const Names kEveryFile{QStringLiteral("moje_nastawy.tvr"), QStringLiteral("stare.lrd"),
                       QStringLiteral("notatki.txt"), QStringLiteral("bez_kropki")};

INSTANTIATE_TEST_SUITE_P(
    Dialogs, FileDialog,
    ::testing::Values(DialogCase{"Save",
                                 true,
                                 "Pliki ustawień Lurda2 (*.lrd)|*.tvr",
                                 {QString::fromUtf8("Pliki ustawień Lurda2 (*.lrd)")},
                                 {kSettingsFiles}},
                      DialogCase{"Open",
                                 false,
                                 "Pliki ustawień Lurda2 (*.lrd)|*.tvr|All files (*.*)|*.*",
                                 {QString::fromUtf8("Pliki ustawień Lurda2 (*.lrd)"),
                                  QStringLiteral("All files (*.*)")},
                                 {kSettingsFiles, kEveryFile}}),
    [](const auto& param) { return std::string(param.param.name); });

} // namespace
