#pragma once

#include "store/ReadingsHistory.h"

#include <QTemporaryDir>
#include <memory>

// The history's queries over one SQLite connection of its own, opened read-only (or on a copy).
namespace tivrel {

class ReadingsHistorySql : public ReadingsHistory {
public:
    // Opens `path` (the store itself, or the copy held in `copyFolder`); null with `error` set
    // when it is no readings store.
    static std::unique_ptr<ReadingsHistorySql>
    open(const QString& path, std::unique_ptr<QTemporaryDir> copyFolder, QString* error);
    ~ReadingsHistorySql() override;

    std::optional<TimeSpan> extent() override;
    QStringList devices() override;
    qint64 rowCount(TimeSpan span) override;
    std::vector<StoredReading> readings(TimeSpan span) override;
    std::vector<ColumnSummary> columns(TimeSpan span, int columnCount) override;
    std::vector<DayShare> co2Days(TimeSpan span) override;
    bool readsCopy() const override { return copyFolder_ != nullptr; }
    qint64 writeCount() override;

private:
    ReadingsHistorySql(QString connectionName, std::unique_ptr<QTemporaryDir> copyFolder);

    QString connectionName_;
    std::unique_ptr<QTemporaryDir> copyFolder_; // removed after the connection is closed
};

} // namespace tivrel
