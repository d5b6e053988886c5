#pragma once

#include "core/AppError.h"
#include "core/DateText.h"
#include "core/log/LogFiles.h"
#include "tests/support/DeviceFrame.h"
#include "tests/support/window/WindowFixture.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <map>

namespace tivrel::test {

// The log's valid frame; its row reads ";7,05;6,90;7,10;15,5;7;20;on;off" after the time.
inline Frame testFrame(const char* ppm = "15,5", const char* o2 = "1", const char* co2 = "0") {
    return DeviceFrame{.ppm = ppm, .kh = "7", .o2 = o2, .co2 = co2}.lines();
}

// A window in a fresh working folder with fixed date and time formats and a clock the test
// sets. Frames reach the window's receive steps as the device writes them, so a valid frame
// is shown (which turns the pH comma into a point), its settings copied, logged, and its clock
// minute remembered, unless a step failed.
class LogWindowFixture : public WindowFixture {
protected:
    LogWindowFixture() {
        desktop.formats = {"%Y-%m-%d", "%H:%M:%S"};
        desktop.realPauses = false;
    }
    // A replaced file system is the test's own and goes before the window closes.
    ~LogWindowFixture() override { desktop.logFiles = nullptr; }

    // Sets the clock and lets the window's clock tick at that moment.
    void at(const char* moment) {
        desktop.clock = QDateTime::fromString(QString::fromLatin1(moment), "yyyy-MM-dd hh:mm:ss");
        ASSERT_TRUE(desktop.clock->isValid()) << moment;
        form->Timer1Timer();
    }

    // The frame received at that moment; the failure's message, or "" when none.
    std::string frameAt(const char* moment, const Frame& lines = testFrame()) {
        at(moment);
        const long handledBefore = form->Reception.validFramesHandled();
        form->Reception.receive(onWire(lines));
        if (form->Reception.validFramesHandled() > handledBefore)
            return {};
        return form->Reception.lastFailure().empty() ? "frame not taken as valid"
                                                     : form->Reception.lastFailure();
    }

    void tick() { form->CheckBox1->setChecked(true); }
    void untick() { form->CheckBox1->setChecked(false); }

    void closeAt(const char* moment) {
        at(moment);
        form->close();
    }

    // Every file of the working folder but the window-state file and the readings store's, by
    // name, with its bytes.
    std::map<std::string, std::string> logFiles() const {
        std::map<std::string, std::string> files;
        const QDir folder(QString::fromStdString(folderPath()));
        for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden)) {
            if (name == QLatin1String("tivrel7.ini") ||
                name.startsWith(QLatin1String("tivrel7-readings.sqlite")))
                continue;
            QFile file(folder.filePath(name));
            if (file.open(QIODevice::ReadOnly))
                files[name.toStdString()] = file.readAll().toStdString();
        }
        return files;
    }

    void writeFile(const std::string& name, const std::string& bytes) const {
        QFile file(QString::fromStdString(folderPath() + "/" + name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    }
};

} // namespace tivrel::test
