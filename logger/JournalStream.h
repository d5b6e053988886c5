#pragma once

#include <string>

// Whether standard error is the systemd journal's stream. systemd sets JOURNAL_STREAM to
// "<device>:<inode>" of the stream it connects; standard error is the journal's when its own
// device and inode are those (a program whose stderr was redirected elsewhere is not). Each
// platform has a file of its own behind this.
namespace tivrel::logger {

bool standardErrorIsJournal();

// The comparison itself: JOURNAL_STREAM's text (nullptr when unset) against a descriptor's
// device and inode.
bool journalStreamMatches(const char* journalStream, unsigned long long device,
                          unsigned long long inode);

} // namespace tivrel::logger
