#pragma once

#include "core/DateText.h"
#include "store/StoredReading.h"

#include <QString>
#include <QtPlugin>
#include <memory>
#include <optional>

class QWidget;

// The pH history window comes as a plugin the main window loads at the first Ctrl+H, so that
// the chart library is never loaded otherwise. This header needs Qt Core alone.
namespace tivrel {

// What a file dialog of the history window is opened with (as the main window's own).
struct HistoryFileRequest {
    QString initialFolder;
    QString proposedName;
    QString defaultSuffix;
    QString filter; // description and pattern pairs joined by "|"
};

// What the history window asks of the program that opens it.
class HistoryHost {
public:
    virtual ~HistoryHost() = default;
    // The full path chosen, or nothing when cancelled.
    virtual std::optional<QString> chooseSaveFile(const HistoryFileRequest& request,
                                                  QWidget* owner) = 0;
    virtual std::optional<QString> chooseOpenFile(const HistoryFileRequest& request,
                                                  QWidget* owner) = 0;
    // The date and time formats the program writes its CSV logs' names with.
    virtual DateTimeFormats logFormats() const = 0;
};

// One history window: a top-level window of its own, hidden when the user closes it.
class HistoryView {
public:
    virtual ~HistoryView() = default;
    virtual QWidget* window() = 0;
    // A reading the store has just taken.
    virtual void readingStored(const StoredReading& reading) = 0;
    // A valid frame's pH at `utcSeconds`, drawn as a live point whether it is logged or not.
    virtual void livePh(double ph, qint64 utcSeconds) = 0;
};

class HistoryWindowFactory {
public:
    virtual ~HistoryWindowFactory() = default;
    // A window reading the store at `storePath`; `host` must outlive it.
    virtual std::unique_ptr<HistoryView> createHistory(const QString& storePath,
                                                       HistoryHost& host) = 0;
};

// The plugin's file name without the platform's suffix.
inline constexpr const char* kHistoryPluginName = "tivrel7-history";

} // namespace tivrel

#define TIVREL_HISTORY_PLUGIN_IID "pl.tivrel7.HistoryWindowFactory/2"
Q_DECLARE_INTERFACE(tivrel::HistoryWindowFactory, TIVREL_HISTORY_PLUGIN_IID)
