// The main window's way to the history window: a Qt plugin, so that the window loads Qt Charts
// only when the user opens the history.
#include "history/HistoryPluginInterface.h"
#include "history/HistoryWindow.h"

#include <QObject>

namespace tivrel {

class HistoryPlugin : public QObject, public HistoryWindowFactory {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID TIVREL_HISTORY_PLUGIN_IID)
    Q_INTERFACES(tivrel::HistoryWindowFactory)
public:
    std::unique_ptr<HistoryView> createHistory(const QString& storePath,
                                               HistoryHost& host) override {
        return std::make_unique<HistoryWindow>(storePath, host);
    }
};

} // namespace tivrel

#include "HistoryPlugin.moc"
