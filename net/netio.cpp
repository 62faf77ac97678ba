#include "net/netio.h"

#include "platform/CursorGuard.h"
#include "platform/Errors.h"
#include "platform/MessageBox.h"
#include "platform/connection/TcpClient.h"
#include "platform/text/AnsiText.h"

#include <QElapsedTimer>
#include <QtEndian>

#include <exception>
#include <optional>

qint32 ReadNetInteger(TcpClient &connection)
{
    char bytes[4];
    connection.readInto(bytes, 4);
    return qFromBigEndian<qint32>(bytes);
}

QByteArray ReadNetString(TcpClient &connection)
{
    const qint32 length = ReadNetInteger(connection);
    return length > 0 ? connection.readExact(length) : QByteArray();
}

void WriteNetString(TcpClient &connection, const QByteArray &text)
{
    QByteArray bytes(4, Qt::Uninitialized);
    qToBigEndian<qint32>(qint32(text.size()), bytes.data());
    connection.write(bytes + text);
}

namespace DbapiRequest {

QByteArray experimentList()
{
    return "GET DBAPI=EXPERIMENTS_DONE_RECORDS ID= PW= XTRA1= XTRA2= ";
}

QByteArray experimentRecord(const QByteArray &experimentId)
{
    return "GET DBAPI=EXPERIMENT_RECORD ID=" + experimentId + " PW= XTRA1= XTRA2= ";
}

QByteArray experimentSummary(const QByteArray &experimentId)
{
    return "GET DBAPI=SUMMARY_FIELD ID=" + experimentId + " PW= XTRA1= XTRA2= ";
}

QByteArray
measurements(const QByteArray &experimentId, bool secure, int device, const QByteArray &channel)
{
    return measurements(experimentId, secure, QByteArray::number(device), channel);
}

QByteArray measurements(const QByteArray &experimentId,
                        bool secure,
                        const QByteArray &device,
                        const QByteArray &channel)
{
    return "GET DBAPI=MEASUREMENT_RECORDS ID=" + experimentId + " PW=" + (secure ? "YES" : "") +
           " XTRA1=" + device + " XTRA2=" + channel;
}

QByteArray tableRows(const QByteArray &table)
{
    return "GET DBAPI=OPENCALL0 ID= PW= XTRA1= XTRA2= TBL=" + table + " COUNTFLD=deviceid";
}

QByteArray deviceConfiguration()
{
    return "GET DBAPI=OPENCALL1 ID= PW= XTRA1= XTRA2= TBL=config_tbl COUNTFLD=devicedata "
           "KEY=configname CONDITION=\"DEFAULT\"";
}

QByteArray deviceRow(const QByteArray &table, int device)
{
    return "GET DBAPI=OPENCALL1 ID= PW= XTRA1= XTRA2= TBL=" + table +
           " COUNTFLD=deviceid KEY=deviceid CONDITION=" + QByteArray::number(device);
}

QByteArray statusChange(const QByteArray &experimentId, const QByteArray &status)
{
    return "PUT DBAPI=UPDATE_STATUS ID=" + experimentId + " XTRA1=" + status + " XTRA2=";
}

QByteArray passPhraseCheck(const QByteArray &experimentId)
{
    return "PASS ID=" + experimentId;
}

} // namespace DbapiRequest

const QByteArray &RowCells::at(int column) const
{
    if (column < 0 || column >= m_cells.size())
        throw ListIndexError(column);
    return m_cells.at(column);
}

QString RowCells::text(int column) const
{
    return fromAnsi(at(column));
}

namespace {

// The message of a server error code -201 to -205, or an empty text for any other code.
QString dbapiErrorText(qint32 code)
{
    switch (code) {
    case -201:
        return QStringLiteral("Server error database query");
    case -202:
        return QStringLiteral("Server error invalid DBAPI call");
    case -203:
        return QStringLiteral("Server error incorrect parameters in DBAPI call");
    case -204:
        return QStringLiteral("Server error exception raised during call");
    case -205:
        return QStringLiteral("Server error password can not be empty");
    default:
        return {};
    }
}

} // namespace

QString SocketErrorText(int errorCode, const QString &errorText)
{
    if (errorCode == 10053)
        return QStringLiteral("Exception while communicating (WSAECONNABORTED): ") + errorText;
    if (errorCode == 10054)
        return QStringLiteral("Exception while communicating (WSAECONNRESET): ") + errorText;
    return {};
}

bool ReportDbapiError(qint32 code)
{
    const QString text = dbapiErrorText(code);
    if (text.isEmpty())
        return false;
    MessageBox(text, QStringLiteral("Network Database"), MB_ICONEXCLAMATION);
    return true;
}

bool ReportSocketError(int errorCode, const QString &errorText)
{
    const QString text = SocketErrorText(errorCode, errorText);
    if (text.isEmpty())
        return false;
    MessageBox(text, QStringLiteral("Socket Error"), MB_ICONEXCLAMATION);
    return true;
}

namespace {

constexpr qint64 EventPassIntervalNs = 2'000'000;

// Gives up a reply that goes past the client's bounds: what follows in the stream cannot be
// trusted, so the connection goes first.
[[noreturn]] void failMalformed(TcpClient &connection, const QString &what)
{
    connection.closeConnection();
    throw MalformedReplyError(QStringLiteral("Malformed reply: ") + what);
}

// Reads one NetString that may take at most `room` bytes into text, and takes its length
// from room. A longer one fails before any of its bytes is read. An empty one leaves text
// null, as a text that never held anything.
void readBoundedString(TcpClient &connection, qint64 &room, QByteArray &text)
{
    const qint32 length = ReadNetInteger(connection);
    if (length <= 0) {
        text = QByteArray();
        return;
    }
    if (length > room) {
        failMalformed(connection,
                      QStringLiteral("a row or text of more than %1 bytes").arg(MaxRowBytes));
    }
    room -= length;
    connection.readInto(text, length);
}

bool isDbapiErrorCode(qint32 code)
{
    return !dbapiErrorText(code).isEmpty();
}

// The steps every request shares: hourglass, connection check, one exchange, the line and
// what follows it, the reply, and the report of server error codes and of 10053 and 10054.
// The report comes once the exchange is over and the hourglass is gone, so the user never
// answers a box under the busy cursor.
ReplyOutcome runRequest(TcpClient &connection,
                        const QByteArray &line,
                        const QList<QByteArray> &after,
                        const std::function<ReplyOutcome()> &readReply,
                        RequestCursor cursorKind = RequestCursor::Hourglass,
                        RequestReport report = RequestReport::Box)
{
    ReplyOutcome outcome;
    std::optional<SocketError> socketError;
    {
        std::optional<CursorGuard> cursor;
        if (cursorKind == RequestCursor::Hourglass)
            cursor.emplace();
        if (!connection.connected())
            throw NoConnectionError();
        TcpExchange exchange(connection);
        try {
            connection.writeLine(line);
            for (const QByteArray &value : after)
                WriteNetString(connection, value);
            outcome = readReply();
        } catch (const SocketError &error) {
            if (error.errorCode() != 10053 && error.errorCode() != 10054)
                throw;
            socketError = error;
            outcome = {ReplyOutcome::Failed, error.errorCode()};
        }
    }
    if (socketError) {
        outcome.failureText = SocketErrorText(socketError->errorCode(), socketError->message());
        if (report == RequestReport::Box)
            ReportSocketError(socketError->errorCode(), socketError->message());
    } else if (outcome.status == ReplyOutcome::Failed) {
        outcome.failureText = dbapiErrorText(outcome.code);
        if (report == RequestReport::Box)
            ReportDbapiError(outcome.code);
    }
    return outcome;
}

ReplyOutcome codeOutcome(qint32 code)
{
    if (code == 0)
        return {ReplyOutcome::Done, 0};
    if (isDbapiErrorCode(code))
        return {ReplyOutcome::Failed, code};
    return {ReplyOutcome::OtherCode, code};
}

} // namespace

ReplyOutcome RunRowSetRequest(TcpClient &connection,
                              const QByteArray &line,
                              const RowHandler &onRow,
                              const QList<QByteArray> &after,
                              RequestCursor cursor,
                              RequestReport report)
{
    return runRequest(
        connection, line, after,
        [&]() -> ReplyOutcome {
            const qint32 rows = ReadNetInteger(connection);
            if (rows == 0)
                return {ReplyOutcome::Empty, 0};
            if (rows < 0)
                return codeOutcome(rows);
            const qint32 columns = ReadNetInteger(connection);
            if (isDbapiErrorCode(columns))
                return {ReplyOutcome::Failed, columns};
            if (columns > MaxReplyColumns) {
                failMalformed(connection, QStringLiteral("rows of %1 columns, more than %2 are "
                                                         "allowed")
                                              .arg(columns)
                                              .arg(MaxReplyColumns));
            }

            // Every row is read even when the handler fails on one, so the connection stays in
            // step for the next request; the handler's error is raised once the reply is done.
            std::exception_ptr handlerError;
            // The row buffer: every row is read into the same cells, which keep their memory
            // from row to row.
            QList<QByteArray> cells(qMax(columns, 0));
            // Rows without columns carry nothing on the wire: one call shows the handler the
            // empty row (a reader that needs a cell fails on it), and a lying row count cannot
            // keep the client spinning over rows that do not exist.
            const qint32 rowsToRead = columns > 0 ? rows : 1;
            // The event loop gets its pass between rows; on a fast connection, rows arrive far
            // quicker than anyone can see, so a pass is due only after a little time has gone.
            QElapsedTimer sinceEvents;
            sinceEvents.start();
            for (qint32 r = 0; r < rowsToRead; ++r) {
                qint64 room = MaxRowBytes;
                for (QByteArray &cell : cells)
                    readBoundedString(connection, room, cell);
                if (!handlerError) {
                    try {
                        onRow(RowCells(cells, rows));
                    } catch (...) {
                        handlerError = std::current_exception();
                    }
                }
                if (sinceEvents.nsecsElapsed() >= EventPassIntervalNs) {
                    connection.letEventsRun();
                    sinceEvents.restart();
                }
            }
            if (handlerError)
                std::rethrow_exception(handlerError);
            return {ReplyOutcome::Done, rows};
        },
        cursor, report);
}

RowPresence QueryRowPresence(TcpClient &connection, const QByteArray &line)
{
    switch (RunRowSetRequest(connection, line, [](const RowCells &) {}).status) {
    case ReplyOutcome::Failed:
        return RowPresence::Failed;
    case ReplyOutcome::Done:
        return RowPresence::Rows;
    default:
        return RowPresence::NoRows;
    }
}

ReplyOutcome
RunCodeRequest(TcpClient &connection, const QByteArray &line, const QList<QByteArray> &after)
{
    return runRequest(connection, line, after,
                      [&] { return codeOutcome(ReadNetInteger(connection)); });
}

ReplyOutcome RunCodeStringRequest(TcpClient &connection,
                                  const QByteArray &line,
                                  QByteArray *text,
                                  const QList<QByteArray> &after)
{
    return runRequest(connection, line, after, [&] {
        const ReplyOutcome outcome = codeOutcome(ReadNetInteger(connection));
        if (outcome.succeeded()) {
            qint64 room = MaxRowBytes;
            QByteArray received;
            readBoundedString(connection, room, received);
            if (text)
                *text = received;
        }
        return outcome;
    });
}
