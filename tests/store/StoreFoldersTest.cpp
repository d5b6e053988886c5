// The store in folders that fail for real: a read-only and a full file system of the test's
// own. The readings wait, the user is told once, and all of them go in, in order, once the
// folder works again.
#include "core/TextFile.h"
#include "store/ReadingsStore.h"
#include "store/StoreNotices.h"
#include "tests/store/StoreFileReader.h"
#include "tests/store/StoreTestReadings.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/SmallTmpfs.h"
#include "tests/support/TempFolder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using tivrel::ReadingsStore;
using tivrel::StoreCondition;
using tivrel::test::readingAt;
using tivrel::test::SmallTmpfs;
using tivrel::test::StoreFileReader;
using tivrel::test::TempFolder;

// The store and what its user was told, step by step.
class StoreInAFolder : public ::testing::Test {
protected:
    void SetUp() override {
        if (!disk_.mounted())
            GTEST_SKIP() << "cannot mount a tmpfs here: " << disk_.why();
    }

    QString path() const { return QString::fromStdString(disk_.path() + "/readings.sqlite"); }
    StoreCondition add(qint64 utc) {
        if (!store_)
            store_ = std::make_unique<ReadingsStore>(path());
        return tell(store_->add(readingAt(utc)));
    }
    // The retry timer's step.
    StoreCondition retry() { return tell(store_->writePending()); }
    StoreCondition tell(const StoreCondition& condition) {
        for (const tivrel::Notice& notice : notices_.after(condition))
            told << notice.summary;
        return condition;
    }
    // The file written by an earlier run, the file system left to the test.
    void earlierRunWrote(qint64 from, qint64 to) {
        for (qint64 utc = from; utc <= to; ++utc)
            ASSERT_EQ(add(utc).failure, "");
        store_.reset();
    }
    std::vector<qint64> stored() const { return StoreFileReader(path()).times(); }
    // The store's file and what SQLite keeps beside it.
    std::uintmax_t bytesOfTheStore() const {
        std::uintmax_t bytes = 0;
        for (const auto& entry : std::filesystem::directory_iterator(disk_.path()))
            if (entry.path().filename().string().starts_with("readings.sqlite"))
                bytes += entry.file_size();
        return bytes;
    }

    TempFolder folder_;
    SmallTmpfs disk_{folder_.path("disk"), "4m"};
    std::unique_ptr<ReadingsStore> store_;
    tivrel::StoreNotices notices_;
    QStringList told;
};

const QString kFailing = QString::fromUtf8("Baza pomiarów nie jest zapisywana");
const QString kWrittenAgain = QString::fromUtf8("Baza pomiarów znów jest zapisywana");

TEST_F(StoreInAFolder, ReadOnlyBeforeTheFirstReadingKeepsThemAllUntilItCanBeWritten) {
    ASSERT_TRUE(disk_.remount(true));
    const StoreCondition first = add(1);
    EXPECT_NE(first.failure, "");
    EXPECT_EQ(first.where, path());
    EXPECT_EQ(add(2).waiting, 2u);
    EXPECT_EQ(retry().waiting, 2u);
    EXPECT_EQ(told, QStringList{kFailing});

    ASSERT_TRUE(disk_.remount(false));
    EXPECT_EQ(add(3).failure, "");
    EXPECT_EQ(store_->waiting(), 0u);
    store_.reset();
    EXPECT_EQ(stored(), (std::vector<qint64>{1, 2, 3}));
    EXPECT_EQ(told, (QStringList{kFailing, kWrittenAgain}));
}

TEST_F(StoreInAFolder, ReadOnlyUnderAnEarlierRunsStoreKeepsItAsItWas) {
    earlierRunWrote(1, 2);
    ASSERT_TRUE(disk_.remount(true));
    EXPECT_NE(add(3).failure, "");
    EXPECT_EQ(add(4).waiting, 2u);

    ASSERT_TRUE(disk_.remount(false));
    EXPECT_EQ(retry().failure, "");
    store_.reset();
    EXPECT_EQ(stored(), (std::vector<qint64>{1, 2, 3, 4}));
    EXPECT_EQ(told, (QStringList{kFailing, kWrittenAgain}));
}

// The store leaves the last of a disk to the CSV log: it stops writing while less than that is
// free, takes nothing of it meanwhile, and writes everything once there is room again.
TEST_F(StoreInAFolder, FullKeepsTheReadingsTakesNoRoomAndWritesThemInOrderOnceThereIsSome) {
    earlierRunWrote(1, 3);
    const std::uintmax_t storeBytes = bytesOfTheStore();
    // What the log would write meanwhile: all but a little less than the store leaves free.
    std::vector<std::string> lines(20, std::string(1000, 'x'));
    const std::string log = folder_.path("disk/log.csv");
    const std::uintmax_t freeNow = std::filesystem::space(disk_.path()).available;
    ASSERT_GT(freeNow, 100'000u);
    ASSERT_TRUE(tivrel::createNewTextFile(log, {std::string(freeNow - 200'000, 'x')}));
    for (qint64 utc = 4; utc <= 1200; ++utc)
        add(utc);
    EXPECT_EQ(store_->waiting(), 1197u);
    EXPECT_EQ(bytesOfTheStore(), storeBytes) << "the store took room meanwhile";
    ASSERT_NO_THROW(tivrel::appendTextLines(log, lines)) << "the log has its room";
    EXPECT_EQ(told, QStringList{kFailing});

    ASSERT_EQ(::unlink(log.c_str()), 0);
    EXPECT_EQ(add(1201).failure, "");
    store_.reset();
    std::vector<qint64> all;
    for (qint64 utc = 1; utc <= 1201; ++utc)
        all.push_back(utc);
    EXPECT_EQ(stored(), all);
    EXPECT_EQ(StoreFileReader(path()).value(QStringLiteral("PRAGMA integrity_check")), "ok");
    EXPECT_EQ(told, (QStringList{kFailing, kWrittenAgain}));
}

} // namespace
