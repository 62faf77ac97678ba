#pragma once

#include "net/measurements.h"

#include <QList>

#include <functional>

class Grid;
class TcpClient;

// What a window does with a measurement load whose rows replace those its grids show.
struct GridReload
{
    // The grids whose rows the load replaces.
    QList<Grid *> grids;
    // Called with the first row fed, before anything changes; raises to leave the grids as
    // they are (a first row that cannot be read). May be empty.
    MeasurementSink check;
    // Called with the first row fed once the grids are empty: the window gives them the
    // columns of the rows that follow, and starts afresh what it keeps beside them.
    MeasurementSink replace;
    // Every row fed, the first one included, once replace has run.
    MeasurementSink addRow;
    // The grids show again what they showed before the load: the window puts back what it
    // keeps beside them. May be empty.
    std::function<void()> restored;
};

// Loads the query's measurements into the grids as one load each (GridRowLoad). The grids
// show what they showed until the first row is fed; from then on the new rows replace it. A
// load that breaks off after that (it raises, or the connection is lost in the middle of the
// reply) would leave part of a table that looks whole: the grids get back what they showed,
// cell for cell (GridSnapshot), and the load raises or answers false as it would have. A whole
// reply with a row without values keeps the rows before that row: they are what the server
// holds. The result and the boxes shown are those of LoadMeasurementRecords; the box of a
// server error code or a lost connection comes once the grids have been given back.
bool ReloadGridRows(TcpClient &connection, const MeasurementQuery &query, const GridReload &reload);
