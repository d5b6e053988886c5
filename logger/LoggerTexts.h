#pragma once

// The messages only the logger gives, in Polish; what the window tells too (a lost device, silent
// readings, a failing log) comes from the core's notices. %1 is the port as given
// ("/dev/ttyUSB0", or "COM3 (/dev/ttyS2)" when the name stands for another device); the other
// arguments are named beside each text.
namespace tivrel::logger::texts {

inline constexpr const char* kStarted = "Start: port %1, dziennik CSV w folderze %2.";
inline constexpr const char* kConnected = "Połączono z Tivrel-7 na porcie %1.";
// %2 the port's error ("Unable to open com port (Error: 2)").
inline constexpr const char* kOpenFailed =
    "Nie można otworzyć portu %1: %2. Program próbuje dalej, aż urządzenie będzie dostępne.";
// %1 the signal's name.
inline constexpr const char* kStopping = "Otrzymano %1: kończenie pracy.";
// %1 the end name.
inline constexpr const char* kLogFinished = "Dziennik CSV zakończony: %1.";
// %1 frames taken, %2 valid frames, %3 rows written.
inline constexpr const char* kSummary =
    "Koniec pracy: ramek odebranych %1, poprawnych %2, wierszy zapisanych %3.";

} // namespace tivrel::logger::texts
