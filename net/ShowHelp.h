#pragma once

// The help calls of the program's windows (context numbers as the help file knows them).
#if __has_include("platform/Help.h")
#include "platform/Help.h"
#else
// Until the help window exists, a help command does nothing.
namespace Help {
inline void showContext(int, bool) {}
inline void showContents() {}
inline void showIndex() {}
inline void closeAll() {}
} // namespace Help
#endif
