#pragma once

#include "netserver/ReplyBuffer.h"

// Memory for the parts of long replies. A part that has been sent is kept for the next ones,
// up to a bound for the whole server: fresh memory costs a page fault for every few kilobytes
// written into it, and handing it back to the system costs as much again.
namespace SpareParts {
// An empty part with room for a whole one.
ReplyBuffer take();
// The memory of `part`, which is left empty.
void giveBack(ReplyBuffer &part);
} // namespace SpareParts
