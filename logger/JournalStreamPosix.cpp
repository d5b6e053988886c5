/*
 * Reads JOURNAL_STREAM as two decimal numbers joined by one colon and compares them with standard
 * error's device and inode from fstat; an unset variable, any text that does not parse, or a
 * failing fstat answers no.
 */
#include "logger/JournalStream.h"

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace tivrel::logger {

bool journalStreamMatches(const char* journalStream, unsigned long long device,
                          unsigned long long inode) {
    if (!journalStream)
        return false;
    const char* end = journalStream + std::strlen(journalStream);
    unsigned long long wantedDevice = 0;
    unsigned long long wantedInode = 0;
    auto [colon, deviceError] = std::from_chars(journalStream, end, wantedDevice);
    // The device must be digits followed directly by ':'; "12", "12x" and ":34" are refused here.
    if (deviceError != std::errc() || colon == end || *colon != ':')
        return false;
    auto [last, inodeError] = std::from_chars(colon + 1, end, wantedInode);
    // The inode must be present and run to the text's end, so "12:" and "12:34x" fail.
    if (inodeError != std::errc() || last != end || last == colon + 1)
        return false;
    return wantedDevice == device && wantedInode == inode;
}

bool standardErrorIsJournal() {
    struct stat status {};
    if (::fstat(STDERR_FILENO, &status) != 0)
        return false;
    return journalStreamMatches(std::getenv("JOURNAL_STREAM"), status.st_dev, status.st_ino);
}

} // namespace tivrel::logger
