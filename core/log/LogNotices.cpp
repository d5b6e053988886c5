/*
 * Turns each log condition into the notices the user sees. Between calls it remembers whether the
 * log was failing, whether rows giving way were already reported, and the most rows dropped
 * meanwhile. A remade file is reported every time. A failure is reported once when it starts and
 * once more when rows start giving way. The next step that goes through reports recovery with the
 * dropped count. A failure that ends the log is reported as critical. A separate function words
 * the close-time notice for rows kept elsewhere or lost.
 */
#include "core/log/LogNotices.h"

#include <algorithm>

namespace tivrel {

namespace {

QString text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// Failure messages are the classic English I/O texts, shown as they stand.
QString reason(const std::string& failure) {
    return QString::fromLatin1(failure);
}

} // namespace

std::vector<Notice> LogNotices::after(const LogCondition& condition) {
    std::vector<Notice> notices;
    if (condition.remade)
        notices.push_back({text("Plik dziennika CSV zniknął"),
                           text("Plik %1 zniknął z dysku. Założono go na nowo z nagłówkiem; "
                                "kolejne pomiary trafiają do niego.")
                               .arg(condition.where)});
    // An ended log is never counted as failing, even with a failure text: nothing is left to
    // retry, so it falls to the ended branch below.
    const bool failingNow = !condition.failure.empty() && !condition.ended;
    if (failingNow) {
        if (!failing_)
            notices.push_back(
                {text("Dziennik CSV nie jest zapisywany"),
                 text("Nie można zapisać pliku %1 (%2). Pomiary czekają w pamięci programu i "
                      "trafią do pliku, gdy tylko zapis znów będzie możliwy.")
                     .arg(condition.where, reason(condition.failure)),
                 Notice::Urgency::Critical});
        if (condition.dropped > 0 && !toldDropping_) {
            notices.push_back(
                {text("Dziennik CSV traci najstarsze pomiary"),
                 text("W pamięci czeka już %1 wierszy (tydzień pomiarów), a pliku %2 wciąż nie "
                      "można zapisać. Najstarsze wiersze ustępują miejsca najnowszym.")
                     .arg(condition.waiting)
                     .arg(condition.where)});
            toldDropping_ = true;
        }
        // Keeps the largest count seen during the failure, for the recovery notice.
        dropped_ = std::max(dropped_, condition.dropped);
        failing_ = true;
        return notices;
    }
    if (condition.ended && !condition.failure.empty())
        notices.push_back({text("Dziennik CSV zakończony z błędem"),
                           text("Nie można zakończyć pliku %1 (%2).")
                               .arg(condition.where, reason(condition.failure)),
                           Notice::Urgency::Critical});
    else if (failing_) {
        // Only a step that follows a failure is reported as recovery; a plain successful step adds
        // nothing.
        QString body = text("Zaległe pomiary zapisano w pliku %1.").arg(condition.where);
        if (dropped_ > 0)
            body += text(" Pominięto %1 najstarszych wierszy.").arg(dropped_);
        notices.push_back({text("Dziennik CSV znów jest zapisywany"), body, Notice::Urgency::Low});
    }
    // Reached by every step that is not failing now, whether it went through or ended, so the next
    // failure is told afresh.
    failing_ = false;
    toldDropping_ = false;
    dropped_ = 0;
    return notices;
}

Notice rowsSetAsideNotice(std::size_t rows, const QString& logFile, const std::string& failure,
                          const QString& aside) {
    if (aside.isEmpty())
        return {text("Pomiary z dziennika CSV utracone"),
                text("Przy zamykaniu nie można było zapisać %1 wierszy w pliku %2 (%3) ani w "
                     "folderze stanu programu.")
                    .arg(rows)
                    .arg(logFile, reason(failure)),
                Notice::Urgency::Critical};
    return {text("Pomiary z dziennika CSV zapisano gdzie indziej"),
            text("Przy zamykaniu nie można było zapisać %1 wierszy w pliku %2 (%3); zapisano je "
                 "w pliku %4.")
                .arg(rows)
                .arg(logFile, reason(failure), aside)};
}

} // namespace tivrel
