/*
 * Gives each test a temporary working folder for the window's state file, a desktop of the chosen
 * type and the window under test, with helpers that write and read that file as raw bytes. The
 * constructor makes the temporary folder the current one, and the destructor destroys the window
 * before restoring the previous folder. create must come before closeWindow, which dereferences
 * form.
 */
#pragma once

#include "app/TivrelMainForm.h"
#include "core/TextFile.h"
#include "tests/app/FakeDesktop.h"
#include "tests/support/WaitFor.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace tivrel::test {

// Runs each test in a fresh working folder, where the window reads and writes tivrel7.ini, with
// a window whose desktop the test answers.
template <typename DesktopType> class BasicWindowFixture : public ::testing::Test {
protected:
    BasicWindowFixture() : previous_(QDir::currentPath()) { QDir::setCurrent(folder_.path()); }
    ~BasicWindowFixture() override {
        form.reset();
        QDir::setCurrent(previous_);
    }

    std::string statePath() const { return folder_.filePath("tivrel7.ini").toStdString(); }
    std::string folderPath() const { return folder_.path().toStdString(); }
    QString pathIn(const QString& name) const { return folder_.filePath(name); }

    void writeState(const std::string& bytes) {
        QFile file(QString::fromStdString(statePath()));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    }
    // "<missing>" stands for a file that cannot be opened, and tests compare against it to see
    // that nothing was written yet.
    std::string readState() const {
        QFile file(QString::fromStdString(statePath()));
        if (!file.open(QIODevice::ReadOnly))
            return "<missing>";
        return file.readAll().toStdString();
    }

    // A second create replaces the window, and the earlier one is destroyed only after the new one
    // is built; tests call form.reset() first when the old one must be gone.
    TForm1& create() {
        form = std::make_unique<TForm1>(desktop);
        return *form;
    }
    void closeWindow() { form->close(); }

    template <typename Condition> static bool waitFor(Condition condition, int ms = 2000) {
        return test::waitFor(condition, ms);
    }

    // Declared before form, so the desktop outlives the window built from it.
    DesktopType desktop;
    std::unique_ptr<TForm1> form;

private:
    QTemporaryDir folder_;
    QString previous_;
};

using WindowFixture = BasicWindowFixture<FakeDesktop>;

} // namespace tivrel::test
