/*
 * Builds the Polish texts the import shows the user: the short reasons a log file was left out,
 * and a summary of a LogImportSummary. The summary is one sentence per count that is above zero,
 * joined by spaces, and it always ends with the date order used. Counts of files and rows go
 * through countedNoun, which picks the Polish plural form from the count's last one and two
 * digits.
 */
#include "store/LogImportText.h"

#include "store/LogImport.h"

namespace tivrel {

namespace {

// Each literal here holds Polish letters, so every text goes through fromUtf8.
QString text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

QString files(int count) {
    return countedNoun(count, "plik", "pliki", "plików");
}

QString rows(int count) {
    return countedNoun(count, "wiersz", "wiersze", "wierszy");
}

} // namespace

// Only exactly 1 takes `one`. Counts ending in 2 to 4 take `few`, except those ending in 12 to 14.
// Everything else takes `many`. For example, 3 gives few, 13 gives many (lastTwo 13), 22 gives
// few, and 21 and 0 give many.
QString countedNoun(int count, const char* one, const char* few, const char* many) {
    const int lastDigit = count % 10;
    const int lastTwo = count % 100;
    const char* noun = many;
    if (count == 1)
        noun = one;
    else if (lastDigit >= 2 && lastDigit <= 4 && (lastTwo < 12 || lastTwo > 14))
        noun = few;
    // For example, countedNoun(5, ...) with the file nouns gives "5 plików".
    return QString::number(count) + " " + text(noun);
}

QString alreadyImportedProblem() {
    return text("jest już w bazie pomiarów");
}

QString unreadableFileProblem(const QString& reason) {
    return text("nie można odczytać pliku (%1)").arg(reason);
}

QString notALogProblem() {
    return text("to nie jest dziennik programu");
}

QString unreadableDateProblem(const QString& dateOrder) {
    return text("data w nazwie nie daje się odczytać jako %1").arg(dateOrder);
}

QString noRowYetProblem() {
    return text("dziennik jest dopiero zapisywany i nie ma jeszcze pełnego wiersza");
}

QString logImportSummaryText(const LogImportSummary& summary) {
    QStringList sentences;
    // The first sentence is always present: the file and row counts, or a sentence saying that no
    // log was imported.
    if (summary.filesImported > 0)
        sentences << text("Zaimportowano dzienniki CSV: %1, %2.")
                         .arg(files(summary.filesImported), rows(summary.rows));
    else
        sentences << text("Nie zaimportowano żadnego dziennika CSV.");
    // Each of the sentences below appears only when its count is above zero or its error is set.
    if (summary.rowsLeftOut > 0)
        sentences << text("Pominięte wiersze, których nie dało się odczytać: %1.")
                         .arg(summary.rowsLeftOut);
    if (summary.approximateRows > 0)
        sentences << text("Wiersze z przybliżonym dniem (po przerwie dłuższej niż doba): %1.")
                         .arg(summary.approximateRows);
    if (summary.filesLeftOut > 0)
        sentences << text("Pominięte dzienniki: %1.").arg(summary.filesLeftOut);
    // The store's error text is appended as it stands, with no closing period added.
    if (!summary.storeError.isEmpty())
        sentences << text("Baza pomiarów nie przyjęła wierszy: %1").arg(summary.storeError);
    if (summary.notLogs > 0)
        sentences << text("Pominięte pliki CSV, które nie są dziennikami programu: %1.")
                         .arg(summary.notLogs);
    if (summary.alreadyImported > 0)
        sentences << text("Dzienniki już obecne w bazie: %1.").arg(summary.alreadyImported);
    // The date order is always stated, even when nothing was imported.
    sentences << text("Daty z nazw plików odczytano jako: %1.").arg(summary.dateOrder);
    return sentences.join(' ');
}

} // namespace tivrel
