#pragma once

#include "common/ExperimentRecord.h"
#include "common/MeasurementRecord.h"
#include "net/netio.h"

#include <QString>

#include <functional>

class TcpClient;

// The two loading operations that the graph window, the measurement table and the workshop
// share; each window hands in its own inputs and its own row sink.
//
// Both follow the request conventions of the connection: the hourglass shows while they run
// and is gone on every way out, before any message box; "No Connection" is raised on a
// closed connection; server error codes and socket errors 10053 and 10054 are shown (titles
// "Network Database" and "Socket Error") and end in false; window messages run between rows.
// A row with too few cells or an exception from the sink is raised to the caller once the
// whole reply has been read, so the connection stays in step for the next request; a broken
// connection (any other socket error, a reply cut short) raises at once.

// Sends EXPERIMENT_RECORD for the experiment (PW empty and no pass phrase, also for a
// secure experiment) and keeps the last row of the reply in record. True after a reply with
// rows; false for no rows, a server error code, 10053/10054, or any other negative row
// count (nothing to show). record is written only when the whole reply came: after any
// failure, exception or false, it holds what it held before. A row with fewer than 21 cells
// raises ListIndexError.
bool LoadExperimentRecord(TcpClient &connection,
                          const QString &experimentId,
                          TExperimentRecord &record);

// Which measurements a window shows: one experiment, device and filter channel, with the
// experiment's pass phrase when it is secure. The viewers are opened with one, keep it and
// hand it to every load. (The table "xpmeasure_tbl" that the windows name is never sent, so
// it is not part of it.)
struct MeasurementQuery
{
    QString experimentId;
    QString deviceNumber; // sent as XTRA1 exactly as given
    QString channelWord;  // the FilterChannel word, sent as XTRA2
    bool secure = false;  // PW=YES, and the pass phrase follows the line as a NetString
    QString passPhrase;

    // The query of a viewer opened for a FilterChannel (0 primary, 1 secondary; any other
    // value asks with an empty word).
    static MeasurementQuery forChannel(const QString &experimentId,
                                       const QString &deviceNumber,
                                       qint16 filter,
                                       bool secure,
                                       const QString &passPhrase);
    // The FilterChannel of the word: 0 primary, 1 secondary, -1 for any other word.
    qint16 channel() const;
};

// A window's row sink: called once per fed row, in reply order. The row is reused for the
// next one, so a sink copies what it keeps. An exception from the sink stops the feeding;
// the rest of the reply is read and dropped and the exception reaches the caller.
using MeasurementSink = std::function<void(const TMeasurementRecord &)>;

// Sends MEASUREMENT_RECORDS and feeds the rows to sink while no row without values (cell 11
// empty or exactly "(NULL)") has come. Every row of the reply is read in any case. True when
// rows came and every one of them was fed; false for no rows, a row without values, a server
// error code, 10053/10054, or any other negative row count. Rows are fed as they arrive, each
// only once all its cells are there: after a false result or an exception the sink has had
// the whole rows that came before the failure, and the window decides whether it shows them
// or drops them. On false, `failure` (when given) says why.
struct MeasurementFailure
{
    // The reply broke off (socket error 10053 or 10054): the rows fed were only its start.
    bool connectionLost = false;
    // In a few words: the message of the server error code or socket error, or what the
    // reply lacked.
    QString text;
    // The title of the box in which a request shows the failure: "Network Database" for a
    // server error code, "Socket Error" for 10053 and 10054; empty for one it does not show.
    QString boxTitle;
};
// Shows the box of a failure that a request shows (see boxTitle), as the request would have.
void ReportMeasurementFailure(const MeasurementFailure &failure);
// `report` Box: server error codes and socket errors 10053 and 10054 are shown as every
// request shows them; Caller: nothing is shown, and the caller hears why through `failure`.
bool LoadMeasurementRecords(TcpClient &connection,
                            const MeasurementQuery &query,
                            const MeasurementSink &sink,
                            MeasurementFailure *failure = nullptr,
                            RequestReport report = RequestReport::Box);

// One reply row as an experiment record; ListIndexError when it has fewer than 21 cells.
TExperimentRecord ReadExperimentRecord(const RowCells &row);
// One reply row as a measurement, into record (whose lists keep their capacity; the well
// numbers are read again only when cell 10 differs from record.wellsText). Raises
// ListIndexError when the row has fewer than 12 cells, nothing for unreadable contents.
void ReadMeasurementRecord(const RowCells &row, TMeasurementRecord &record);
