#pragma once

#include <QByteArray>

// A memory figure of this process from /proc/self/status, in megabytes: "VmHWM:" its peak,
// "VmRSS:" what it holds now. 0 when it cannot be read.
double statusMegabytes(const QByteArray &key);
