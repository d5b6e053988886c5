// tivrel7-store-writer PATH: adds readings to the store at PATH without end, one at a time, and
// prints "stored N" once the N-th is in the file, so that a test can kill it mid-write.
#include "store/ReadingsStore.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fputs("usage: tivrel7-store-writer PATH\n", stderr);
        return 2;
    }
    tivrel::ReadingsStore store(QString::fromLocal8Bit(argv[1]));
    for (qint64 n = 1;; ++n) {
        tivrel::StoredReading reading;
        reading.utcSeconds = n;
        reading.device = QStringLiteral("ttyUSB0");
        reading.ph = 7.0;
        const tivrel::StoreCondition condition = store.add(reading);
        if (!condition.failure.empty()) {
            std::fprintf(stderr, "failed: %s\n", condition.failure.c_str());
            return 1;
        }
        std::printf("stored %lld\n", static_cast<long long>(n));
        std::fflush(stdout);
    }
}
