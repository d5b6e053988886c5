#pragma once

#include <QString>

// The import's texts for the user, in Polish: why a file was left out, and the summary.
namespace tivrel {

struct LogImportSummary;

QString alreadyImportedProblem();
QString unreadableFileProblem(const QString& reason);
QString notALogProblem();
QString unreadableDateProblem(const QString& dateOrder);
QString noRowYetProblem();

// What was imported and what was left out, a sentence each, ending with the date order used.
QString logImportSummaryText(const LogImportSummary& summary);

// "1 plik", "3 pliki", "5 plików": the Polish noun form for a count.
QString countedNoun(int count, const char* one, const char* few, const char* many);

} // namespace tivrel
