#pragma once

// The locks SQLite takes inside the library, in place of its own: every client thread begins
// and ends a read with each request under one lock that all connections to the file share,
// held for a moment but now and then across a system call. A thread that finds it taken
// spins for a while before it sleeps, since with fifty clients a sleeping waiter mostly wakes
// long after the lock came free, and the others line up behind it.
namespace SqliteLocks {
// Installs them; true on success. Only before the library's first use, so once at the
// start, before any connection opens.
bool install();
} // namespace SqliteLocks
