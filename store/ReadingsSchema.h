#pragma once

// The readings store's tables, one file for every program that writes or reads it. A store is
// recognised by its user_version; a later layout raises it and says how to move older stores.
namespace tivrel::readings_schema {

inline constexpr int kUserVersion = 1;

// One row per CSV log row. `utc` in seconds since 1970 UTC, `utc_offset` the local time's offset
// from UTC in seconds at that moment (so that a day is the day the user lived, also across a
// daylight-saving change), `device` empty for imported rows, values REAL or NULL, outputs 1, 0
// or NULL, `approximate` 1 for an imported row whose day was guessed, `source` the CSV log's file
// name the row is in as well (a live row's log by its start name; empty where it is not known).
inline constexpr const char* kCreateReadings =
    "CREATE TABLE IF NOT EXISTS readings ("
    " id INTEGER PRIMARY KEY,"
    " utc INTEGER NOT NULL,"
    " utc_offset INTEGER NOT NULL,"
    " device TEXT NOT NULL DEFAULT '',"
    " ph REAL, ph_min REAL, ph_max REAL, ppm REAL, kh REAL, alarm REAL,"
    " o2 INTEGER, co2 INTEGER,"
    " approximate INTEGER NOT NULL DEFAULT 0,"
    " source TEXT NOT NULL DEFAULT '')";

// The history asks by time: every query is a range over `utc`.
inline constexpr const char* kCreateReadingsByTime =
    "CREATE INDEX IF NOT EXISTS readings_by_time ON readings (utc)";

// The CSV logs whose rows the store holds, by file name: imported ones with what the import made
// of them, logs written live (by their start names) with 0 rows and 0 left out.
inline constexpr const char* kCreateImportedLogs = "CREATE TABLE IF NOT EXISTS imported_logs ("
                                                   " file_name TEXT PRIMARY KEY,"
                                                   " rows INTEGER NOT NULL,"
                                                   " left_out INTEGER NOT NULL,"
                                                   " imported_utc INTEGER NOT NULL)";

} // namespace tivrel::readings_schema
