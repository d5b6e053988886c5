#pragma once

#include "core/link/Frame.h"
#include "store/StoredReading.h"

#include <QPluginLoader>
#include <QString>
#include <QStringList>
#include <memory>

class QWidget;

// The pH history window, a plugin loaded at the first time the user opens it (Ctrl+H, a click
// on the measured pH), so that the window never loads the chart library otherwise. Once open it
// is told of each stored reading and each valid frame's pH; while it is closed those cost a
// test of one pointer.
namespace tivrel {

class Desktop;
class HistoryView;
class HistoryDialogs;

class HistoryLink {
public:
    explicit HistoryLink(Desktop& desktop);
    ~HistoryLink();
    HistoryLink(const HistoryLink&) = delete;
    HistoryLink& operator=(const HistoryLink&) = delete;

    // Where the plugin is looked for, in order: by default beside the program (a build) and in
    // the package's folder relative to it (../lib/tivrel7/plugins).
    void setPluginFolders(const QStringList& folders) { pluginFolders_ = folders; }
    bool pluginLoaded() const { return loader_.isLoaded(); }

    // Shows the history window, made at the first call, and brings it to the front. A plugin
    // that cannot be loaded is told in an error box over `owner`.
    void open(QWidget* owner);
    // The history window, while it is shown; null otherwise.
    QWidget* shownWindow() const;

    void readingStored(const StoredReading& reading);
    // A valid frame has been shown: its pH, as the display step left line 0.
    void frameShown(const Frame& frame);
    // The main window closes: so does the history.
    void close();

private:
    Desktop& desktop_;
    QStringList pluginFolders_;
    QPluginLoader loader_;
    std::unique_ptr<HistoryDialogs> dialogs_;
    std::unique_ptr<HistoryView> view_; // before the loader goes, never after
};

} // namespace tivrel
