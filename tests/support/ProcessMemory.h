#pragma once

#include <QByteArray>

// A memory figure of this process from /proc/self/status, in megabytes: "VmHWM:" its peak,
// "VmRSS:" what it holds now. 0 when it cannot be read.
double statusMegabytes(const QByteArray &key);

// Starts the process's peak ("VmHWM:") again from what it holds now, after giving the heap's
// free memory back to the system, so that the peak of a step that follows counts what that
// step allocates rather than memory freed before it; false when the system does not let the
// peak be reset.
bool resetPeakMemory();
