#pragma once

#include "bench/reference/BareTable.h"
#include "tests/support/BenchSupport.h"
#include "tests/support/ProcessMemory.h"

#include <QAbstractItemView>
#include <QElapsedTimer>
#include <QStringList>

#include <cstdio>
#include <vector>

// Figures of rounds in their order, as "12 15 11 ms".
inline QString roundFigures(const std::vector<double> &times)
{
    QStringList texts;
    for (double time : times)
        texts.append(QString::number(time, 'f', 0));
    return texts.join(u' ') + QStringLiteral(" ms");
}

// The times of a window's opens and of the bare table's opens of the same reply, in turn.
struct OpenRounds
{
    std::vector<double> bare;
    std::vector<double> window;
    // What the process held before the last window was constructed; the peak memory starts
    // again there, so the peak that follows is the last window's.
    double memoryBefore = 0;
};

// Prints the medians of the opens and the figures of each round; `what` names the window's
// open ("construction to painted").
inline void printOpens(const char *what, const OpenRounds &times)
{
    std::printf("%s, median of %d: %.0f ms; the bare table of the same reply: %.0f ms\n", what,
                int(times.window.size()), medianOf(times.window), medianOf(times.bare));
    std::printf("  window: %s\n  bare:   %s\n", qPrintable(roundFigures(times.window)),
                qPrintable(roundFigures(times.bare)));
}

// Opens the bare table and then the window, `rounds` times in turn, so both meet the same
// moods of a shared machine. closeWindow lets the window before go; openWindow constructs and
// shows the next and answers the view of its table (the bare table takes that view's size on
// the next round), or nullptr when the window did not load. The time of a window runs from
// its construction to the first paint of that view; the last window stays open. False, with
// the reason on standard error, when a load failed or the bare table's shape was not
// `rows` x `columns`.
template <typename Close, typename Open>
bool timeOpensInTurn(BareTable &bare,
                     const QByteArray &request,
                     int rows,
                     int columns,
                     int rounds,
                     OpenRounds &times,
                     Close &&closeWindow,
                     Open &&openWindow)
{
    QSize viewSize(860, 440);
    for (int round = 0; round < rounds; ++round) {
        closeWindow();
        times.bare.push_back(bare.open(request, viewSize.width(), viewSize.height()));
        if (times.bare.back() < 0 || bare.rows() != rows || bare.columns() != columns) {
            std::fprintf(stderr, "the bare table read no whole reply\n");
            return false;
        }
        bare.close();
        if (round == rounds - 1) {
            resetPeakMemory();
            times.memoryBefore = statusMegabytes("VmRSS:");
        }
        QElapsedTimer clock;
        clock.start();
        QAbstractItemView *view = openWindow();
        if (!view) {
            std::fprintf(stderr, "the window did not load\n");
            return false;
        }
        PaintWatch watch(view->viewport());
        view->window()->show();
        watch.waitForPaint();
        times.window.push_back(milliseconds(clock));
        viewSize = view->size();
    }
    return true;
}
