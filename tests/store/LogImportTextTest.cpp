// The import's summary as the user reads it: Polish counts and every kind of file left out.
#include "store/LogImportText.h"

#include "store/LogImport.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// Polish noun forms: 1 takes the singular, counts ending in 2 to 4 take the second form except 12
// to 14, and all others, including 0, 5, 11, 21 and 112, take the third. The cases 22 and 104 show
// that the rule goes by the last digits, not by size.
TEST(LogImportText, CountsTakeThePolishNounForm) {
    struct Case {
        int count;
        const char* text;
    };
    for (const Case& c : {Case{0, "0 plików"}, Case{1, "1 plik"}, Case{2, "2 pliki"},
                          Case{4, "4 pliki"}, Case{5, "5 plików"}, Case{11, "11 plików"},
                          Case{12, "12 plików"}, Case{14, "14 plików"}, Case{21, "21 plików"},
                          Case{22, "22 pliki"}, Case{104, "104 pliki"}, Case{112, "112 plików"}})
        EXPECT_EQ(tivrel::countedNoun(c.count, "plik", "pliki", "plików"),
                  QString::fromUtf8(c.text));
}

TEST(LogImportText, SaysWhatWasLeftOutOnceForAllFiles) {
    // Every count is set above zero, so every sentence appears. The store error follows the count
    // of logs left out, and rows = 1 shows the singular "wiersz".
    tivrel::LogImportSummary summary;
    summary.filesImported = 1;
    summary.rows = 1;
    summary.rowsLeftOut = 3;
    summary.filesLeftOut = 2;
    summary.notLogs = 5;
    summary.alreadyImported = 22;
    summary.dateOrder = QString::fromUtf8("dzień.miesiąc.rok (%d.%m.%Y)");
    summary.storeError = QString::fromUtf8("Nie można zapisać pomiarów (dysk pełny).");
    EXPECT_EQ(tivrel::logImportSummaryText(summary),
              QString::fromUtf8(
                  "Zaimportowano dzienniki CSV: 1 plik, 1 wiersz. Pominięte wiersze, których nie "
                  "dało się odczytać: 3. Pominięte dzienniki: 2. Baza pomiarów nie przyjęła "
                  "wierszy: Nie można zapisać pomiarów (dysk pełny). Pominięte pliki CSV, które "
                  "nie są dziennikami programu: 5. Dzienniki już obecne w bazie: 22. Daty z nazw "
                  "plików odczytano jako: dzień.miesiąc.rok (%d.%m.%Y)."));

    // With every count at zero, only the "nothing imported" sentence and the date order remain.
    tivrel::LogImportSummary nothing;
    nothing.dateOrder = QString::fromUtf8("miesiąc/dzień/rok (%m/%d/%y)");
    EXPECT_EQ(tivrel::logImportSummaryText(nothing),
              QString::fromUtf8("Nie zaimportowano żadnego dziennika CSV. Daty z nazw plików "
                                "odczytano jako: miesiąc/dzień/rok (%m/%d/%y)."));
}

} // namespace
