// A process killed while it writes the store: the file opens again, whole, with every reading
// that was in it before the one being written.
#include "tests/store/StoreFileReader.h"
#include "tests/support/TempFolder.h"

#include <QProcess>
#include <gtest/gtest.h>
#include <signal.h>

namespace {

using tivrel::test::StoreFileReader;
using tivrel::test::TempFolder;

// The last "stored N" the writer printed before `atLeast`, or 0 when it never got there.
qint64 waitForStored(QProcess& writer, qint64 atLeast) {
    qint64 last = 0;
    while (last < atLeast) {
        if (!writer.canReadLine() && !writer.waitForReadyRead(30000))
            return last;
        while (writer.canReadLine()) {
            const QByteArray line = writer.readLine().trimmed();
            if (line.startsWith("stored "))
                last = line.mid(7).toLongLong();
        }
    }
    return last;
}

TEST(StoreCrash, AKilledWriterLosesAtMostTheReadingInFlight) {
    TempFolder folder;
    const QString path = QString::fromStdString(folder.path("tivrel7-readings.sqlite"));
    // Several kills at different moments of the write; each run adds to the same file.
    qint64 expectedAtLeast = 0;
    for (qint64 target : {60, 150, 250}) {
        SCOPED_TRACE(target);
        QProcess writer;
        writer.start(QStringLiteral(TIVREL_STORE_WRITER), {path});
        ASSERT_TRUE(writer.waitForStarted());
        const qint64 printed = waitForStored(writer, target);
        ASSERT_GE(printed, target) << writer.readAllStandardError().toStdString();
        ::kill(static_cast<pid_t>(writer.processId()), SIGKILL);
        ASSERT_TRUE(writer.waitForFinished(30000));
        ASSERT_EQ(writer.exitStatus(), QProcess::CrashExit);
        // Lines printed after the last one read are readings in the file too.
        const qint64 confirmed = std::max(printed, waitForStored(writer, printed + 1'000'000));

        StoreFileReader file(path);
        EXPECT_EQ(file.value(QStringLiteral("PRAGMA integrity_check")), "ok");
        const qint64 inThisRun =
            file.value(QStringLiteral("SELECT count(*) FROM readings")).toLongLong() -
            expectedAtLeast;
        EXPECT_GE(inThisRun, confirmed) << "a reading reported stored is gone";
        EXPECT_LE(inThisRun, confirmed + 1) << "more than the one in flight went in";
        // Each run counts from 1 again: the rows of this run are 1..n, in order, none twice.
        const std::vector<qint64> times = file.times();
        for (qint64 i = 0; i < inThisRun; ++i)
            ASSERT_EQ(times[static_cast<std::size_t>(expectedAtLeast + i)], i + 1);
        expectedAtLeast += inThisRun;
    }
}

} // namespace
