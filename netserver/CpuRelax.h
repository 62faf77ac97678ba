#pragma once

#include <chrono>

// Tells the processor that this thread spins waiting for another one: the spin costs less
// power and leaves more of the core to the other hardware thread.
inline void cpuRelax()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

// Spins until `ready()` or for about `limit`, whichever comes first; true when ready. Waking a
// sleeping thread takes a good part of a millisecond on a virtual machine, longer than the
// other thread takes to produce what this one waits for.
template <typename Ready> bool spinUntil(Ready ready, std::chrono::microseconds limit)
{
    const auto until = std::chrono::steady_clock::now() + limit;
    for (int spin = 1; !ready(); ++spin) {
        cpuRelax();
        if (spin % 64 == 0 && std::chrono::steady_clock::now() >= until)
            return ready();
    }
    return true;
}
