// A GoogleTest main for tests that need a QApplication (widgets under the offscreen platform).
#include <QApplication>
#include <cstdlib>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    // The same locale on every machine: date formats and number texts must not depend on it,
    // and the tests prove that under one known locale.
    setenv("LC_ALL", "C.UTF-8", 1);
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
