// The pH history window from the main window: Ctrl+H anywhere in it, or a click on the measured
// pH (Label7) while it shows. Both open the same window, made at the first time and raised
// after.
#include "app/HistoryLink.h"
#include "app/TivrelMainForm.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QShortcut>
#include <functional>
#include <utility>

namespace {

// A click on the measured pH. A filter, so that Label7 stays the label the reading area lays
// out and names as ever.
class PhLabelClick : public QObject {
public:
    PhLabelClick(QLabel* label, std::function<void()> clicked)
        : QObject(label), clicked_(std::move(clicked)) {
        label->installEventFilter(this);
        label->setCursor(Qt::PointingHandCursor);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            clicked_();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> clicked_;
};

} // namespace

void TForm1::createHistoryLink() {
    History = std::make_unique<tivrel::HistoryLink>(desktop_);
    auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_H), this);
    shortcut->setContext(Qt::WindowShortcut);
    connect(shortcut, &QShortcut::activated, this, &TForm1::OpenHistory);
    new PhLabelClick(Label7, [this] { OpenHistory(); });
    // Each reading the log's step hands the store reaches an open history window.
    connect(this, &TForm1::readingStored, this,
            [this](const tivrel::StoredReading& reading) { History->readingStored(reading); });
}

void TForm1::OpenHistory() {
    History->open(this);
}
