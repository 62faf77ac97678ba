#pragma once

#include "tests/support/NetserverProcess.h"
#include "tests/support/Paints.h"

#include <QElapsedTimer>
#include <QtGlobal>

#include <algorithm>
#include <cstdio>
#include <vector>

// Small pieces of the benchmarks that time windows against the stand-in server.

// The middle of a benchmark's repeated figures (the mean of the two middle ones for an even
// count); 0 for none. A machine shared with other work makes single figures jump, and the
// median of a few runs side by side is what their ratios compare.
inline double medianOf(std::vector<double> figures)
{
    if (figures.empty())
        return 0;
    std::sort(figures.begin(), figures.end());
    const size_t half = figures.size() / 2;
    return figures.size() % 2 ? figures[half] : (figures[half - 1] + figures[half]) / 2;
}

// Benchmarks draw off the screen unless another window system is asked for.
inline void preferOffscreen()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// The time on the clock, in milliseconds with their fractions.
inline double milliseconds(const QElapsedTimer &clock)
{
    return clock.nsecsElapsed() / 1e6;
}

// Starts the stand-in server with its demo standing still and logs the connection on; says on
// standard error what went wrong.
inline bool startDemoAndLogOn(NetserverProcess &server, TcpClient &connection)
{
    if (!server.start()) {
        std::fprintf(stderr, "netserver did not start: %s\n", server.errorOutput().constData());
        return false;
    }
    if (!server.connectAndLogOn(connection)) {
        std::fprintf(stderr, "logon refused\n");
        return false;
    }
    return true;
}
