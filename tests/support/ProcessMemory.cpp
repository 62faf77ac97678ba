/*
 * Reads this process's memory figures from the Linux /proc files and resets its peak, one function
 * for each.
 */
#include "tests/support/ProcessMemory.h"

#include <QFile>
#include <QList>

#include <malloc.h>

double statusMegabytes(const QByteArray &key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return 0;
}

bool resetPeakMemory()
{
    ::malloc_trim(0);
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    // Success needs the file opened and the single byte written.
    return clearRefs.open(QIODevice::WriteOnly) && clearRefs.write("5") == 1;
}
