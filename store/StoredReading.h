#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

// One row of the readings store: what a CSV log row holds, with its exact time.
namespace tivrel {

struct StoredReading {
    qint64 utcSeconds = 0;       // the moment of the row, seconds since 1970-01-01 UTC
    int offsetSeconds = 0;       // the local time's offset from UTC at that moment (+3600 in CET)
    QString device;              // the device's name; empty for rows imported from CSV logs
    std::optional<double> ph;    // each value as a number, or nothing where the row's field was
    std::optional<double> phMin; //   not one
    std::optional<double> phMax;
    std::optional<double> ppm;
    std::optional<double> kh;
    std::optional<double> alarm;
    std::optional<bool> o2; // the outputs: on, off, or unknown
    std::optional<bool> co2;
    bool approximate = false; // an imported row whose day could only be guessed
    // The CSV log the row is in as well, by its file name without the folder (a live row's log
    // by its start name): a log whose rows the store holds is never offered for import.
    QString source;
};

} // namespace tivrel
