#pragma once

#include <QString>

// How the program tells its user of what happens while nobody watches (a lost device, silent
// readings, a failing log, the pH alarm): a short notice that never blocks and never needs an
// answer. The window shows it on the desktop; a program without a screen writes it elsewhere.
namespace tivrel {

struct Notice {
    QString summary;
    QString body;
};

class Notifier {
public:
    virtual ~Notifier() = default;
    virtual void notify(const QString& summary, const QString& body) = 0;
    void notify(const Notice& notice) { notify(notice.summary, notice.body); }
};

} // namespace tivrel
