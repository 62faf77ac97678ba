#pragma once

#include <sys/types.h>

// Plays a user without rights to the suite's files for as long as it lives. Folders and files
// whose permissions forbid writing do not stop root, so a suite running as root acts as the
// user "nobody" (its effective user only, taken back at the end); any other user meets the
// permissions as they stand and changes nothing.
class Unprivileged
{
public:
    Unprivileged();
    ~Unprivileged();
    Unprivileged(const Unprivileged &) = delete;
    Unprivileged &operator=(const Unprivileged &) = delete;

    // Whether permissions can be made to stop the suite: false only for a root that may not
    // take another user's part.
    static bool possible();

private:
    bool m_switched = false;
};
