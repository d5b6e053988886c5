#pragma once

#include <QString>

// How the program tells its user of what happens while nobody watches (a lost device, silent
// readings, a failing log, the pH alarm): a short notice that never blocks and never needs an
// answer. The window shows it on the desktop; a program without a screen writes it elsewhere.
namespace tivrel {

struct Notice {
    // How much the news weighs, as desktop notifications grade it; a program that writes to a
    // journal picks each line's priority from it.
    enum class Urgency {
        Low,     // all is well again
        Normal,  // something went wrong that the program works around
        Critical // a step failed: measurements are not being kept as they should be
    };
    QString summary;
    QString body;
    Urgency urgency = Urgency::Normal;
};

class Notifier {
public:
    virtual ~Notifier() = default;
    virtual void notify(const QString& summary, const QString& body) = 0;
    void notify(const Notice& notice) { notifyWithUrgency(notice); }

protected:
    // A notifier that grades its news by urgency overrides this; by default the urgency is
    // left out.
    virtual void notifyWithUrgency(const Notice& notice) { notify(notice.summary, notice.body); }
};

} // namespace tivrel
