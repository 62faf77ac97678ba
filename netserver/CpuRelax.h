#pragma once

// Tells the processor that this thread spins waiting for another one: the spin costs less
// power and leaves more of the core to the other hardware thread.
inline void cpuRelax()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}
