// Whether the device took a send or a factory reset, through the real window and the real
// simulator over a pseudo-terminal, its bytes paced as a USB adapter hands them over: a command
// taken goes unmentioned, one not taken is told once and marks the send button.
#include "app/RedEdge.h"
#include "serial/ComPort.h"
#include "tests/support/DeviceFrame.h"
#include "tests/support/Pty.h"
#include "tests/support/SimProcess.h"
#include "tests/support/window/CommandWindow.h"
#include "widgets/Switch.h"

#include <QImage>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

using tivrel::test::CommandWindow;
using tivrel::test::DeviceFrame;
using tivrel::test::kFactoryTexts;
using tivrel::test::Pty;
using tivrel::test::SimProcess;
using tivrel::test::SpinTexts;

namespace {

// Generous bounds for what takes a second or two; never a goal.
constexpr int kWaitMs = 10000;

const SpinTexts kSent{"6,35", "7,05", "0,15", "8", "55", "12"};
const SpinTexts kSecond{"5,50", "6,50", "0,40", "4", "80", "7"};
// Each setting of kSent against the factory settings the device starts with.
const QString kSentAgainstFactory = QString::fromUtf8(
    "podaje inne ustawienia niż wysłane: pH min.: urządzenie 6,90, wysłano 6,35; pH maks.: "
    "urządzenie 7,10, wysłano 7,05; próg alarmu: urządzenie 0,20, wysłano 0,15; KH: urządzenie "
    "0, wysłano 8; jasność: urządzenie 100, wysłano 55; kontrast: urządzenie 10, wysłano 12.");
const QString kNotTakenSummary = QString::fromUtf8("Tivrel-7 nie przyjął wysłanych ustawień");

class SettingsConfirmationWindow : public CommandWindow {
protected:
    // The simulator at a link in the test's folder, a frame every 150 ms.
    void startSim(std::vector<std::string> extra = {}) {
        link = folderPath() + "/tivrel7-link";
        control = folderPath() + "/tivrel7-control";
        std::vector<std::string> args{"--link", link, "--interval-ms", "150",
                                      "--seed", "7",  "--control",     control};
        args.insert(args.end(), extra.begin(), extra.end());
        sim = std::make_unique<SimProcess>(args);
        const auto line = sim->nextLine(std::chrono::milliseconds(kWaitMs));
        ASSERT_TRUE(line && line->ends_with(" linked at " + link)) << line.value_or("(none)");
        connectTo(link);
        ASSERT_TRUE(framesHandled(2)) << "no frames from the simulator";
    }
    void TearDown() override {
        form.reset();
        if (sim) {
            sim->signal(SIGTERM);
            sim->waitForExit(std::chrono::milliseconds(kWaitMs));
        }
    }

    // Waits until `count` more valid frames have been handled.
    bool framesHandled(long count) {
        const long target = form->Reception.validFramesHandled() + count;
        return waitFor([&] { return form->Reception.validFramesHandled() >= target; }, kWaitMs);
    }
    // The next line of the simulator's output that starts with `prefix`.
    std::optional<std::string> simSays(const std::string& prefix) {
        return sim->nextLineStartingWith(prefix, std::chrono::milliseconds(kWaitMs));
    }
    void send(const SpinTexts& texts) {
        typeAll(texts);
        click(form->SpeedButton3);
        ASSERT_TRUE(desktop.errors.isEmpty()) << desktop.errors.join(u'\n').toStdString();
    }
    void factoryReset() {
        desktop.okAnswer = true;
        click(form->SpeedButton6);
        ASSERT_TRUE(desktop.errors.isEmpty()) << desktop.errors.join(u'\n').toStdString();
    }
    // Until the frames have decided: confirmed, or told as not taken.
    bool decided() {
        return waitFor([&] { return !form->SettingsConfirmation1.awaiting() || notices() > 0; },
                       kWaitMs);
    }
    int notices(const QString& summary = QString()) const {
        int count = 0;
        for (const QString& notice : desktop.notifications)
            if (summary.isEmpty() || notice.startsWith(summary + u'|'))
                ++count;
        return count;
    }
    // The red edge as the user sees it: the send button's left edge in the window's picture.
    bool sendButtonMarked() {
        const QImage picture = form->grab().toImage();
        const QPoint corner = form->SpeedButton3->mapTo(form.get(), QPoint(0, 0));
        const QColor edge =
            picture.pixelColor(corner + QPoint(0, form->SpeedButton3->height() / 2));
        const bool red = edge.red() > 180 && edge.green() < 60 && edge.blue() < 60;
        EXPECT_EQ(red, form->SpeedButton3->graphicsEffect() != nullptr);
        return red;
    }
    void writeControl(const std::string& line) {
        const int fd = open(control.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        const std::string text = line + "\n";
        ASSERT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
        close(fd);
    }

    std::string link;
    std::string control;
    std::unique_ptr<SimProcess> sim;
};

TEST_F(SettingsConfirmationWindow, AnAppliedSendIsConfirmedWithoutANotice) {
    startSim();
    const QRect place = form->SpeedButton3->geometry();
    ASSERT_NO_FATAL_FAILURE(send(kSent));
    EXPECT_TRUE(simSays("applied").has_value());
    ASSERT_TRUE(decided());
    // Frames held back by the send's pauses report the settings before it; they do not count.
    ASSERT_TRUE(framesHandled(6));
    EXPECT_FALSE(form->SettingsConfirmation1.awaiting());
    EXPECT_EQ(notices(), 0) << desktop.notifications.join(u'\n').toStdString();
    EXPECT_FALSE(sendButtonMarked());
    EXPECT_EQ(form->SpeedButton3->geometry(), place);
}

TEST_F(SettingsConfirmationWindow, AnIgnoredSendIsToldOnceAndMarkedUntilASendIsTaken) {
    startSim({"--drop-commit", "1"});
    const QRect place = form->SpeedButton3->geometry();
    ASSERT_NO_FATAL_FAILURE(send(kSent));
    EXPECT_TRUE(simSays("commit lost").has_value());
    ASSERT_TRUE(decided());
    ASSERT_EQ(notices(), 1) << desktop.notifications.join(u'\n').toStdString();
    const QStringList notice = desktop.notifications.front().split(u'|');
    EXPECT_EQ(notice.front(), kNotTakenSummary);
    EXPECT_TRUE(notice.back().contains(kSentAgainstFactory)) << notice.back().toStdString();
    EXPECT_TRUE(notice.back().contains(QString::fromStdString(link)))
        << notice.back().toStdString();
    EXPECT_TRUE(sendButtonMarked());
    EXPECT_EQ(form->SpeedButton3->geometry(), place);

    // More frames with the old settings: no second notice; the mark stays.
    ASSERT_TRUE(framesHandled(5));
    EXPECT_EQ(notices(), 1) << desktop.notifications.join(u'\n').toStdString();
    EXPECT_TRUE(sendButtonMarked());

    // A fetch shows what the device holds; the mark is about the send, and stays.
    click(form->SpeedButton4);
    EXPECT_EQ(shownAll(), kFactoryTexts);
    EXPECT_TRUE(sendButtonMarked());

    ASSERT_NO_FATAL_FAILURE(send(kSecond));
    EXPECT_TRUE(simSays("applied").has_value());
    ASSERT_TRUE(waitFor([&] { return !form->SettingsConfirmation1.awaiting(); }, kWaitMs));
    EXPECT_FALSE(sendButtonMarked());
    ASSERT_TRUE(framesHandled(5));
    EXPECT_EQ(notices(), 1) << desktop.notifications.join(u'\n').toStdString();
    EXPECT_EQ(form->SpeedButton3->geometry(), place);
}

TEST_F(SettingsConfirmationWindow, AFactoryResetIsConfirmedByTheFramesThatFollow) {
    startSim();
    ASSERT_NO_FATAL_FAILURE(send(kSent));
    ASSERT_TRUE(decided());
    ASSERT_NO_FATAL_FAILURE(factoryReset());
    EXPECT_TRUE(simSays("factory reset").has_value());
    ASSERT_TRUE(decided());
    ASSERT_TRUE(framesHandled(6));
    EXPECT_FALSE(form->SettingsConfirmation1.awaiting());
    EXPECT_EQ(notices(), 0) << desktop.notifications.join(u'\n').toStdString();
    EXPECT_FALSE(sendButtonMarked());
}

TEST_F(SettingsConfirmationWindow, AFactoryResetTakenClearsTheMarkOfAnIgnoredSend) {
    startSim({"--drop-commit", "1"});
    ASSERT_NO_FATAL_FAILURE(send(kSent));
    ASSERT_TRUE(decided());
    ASSERT_EQ(notices(kNotTakenSummary), 1);
    ASSERT_TRUE(sendButtonMarked());
    ASSERT_NO_FATAL_FAILURE(factoryReset());
    ASSERT_TRUE(waitFor([&] { return !form->SettingsConfirmation1.awaiting(); }, kWaitMs));
    EXPECT_FALSE(sendButtonMarked());
    EXPECT_EQ(notices(), 1) << desktop.notifications.join(u'\n').toStdString();
}

// Frames that wait in the port's queue while a send pauses were made before the device could
// take it: only frames after its last write judge it. A pseudo-terminal as the device, so that
// the test writes them exactly then.
struct HeldBackCase {
    const char* name;
    int oldFramesAfter; // frames still reporting the old settings after the send's last write
    int notices;
};
void PrintTo(const HeldBackCase& c, std::ostream* out) {
    *out << c.name;
}

class FramesHeldBackBySend : public CommandWindow,
                             public ::testing::WithParamInterface<HeldBackCase> {};

TEST_P(FramesHeldBackBySend, DoNotJudgeIt) {
    Pty device;
    connectTo(device.slavePath());
    const DeviceFrame oldSettings;
    const DeviceFrame sent{.phMinimum = "6,35",
                           .phMaximum = "7,05",
                           .kh = "8",
                           .alarmMargin = "15",
                           .brightness = "55",
                           .contrast = "12"};
    const auto deliver = [&](const DeviceFrame& frame, int count) {
        for (int i = 0; i < count; ++i) {
            const long before = form->Reception.validFramesHandled();
            device.write(frame.wire());
            ASSERT_TRUE(
                waitFor([&] { return form->Reception.validFramesHandled() > before; }, kWaitMs));
        }
    };
    // The first frame after connecting may be glued to the empty line the buffer starts with.
    device.write(oldSettings.wire());
    ASSERT_NO_FATAL_FAILURE(deliver(oldSettings, 1));

    desktop.onPause = [&](int milliseconds) {
        if (milliseconds == 500)
            for (int i = 0; i < 3; ++i)
                device.write(oldSettings.wire());
    };
    const long before = form->Reception.validFramesHandled();
    typeAll(kSent);
    click(form->SpeedButton3);
    desktop.onPause = nullptr;
    ASSERT_TRUE(desktop.errors.isEmpty()) << desktop.errors.join(u'\n').toStdString();
    ASSERT_TRUE(
        waitFor([&] { return form->Reception.validFramesHandled() >= before + 3; }, kWaitMs));
    EXPECT_TRUE(form->SettingsConfirmation1.awaiting());

    ASSERT_NO_FATAL_FAILURE(deliver(oldSettings, GetParam().oldFramesAfter));
    ASSERT_NO_FATAL_FAILURE(deliver(sent, 1));
    EXPECT_FALSE(form->SettingsConfirmation1.awaiting());
    EXPECT_EQ(desktop.notifications.size(), GetParam().notices)
        << desktop.notifications.join(u'\n').toStdString();
    EXPECT_EQ(form->SpeedButton3->graphicsEffect() != nullptr, false);
}

INSTANTIATE_TEST_SUITE_P(Cases, FramesHeldBackBySend,
                         ::testing::Values(HeldBackCase{"ThenTheSentSettings", 0, 0},
                                           HeldBackCase{"ThenTwoOldFrames", 2, 0},
                                           HeldBackCase{"ThenThreeOldFrames", 3, 1}),
                         [](const auto& param) { return std::string(param.param.name); });

// The device vanishes right after the send's last write and is back a moment later (the
// simulator's hang-up, a new pseudo-terminal behind its link 0.1 s later). While it is away only
// the lost-device notice speaks; once back, its frames confirm the send, or report it once.
struct UnplugCase {
    const char* name;
    bool commitLost;
};
void PrintTo(const UnplugCase& c, std::ostream* out) {
    *out << c.name;
}

class UnpluggedAfterASend : public SettingsConfirmationWindow,
                            public ::testing::WithParamInterface<UnplugCase> {};

TEST_P(UnpluggedAfterASend, OnlyTheLostDeviceIsToldUntilTheFramesComeBack) {
    std::vector<std::string> extra{"--reopen-ms", "100"};
    if (GetParam().commitLost)
        extra.insert(extra.end(), {"--drop-commit", "1"});
    startSim(extra);
    const QString lost = QString::fromUtf8("Utracono połączenie z Tivrel-7");
    const QString back = QString::fromUtf8("Ponownie połączono z Tivrel-7");

    ASSERT_NO_FATAL_FAILURE(send(kSent));
    EXPECT_TRUE(simSays(GetParam().commitLost ? "commit lost" : "applied").has_value());
    ASSERT_NO_FATAL_FAILURE(writeControl("hangup"));
    ASSERT_TRUE(waitFor([&] { return !form->RxSwitch1->isOn(); }, kWaitMs))
        << "the hang-up was not shown";
    EXPECT_EQ(desktop.notifications.size(), 1) << desktop.notifications.join(u'\n').toStdString();
    EXPECT_EQ(notices(lost), 1);

    ASSERT_TRUE(
        waitFor([&] { return form->RxSwitch1->isOn() && form->ComPort->isOpen(); }, kWaitMs))
        << "the window did not follow the device back";
    ASSERT_TRUE(framesHandled(8)) << "no frames after the return";
    EXPECT_EQ(notices(lost), 1);
    EXPECT_EQ(notices(back), 1);
    EXPECT_EQ(notices(kNotTakenSummary), GetParam().commitLost ? 1 : 0)
        << desktop.notifications.join(u'\n').toStdString();
    EXPECT_EQ(desktop.notifications.size(), GetParam().commitLost ? 3 : 2);
    EXPECT_EQ(sendButtonMarked(), GetParam().commitLost);
    EXPECT_TRUE(desktop.errors.isEmpty()) << desktop.errors.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Cases, UnpluggedAfterASend,
                         ::testing::Values(UnplugCase{"SendTaken", false},
                                           UnplugCase{"CommitLost", true}),
                         [](const auto& param) { return std::string(param.param.name); });

} // namespace
