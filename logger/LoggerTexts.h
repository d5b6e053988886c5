#pragma once

// The logger's messages, one per event, in Polish. %1 is the port as given ("/dev/ttyUSB0", or
// "COM3 (/dev/ttyS2)" when the name stands for another device); the other arguments are named
// beside each text.
namespace tivrel::logger::texts {

inline constexpr const char* kStarted = "Start: port %1, dziennik CSV w folderze %2.";
inline constexpr const char* kConnected = "Połączono z Tivrel-7 na porcie %1.";
// %2 the port's error ("Unable to open com port (Error: 2)").
inline constexpr const char* kOpenFailed =
    "Nie można otworzyć portu %1: %2. Program próbuje dalej, aż urządzenie będzie dostępne.";
inline constexpr const char* kLost =
    "Urządzenie na porcie %1 zniknęło; port zwolniono. Program połączy się ponownie, gdy "
    "urządzenie wróci.";
inline constexpr const char* kBack = "Urządzenie na porcie %1 wróciło; połączenie przywrócone.";
// %2 the seconds.
inline constexpr const char* kStale =
    "Od %2 s nie nadszedł żaden poprawny odczyt z portu %1. Program czeka dalej.";
inline constexpr const char* kLive = "Z portu %1 znów napływają poprawne odczyty.";
// %1 the file (or folder), %2 the I/O error ("Disk full").
inline constexpr const char* kLogFailing =
    "Nie można zapisać pliku %1 (%2). Wiersze czekają w pamięci i trafią do pliku, gdy tylko "
    "zapis znów będzie możliwy.";
// %1 the file, %2 the rows waiting.
inline constexpr const char* kLogDropping =
    "W pamięci czeka już %2 wierszy (tydzień pomiarów), a pliku %1 wciąż nie można zapisać. "
    "Najstarsze wiersze ustępują miejsca najnowszym.";
inline constexpr const char* kLogWritten = "Zaległe wiersze zapisano w pliku %1.";
// %2 the rows that gave way.
inline constexpr const char* kLogWrittenDropped =
    "Zaległe wiersze zapisano w pliku %1. Pominięto %2 najstarszych wierszy.";
inline constexpr const char* kLogRemade =
    "Plik %1 zniknął z dysku. Założono go na nowo z nagłówkiem; kolejne wiersze trafiają do "
    "niego.";
// %1 the signal's name.
inline constexpr const char* kStopping = "Otrzymano %1: kończenie pracy.";
// %1 the end name.
inline constexpr const char* kLogFinished = "Dziennik CSV zakończony: %1.";
// %1 the file, %2 the I/O error.
inline constexpr const char* kLogNotFinished = "Nie można zakończyć pliku %1 (%2).";
// %1 rows, %2 the file, %3 the error, %4 where they went.
inline constexpr const char* kRowsAside =
    "Przy zakończeniu nie można było zapisać %1 wierszy w pliku %2 (%3); zapisano je w pliku %4.";
inline constexpr const char* kRowsLost =
    "Przy zakończeniu nie można było zapisać %1 wierszy w pliku %2 (%3) ani w folderze stanu "
    "programu.";
// %1 frames taken, %2 valid frames, %3 rows written.
inline constexpr const char* kSummary =
    "Koniec pracy: ramek odebranych %1, poprawnych %2, wierszy zapisanych %3.";

} // namespace tivrel::logger::texts
