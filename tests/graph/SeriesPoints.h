#pragma once

#include "observer/graphseries.h"
#include "platform/chart/LineSeries.h"

#include <QString>
#include <QStringList>

// Every point of every curve of a graph, exactly: "series/x:y", "series/x:-" for a gap.
inline QStringList allPoints(const GraphSeriesStore &store)
{
    QStringList points;
    for (int j = 0; j < store.count(); ++j) {
        const LineSeries &series = *store.series(j);
        for (int i = 0; i < series.count(); ++i) {
            points << QStringLiteral("%1/%2:%3")
                          .arg(j)
                          .arg(series.x(i), 0, 'g', 17)
                          .arg(series.isNull(i) ? QStringLiteral("-")
                                                : QString::number(series.y(i), 'g', 17));
        }
    }
    return points;
}
