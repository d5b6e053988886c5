// The history window from the real main window, connected to a pseudo-terminal that delivers
// frames at the line's pace: Ctrl+H and a click on the measured pH open it (once; again raises
// it), each valid frame adds a live point, and until it is opened neither Qt Charts nor the
// plugin is loaded. This program does not link Qt Charts: what /proc/self/maps shows is the
// window's doing.
#include "app/HistoryLink.h"

#include "tests/support/DeviceFrame.h"
#include "tests/support/window/ConnectedWindow.h"

#include <QApplication>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <fstream>
#include <sstream>

namespace tivrel::test {
namespace {

constexpr const char* kCaption = "Historia pH - Tivrel-7";

bool mapped(const std::string& name) {
    std::ifstream maps("/proc/self/maps");
    std::ostringstream text;
    text << maps.rdbuf();
    return text.str().find(name) != std::string::npos;
}

QWidgetList historyWindows() {
    QWidgetList found;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->windowTitle() == QString::fromUtf8(kCaption))
            found << widget;
    return found;
}

class HistoryFromWindow : public ConnectedWindow {
protected:
    void SetUp() override {
        ConnectedWindow::SetUp();
        if (HasFatalFailure())
            return;
        form->History->setPluginFolders({QStringLiteral(TIVREL_HISTORY_PLUGIN_DIR)});
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
    void pressCtrlH() { QTest::keyClick(form.get(), Qt::Key_H, Qt::ControlModifier); }
    void deliverOnItsLine(const DeviceFrame& frame) {
        deliverOnTheLine(frame.wire(), {Delivery::Kind::Random, 1, 16, "random 1-16"});
    }
};

TEST_F(HistoryFromWindow, CtrlHLoadsChartsAndThePluginOnlyThenAndOpensOneWindow) {
    passStartUpLine();
    EXPECT_FALSE(mapped("libQt6Charts"));
    EXPECT_FALSE(mapped("tivrel7-history"));
    EXPECT_TRUE(historyWindows().isEmpty());

    pressCtrlH();
    ASSERT_EQ(historyWindows().size(), 1);
    QWidget* history = historyWindows().front();
    EXPECT_TRUE(history->isVisible());
    EXPECT_TRUE(form->History->pluginLoaded());
    EXPECT_TRUE(mapped("libQt6Charts"));
    EXPECT_TRUE(mapped("tivrel7-history"));

    // Closed and asked for again: the same window comes back.
    history->close();
    EXPECT_EQ(form->History->shownWindow(), nullptr);
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    pressCtrlH();
    ASSERT_EQ(historyWindows().size(), 1);
    EXPECT_EQ(historyWindows().front(), history);
    EXPECT_TRUE(history->isVisible());
}

TEST_F(HistoryFromWindow, AClickOnTheMeasuredPhOpensItAndFramesAddLivePoints) {
    passStartUpLine();
    ASSERT_TRUE(form->Label7->isVisible());
    const QRect before = form->Label7->geometry();
    QTest::mouseClick(form->Label7, Qt::LeftButton);
    ASSERT_EQ(historyWindows().size(), 1);
    QWidget* history = historyWindows().front();
    EXPECT_TRUE(history->isVisible());
    EXPECT_EQ(form->Label7->geometry(), before); // the reading area as it was

    const int points = history->property("livePoints").toInt();
    for (int i = 0; i < 3; ++i) {
        deliverOnItsLine(DeviceFrame{});
        ASSERT_FALSE(HasFatalFailure());
    }
    EXPECT_EQ(history->property("livePoints").toInt(), points + 3);

    // Closed, it takes no more: the frame step only looks whether it is open.
    history->close();
    deliverOnItsLine(DeviceFrame{});
    EXPECT_EQ(history->property("livePoints").toInt(), points + 3);
}

TEST_F(HistoryFromWindow, AMissingPluginIsToldAndTheWindowWorksOn) {
    QTemporaryDir empty;
    form->History->setPluginFolders({empty.path()});
    pressCtrlH();
    EXPECT_TRUE(historyWindows().isEmpty());
    ASSERT_EQ(desktop.errors.size(), 1);
    EXPECT_TRUE(desktop.errors.front().contains(QStringLiteral("tivrel7-history")))
        << desktop.errors.front().toStdString();
    expectedErrors = desktop.errors;
    EXPECT_FALSE(form->History->pluginLoaded());
    passStartUpLine(); // frames are handled as ever
}

} // namespace
} // namespace tivrel::test
