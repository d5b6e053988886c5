/*
 * Loads the pH history window from a plugin the first time it is opened, and then forwards stored
 * readings and live pH values to it. The plugin is given file dialogs that go through the desktop.
 * open() tries each plugin folder in order and builds the view from the first factory it gets,
 * against the readings store in the current folder. Later calls only show and raise the window.
 * readingStored forwards whenever a view exists, but frameShown forwards only while the window is
 * visible.
 */
#include "app/HistoryLink.h"

#include "app/Desktop.h"
#include "history/HistoryPluginInterface.h"
#include "store/ReadingsStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QWidget>
#include <cstdio>

namespace tivrel {

// The history window's file dialogs are the desktop's, so that they look as the main window's
// and tests answer them alike.
class HistoryDialogs : public HistoryHost {
public:
    explicit HistoryDialogs(Desktop& desktop) : desktop_(desktop) {}

    std::optional<QString> chooseSaveFile(const HistoryFileRequest& request,
                                          QWidget* owner) override {
        return desktop_.chooseSaveFile(requestFor(request), owner);
    }
    std::optional<QString> chooseOpenFile(const HistoryFileRequest& request,
                                          QWidget* owner) override {
        return desktop_.chooseOpenFile(requestFor(request), owner);
    }
    DateTimeFormats logFormats() const override { return desktop_.dateTimeFormats(); }

private:
    // Copies the four request fields across one by one, in the order FileDialogRequest takes them.
    static FileDialogRequest requestFor(const HistoryFileRequest& request) {
        return {request.initialFolder, request.proposedName, request.defaultSuffix, request.filter};
    }

    Desktop& desktop_;
};

namespace {

// The display step turned line 0's decimal comma into a point.
std::optional<double> framePh(const Frame& frame) {
    bool ok = false;
    // A line such as "7,02" becomes "7.02" and gives 7.02; text that is not a number leaves ok
    // false, so no pH is passed on.
    const double ph = QString::fromLatin1(frame[0]).replace(u',', u'.').toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return ph;
}

} // namespace

HistoryLink::HistoryLink(Desktop& desktop)
    : desktop_(desktop), dialogs_(std::make_unique<HistoryDialogs>(desktop)) {
    const QString app = QCoreApplication::applicationDirPath();
    // The second folder is relative to the program's own folder, so it works wherever the package
    // is unpacked.
    pluginFolders_ = {app, app + QStringLiteral("/../lib/tivrel7/plugins")};
}

HistoryLink::~HistoryLink() {
    // The view is destroyed first in the body, so it goes before the loader that holds its code.
    view_.reset();
}

void HistoryLink::open(QWidget* owner) {
    if (!view_) {
        QString why;
        for (const QString& folder : pluginFolders_) {
            // One loader is reused: each folder points it at a new file name.
            loader_.setFileName(QDir(folder).filePath(QString::fromUtf8(kHistoryPluginName)));
            // A missing file records no reason and the search moves on to the next folder.
            if (!QFileInfo::exists(loader_.fileName()))
                continue;
            auto* factory = qobject_cast<HistoryWindowFactory*>(loader_.instance());
            if (!factory) {
                // A file that loads but gives no HistoryWindowFactory keeps the loader's error
                // text; a later folder may still succeed.
                why = loader_.errorString();
                continue;
            }
            // The store the log writes beside itself, in the working folder.
            const QString store =
                QDir::current().filePath(QString::fromUtf8(kReadingsStoreFileName));
            view_ = factory->createHistory(store, *dialogs_);
            break;
        }
        if (!view_) {
            // An empty reason means no folder had the file, so the message names the plugin and
            // every folder searched instead.
            if (why.isEmpty())
                why = QString::fromUtf8("brak wtyczki %1 (szukano w: %2)")
                          .arg(QString::fromUtf8(kHistoryPluginName),
                               pluginFolders_.join(QStringLiteral(", ")));
            desktop_.showError(QString::fromUtf8("Nie można otworzyć historii pH: %1").arg(why),
                               owner);
            return;
        }
    }
    QWidget* window = view_->window();
    // showNormal also brings back a minimised window.
    window->showNormal();
    window->raise();
    window->activateWindow();
}

QWidget* HistoryLink::shownWindow() const {
    if (!view_ || !view_->window()->isVisible())
        return nullptr;
    return view_->window();
}

void HistoryLink::readingStored(const StoredReading& reading) {
    if (view_)
        view_->readingStored(reading);
}

void HistoryLink::frameShown(const Frame& frame) {
    if (!view_ || !view_->window()->isVisible())
        return;
    // The reading is stamped with the desktop's clock in whole seconds.
    if (const std::optional<double> ph = framePh(frame))
        view_->livePh(*ph, desktop_.now().toSecsSinceEpoch());
}

void HistoryLink::close() {
    if (view_)
        view_->window()->close();
}

} // namespace tivrel
