#include "net/gridreload.h"

#include "platform/grid/Grid.h"
#include "platform/grid/GridModel.h"
#include "platform/grid/GridSnapshot.h"

#include <list>
#include <vector>

bool ReloadGridRows(TcpClient &connection, const MeasurementQuery &query, const GridReload &reload)
{
    // What the grids showed, from the first row on, until the load has ended well.
    std::vector<GridSnapshot> shownBefore;
    bool replaced = false;
    // The rows go into the grids as one load each: sized once for the rows the reply
    // announces, shown in batches while they come.
    std::list<GridRowLoad> rowLoads;
    const auto giveBack = [&] {
        rowLoads.clear();
        if (!replaced)
            return;
        for (qsizetype i = 0; i < qsizetype(shownBefore.size()); ++i)
            shownBefore[size_t(i)].restoreTo(*reload.grids.at(i));
        shownBefore.clear();
        replaced = false;
        if (reload.restored)
            reload.restored();
    };

    MeasurementFailure why;
    bool loaded = false;
    try {
        loaded = LoadMeasurementRecords(
            connection, query,
            [&](const TMeasurementRecord &row) {
                if (!replaced) {
                    if (reload.check)
                        reload.check(row);
                    for (Grid *grid : reload.grids)
                        shownBefore.push_back(GridSnapshot::take(*grid));
                    replaced = true;
                    reload.replace(row);
                    for (Grid *grid : reload.grids)
                        rowLoads.emplace_back(*grid->model(), row.replyRows);
                }
                reload.addRow(row);
            },
            &why, RequestReport::Caller);
    } catch (...) {
        giveBack();
        throw;
    }
    if (why.connectionLost)
        giveBack();
    rowLoads.clear();
    // The box of a server error code or a lost connection comes once the grids show what
    // they will show, never over part of a table.
    ReportMeasurementFailure(why);
    return loaded;
}
