/*
 * Drives StoreNotices alone with conditions built by hand, and checks the exact notices each one
 * gives and the text the close gives for readings it could not write. Each story starts a fresh
 * StoreNotices and feeds its steps in order through after(). Each notice's summary and body are
 * joined with a bar and compared with what the step expects. After every step, failing() must
 * match whether that condition carried a failure text.
 */
#include "store/StoreNotices.h"

#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

using tivrel::StoreCondition;

// One call of after(): the condition handed in and the notices it must give. An empty list means
// the step must stay silent.
struct Step {
    StoreCondition condition;
    QStringList told; // "summary|body" of each notice the step gives
};

QString where() {
    return QStringLiteral("/home/anna/akwarium/tivrel7-readings.sqlite");
}

// A failing condition. Waiting and dropped are the counts the notice texts are built from, and
// dropped is 0 unless given.
StoreCondition failing(std::size_t waiting, std::size_t dropped = 0) {
    return {"database or disk is full", where(), waiting, dropped};
}

// An empty failure with both counts at zero. This is how a successful write looks in these
// stories, and it is what ends a failing run.
StoreCondition written() {
    return {"", where(), 0, 0};
}

QStringList toldAfter(tivrel::StoreNotices& notices, const StoreCondition& condition) {
    QStringList told;
    for (const tivrel::Notice& notice : notices.after(condition))
        told << notice.summary + u'|' + notice.body;
    return told;
}

const QString kFailing = QString::fromUtf8(
    "Baza pomiarów nie jest zapisywana|Nie można zapisać bazy "
    "/home/anna/akwarium/tivrel7-readings.sqlite (database or disk is full). Pomiary czekają w "
    "pamięci programu i trafią do bazy, gdy tylko zapis znów będzie możliwy; dziennik CSV "
    "zapisuje je jak zwykle.");
const QString kDropping = QString::fromUtf8(
    "Baza pomiarów traci najstarsze pomiary|W pamięci czeka już 10080 pomiarów (tydzień), a "
    "bazy /home/anna/akwarium/tivrel7-readings.sqlite wciąż nie można zapisać. Najstarsze "
    "ustępują miejsca najnowszym; są tylko w dzienniku CSV.");
const QString kBack =
    QString::fromUtf8("Baza pomiarów znów jest zapisywana|Zaległe pomiary dopisano do bazy "
                      "/home/anna/akwarium/tivrel7-readings.sqlite.");
const QString kBackAfterGap = QString::fromUtf8(
    "Baza pomiarów znów jest zapisywana|Zaległe pomiary dopisano do bazy "
    "/home/anna/akwarium/tivrel7-readings.sqlite. Pominięto 7 najstarszych pomiarów (są w "
    "dzienniku CSV).");

// Each story is the store's steps in order and what each told; a notice comes once per change,
// never once per reading or retry.
TEST(StoreNotices, TellEachChangeOnce) {
    // In the week story, failing(10079) only starts the failure. At 10080 waiting with 3 dropped,
    // the dropping notice comes once, and 7 dropped later says nothing. The return then reports 7
    // skipped even though written() carries 0 dropped, so the last dropped count is kept until the
    // return. The failure after that gets the plain texts again.
    const std::vector<std::pair<const char*, std::vector<Step>>> stories{
        {"all well", {{written(), {}}, {written(), {}}}},
        {"a failure and its end",
         {{failing(1), {kFailing}}, {failing(2), {}}, {failing(3), {}}, {written(), {kBack}}}},
        {"a week of failing",
         {{failing(10079), {kFailing}},
          {failing(10080, 3), {kDropping}},
          {failing(10080, 7), {}},
          {written(), {kBackAfterGap}},
          {failing(1), {kFailing}},
          {written(), {kBack}}}},
    };
    for (const auto& [name, steps] : stories) {
        SCOPED_TRACE(name);
        // A fresh instance for each story, since what after() gives depends on the conditions it
        // was handed before.
        tivrel::StoreNotices notices;
        for (std::size_t i = 0; i < steps.size(); ++i) {
            EXPECT_EQ(toldAfter(notices, steps[i].condition), steps[i].told) << "step " << i;
            EXPECT_EQ(notices.failing(), !steps[i].condition.failure.empty());
        }
    }
}

TEST(StoreNotices, TheCloseCountsWhatCouldNotGoIn) {
    EXPECT_EQ(tivrel::readingsLostText(3, where(), "attempt to write a readonly database"),
              QString::fromUtf8("Przy zamykaniu nie można było zapisać 3 pomiarów w bazie "
                                "/home/anna/akwarium/tivrel7-readings.sqlite (attempt to write "
                                "a readonly database); są tylko w dzienniku CSV."));
}

} // namespace
