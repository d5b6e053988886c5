// The real message boxes show every text as plain text: a file or frame text that looks like
// markup is shown as it is, never as a heading.
#include "app/Desktop.h"
#include "tests/support/window/WindowFixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <functional>

namespace {

struct SeenBox {
    bool seen = false;
    Qt::TextFormat format = Qt::AutoText;
    QString text;
};

// Watches for the next message box, remembers how it shows its text and presses its OK.
void answerNextBox(SeenBox& seen) {
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, &seen] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            if (!box || !box->isVisible())
                continue;
            seen = {true, box->textFormat(), box->text()};
            timer->stop();
            timer->deleteLater();
            box->button(QMessageBox::Ok)->click();
            return;
        }
    });
    timer->start();
}

const QString kMarkup = QStringLiteral("<h1>Tivrel</h1><b>7,05</b>");

TEST(MessageBoxText, EveryBoxShowsItsTextAsPlainText) {
    tivrel::Desktop desktop;
    const struct {
        const char* box;
        std::function<void()> show;
        QString shown;
    } cases[] = {
        {"message", [&] { desktop.showMessage(QStringLiteral("Tivrel-7"), kMarkup, nullptr); },
         kMarkup},
        {"error", [&] { desktop.showError(kMarkup, nullptr); }, kMarkup + u'.'},
        {"question", [&] { EXPECT_TRUE(desktop.askOkCancel(QStringLiteral("Tivrel-7"), kMarkup)); },
         kMarkup},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.box);
        SeenBox seen;
        answerNextBox(seen);
        c.show();
        ASSERT_TRUE(seen.seen);
        EXPECT_EQ(seen.format, Qt::PlainText);
        EXPECT_EQ(seen.text, c.shown);
    }
}

using RealDesktopWindow = tivrel::test::BasicWindowFixture<tivrel::Desktop>;

TEST_F(RealDesktopWindow, MarkupInTheStateFileIsShownAsText) {
    writeState("COM1\r\n<h1>7</h1>\r\n1\r\n1\r\n1\r\n");
    SeenBox seen;
    answerNextBox(seen);
    create();
    ASSERT_TRUE(seen.seen);
    EXPECT_EQ(seen.format, Qt::PlainText);
    EXPECT_EQ(seen.text, QStringLiteral("'<h1>7</h1>' is not a valid integer value."));
}

} // namespace
