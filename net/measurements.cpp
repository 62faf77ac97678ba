#include "net/measurements.h"

#include "common/Filters.h"
#include "common/ParseDecimal.h"
#include "common/ParseInteger.h"
#include "common/RegionalFormat.h"
#include "net/netio.h"
#include "platform/MessageBox.h"
#include "platform/text/AnsiText.h"

#include <string_view>

namespace {

std::string_view view(const QByteArray &bytes)
{
    return std::string_view(bytes.constData(), size_t(bytes.size()));
}

} // namespace

TExperimentRecord ReadExperimentRecord(const RowCells &row)
{
    TExperimentRecord record;
    for (int column = 0; column < RecordCell::Count; ++column)
        record.cells[size_t(column)] = row.text(column);
    return record;
}

void ReadMeasurementRecord(const RowCells &row, TMeasurementRecord &record)
{
    // The last cell first: a short row raises before anything is read.
    const std::string_view values = view(row.at(MeasurementCell::Values));
    record.filterText = row.text(MeasurementCell::Filter);
    record.filter = ReadInteger(view(row.at(MeasurementCell::Filter))).value_or(NotAnInteger);
    record.date = ParseDecimal(row.at(MeasurementCell::Date));
    record.timeText = row.text(MeasurementCell::TimeOfDay);
    record.timeOfDay = parseTimeOfDay(record.timeText);
    record.cassetteTemperature = ParseDecimal(row.at(MeasurementCell::CassetteTemperature));
    record.coverTemperature = ParseDecimal(row.at(MeasurementCell::CoverTemperature));
    record.blank = ParseDecimal(row.at(MeasurementCell::Blank));
    // Every row of an experiment names the same wells: read them again only when they change.
    const QByteArray &wells = row.at(MeasurementCell::Wells);
    if (wells != record.wellsText) {
        record.wellsText = wells;
        ReadIntegerList(view(wells), record.wells);
    }
    ReadDecimalList(values, record.values);
    record.replyRows = row.replyRows();
}

MeasurementQuery MeasurementQuery::forChannel(const QString &experimentId,
                                              const QString &deviceNumber,
                                              qint16 filter,
                                              bool secure,
                                              const QString &passPhrase)
{
    return {experimentId, deviceNumber, FilterChannelWord(filter), secure, passPhrase};
}

qint16 MeasurementQuery::channel() const
{
    for (qint16 filter : {qint16(0), qint16(1)}) {
        if (channelWord == FilterChannelWord(filter))
            return filter;
    }
    return -1;
}

bool LoadExperimentRecord(TcpClient &connection,
                          const QString &experimentId,
                          TExperimentRecord &record)
{
    // The rows go to a record of the load's own: a reply that breaks off after its first row,
    // or fails on a later one, leaves the window's record as it was.
    TExperimentRecord last;
    const ReplyOutcome outcome =
        RunRowSetRequest(connection, DbapiRequest::experimentRecord(toAnsi(experimentId)),
                         [&](const RowCells &row) { last = ReadExperimentRecord(row); });
    // Only a reply with rows counts: a negative row count outside the server's error table
    // leaves the window nothing to show, so it fails the load as no rows do.
    if (!outcome.succeeded())
        return false;
    record = std::move(last);
    return true;
}

bool LoadMeasurementRecords(TcpClient &connection,
                            const MeasurementQuery &query,
                            const MeasurementSink &sink,
                            MeasurementFailure *failure,
                            RequestReport report)
{
    const QByteArray line =
        DbapiRequest::measurements(toAnsi(query.experimentId), query.secure,
                                   toAnsi(query.deviceNumber), toAnsi(query.channelWord));
    QList<QByteArray> after;
    if (query.secure)
        after.append(toAnsi(query.passPhrase));

    // One row buffer for the whole reply; its lists keep their capacity from row to row.
    TMeasurementRecord record;
    bool feeding = true;
    const ReplyOutcome outcome = RunRowSetRequest(
        connection, line,
        [&](const RowCells &row) {
            if (IsRowWithoutValues(view(row.at(MeasurementCell::Values)))) {
                feeding = false;
                return;
            }
            if (!feeding)
                return;
            ReadMeasurementRecord(row, record);
            sink(record);
        },
        after, RequestCursor::Hourglass, report);
    if (outcome.succeeded() && feeding)
        return true;
    if (failure) {
        *failure = MeasurementFailure();
        switch (outcome.status) {
        case ReplyOutcome::Done:
            failure->text = QStringLiteral("a measurement without values");
            break;
        case ReplyOutcome::Empty:
            failure->text = QStringLiteral("no records found");
            break;
        case ReplyOutcome::Failed:
            failure->connectionLost = outcome.code > 0;
            failure->text = outcome.failureText;
            failure->boxTitle = failure->connectionLost ? QStringLiteral("Socket Error")
                                                        : QStringLiteral("Network Database");
            break;
        case ReplyOutcome::OtherCode:
            failure->text = QStringLiteral("the server answered %1").arg(outcome.code);
            break;
        }
    }
    return false;
}

void ReportMeasurementFailure(const MeasurementFailure &failure)
{
    if (!failure.boxTitle.isEmpty())
        MessageBox(failure.text, failure.boxTitle, MB_ICONEXCLAMATION);
}
