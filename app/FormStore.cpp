// The readings store in the main window: each row the CSV log gets also goes, with the exact
// moment its frame was handled, into tivrel7-readings.sqlite in the working folder. A store that
// cannot be written is told once and its readings wait; it never touches the log or the frame.
#include "app/Desktop.h"
#include "app/TivrelMainForm.h"
#include "core/AppError.h"
#include "core/TextFile.h"
#include "mqtt/DeviceId.h"
#include "store/FrameReading.h"
#include "store/ReadingsStore.h"
#include "store/StoreNotices.h"

#include <QFile>
#include <QLineEdit>
#include <QTimer>
#include <cstdio>

namespace {

// Readings that wait are tried again this often besides with every new reading, as the log's
// rows are.
constexpr int kStoreRetryMs = 5000;

// The store beside the CSV logs; a working folder that cannot be read leaves the name to be
// found where the program stands.
QString storePath(tivrel::Desktop& desktop) {
    try {
        const std::string folder = desktop.logFileSystem().currentFolder();
        return QFile::decodeName(
            QByteArray::fromStdString(tivrel::joinPath(folder, tivrel::kReadingsStoreFileName)));
    } catch (const tivrel::AppError&) {
        return QString::fromLatin1(tivrel::kReadingsStoreFileName);
    }
}

} // namespace

void TForm1::StoreReading() {
    if (!Store)
        Store = std::make_unique<tivrel::ReadingsStore>(storePath(desktop_));
    const QString device =
        QString::fromStdString(tivrel::mqttDeviceId(Edit1->text(), ConnectedDeviceIdentity));
    tivrel::StoredReading reading = tivrel::frameReading(LastFrame, desktop_.now(), device);
    reading.source = tivrel::logFileNameOnly(LogFileName);
    TellStoreCondition(Store->add(reading));
    emit readingStored(reading);
}

void TForm1::StoreRetryTimerTimer() {
    if (Store)
        TellStoreCondition(Store->writePending());
}

void TForm1::TellStoreCondition(const tivrel::StoreCondition& condition) {
    for (const tivrel::Notice& notice : storeNotices_.after(condition))
        notify(notice);
    if (!StoreRetryTimer) {
        StoreRetryTimer = new QTimer(this);
        StoreRetryTimer->setSingleShot(true);
        connect(StoreRetryTimer, &QTimer::timeout, this, &TForm1::StoreRetryTimerTimer);
    }
    if (condition.waiting == 0)
        StoreRetryTimer->stop();
    else if (!StoreRetryTimer->isActive())
        StoreRetryTimer->start(kStoreRetryMs);
}

void TForm1::FinishStore() {
    if (StoreRetryTimer)
        StoreRetryTimer->stop();
    if (!Store || Store->waiting() == 0)
        return;
    // One more try; what still cannot go in is in the CSV log, and the count is told.
    const tivrel::StoreCondition condition = Store->writePending();
    if (condition.waiting > 0)
        std::fprintf(stderr, "tivrel7: %s\n",
                     tivrel::readingsLostText(condition.waiting, condition.where, condition.failure)
                         .toLocal8Bit()
                         .constData());
}
