/*
 * Turns the StoreCondition of each store step into the notices to show. Three fields carry over
 * between calls, so a run of failing steps gives one failing notice, at most one notice about
 * readings giving way, and one notice when a step goes through again. readingsLostText builds the
 * standard-error line for readings still waiting at the close.
 */
#include "store/StoreNotices.h"

#include <algorithm>

namespace tivrel {

namespace {

QString text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// SQLite's own messages ("database or disk is full"), shown as they stand.
QString reason(const std::string& failure) {
    return QString::fromUtf8(failure);
}

} // namespace

// During a failing run, failing_ and toldDropping_ suppress repeats. dropped_ keeps the largest
// count seen: failures reporting 3 and then 5 dropped give 5 in the recovery notice.
std::vector<Notice> StoreNotices::after(const StoreCondition& condition) {
    std::vector<Notice> notices;
    if (!condition.failure.empty()) {
        if (!failing_)
            notices.push_back(
                {text("Baza pomiarów nie jest zapisywana"),
                 text("Nie można zapisać bazy %1 (%2). Pomiary czekają w pamięci programu i "
                      "trafią do bazy, gdy tylko zapis znów będzie możliwy; dziennik CSV "
                      "zapisuje je jak zwykle.")
                     .arg(condition.where, reason(condition.failure))});
        if (condition.dropped > 0 && !toldDropping_) {
            notices.push_back(
                {text("Baza pomiarów traci najstarsze pomiary"),
                 text("W pamięci czeka już %1 pomiarów (tydzień), a bazy %2 wciąż nie można "
                      "zapisać. Najstarsze ustępują miejsca najnowszym; są tylko w dzienniku "
                      "CSV.")
                     .arg(condition.waiting)
                     .arg(condition.where)});
            toldDropping_ = true;
        }
        dropped_ = std::max(dropped_, condition.dropped);
        failing_ = true;
        return notices;
    }
    // A success after failures gives one low-urgency notice, adding the skipped count when
    // dropped_ is above zero; a success with no failure before it gives none. All three fields are
    // then reset, so the next failure starts a new run.
    if (failing_) {
        QString body = text("Zaległe pomiary dopisano do bazy %1.").arg(condition.where);
        if (dropped_ > 0)
            body += text(" Pominięto %1 najstarszych pomiarów (są w dzienniku CSV).").arg(dropped_);
        notices.push_back({text("Baza pomiarów znów jest zapisywana"), body, Notice::Urgency::Low});
    }
    failing_ = false;
    toldDropping_ = false;
    dropped_ = 0;
    return notices;
}

// The first arg fills %1 with the count; the second fills %2 with the store path and %3 with
// SQLite's text.
QString readingsLostText(std::size_t readings, const QString& store, const std::string& failure) {
    return text("Przy zamykaniu nie można było zapisać %1 pomiarów w bazie %2 (%3); są tylko w "
                "dzienniku CSV.")
        .arg(readings)
        .arg(store, reason(failure));
}

} // namespace tivrel
