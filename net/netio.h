#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

class TcpClient;

// The three wire functions: every value on the connection is a NetInteger (32-bit,
// big-endian) or a NetString (a NetInteger byte count, then the bytes).
qint32 ReadNetInteger(TcpClient &connection);
QByteArray ReadNetString(TcpClient &connection);
void WriteNetString(TcpClient &connection, const QByteArray &text);

// The text of every request line the client sends (without the closing CR LF).
namespace DbapiRequest {
QByteArray experimentList();
QByteArray experimentRecord(const QByteArray &experimentId);
QByteArray experimentSummary(const QByteArray &experimentId);
// channel is the FilterChannel word, "Primary" or "Secondary".
QByteArray
measurements(const QByteArray &experimentId, bool secure, int device, const QByteArray &channel);
// The same with the device number as the text a record cell holds, sent as it is.
QByteArray measurements(const QByteArray &experimentId,
                        bool secure,
                        const QByteArray &device,
                        const QByteArray &channel);
QByteArray tableRows(const QByteArray &table);
QByteArray deviceConfiguration();
QByteArray deviceRow(const QByteArray &table, int device);
QByteArray statusChange(const QByteArray &experimentId, const QByteArray &status);
QByteArray passPhraseCheck(const QByteArray &experimentId);
} // namespace DbapiRequest

// The cells of one reply row. Asking for a cell the row does not have raises
// ListIndexError, as the client's row readers expect.
class RowCells
{
public:
    explicit RowCells(const QList<QByteArray> &cells, qint32 replyRows = 0)
        : m_cells(cells)
        , m_replyRows(replyRows)
    {}
    int count() const { return int(m_cells.size()); }
    const QByteArray &at(int column) const;
    QString text(int column) const;
    // The number of rows the reply announced before its first row: what a reader may size
    // its table for once. Only announced: the rows that really come may be fewer.
    qint32 replyRows() const { return m_replyRows; }

private:
    const QList<QByteArray> &m_cells;
    qint32 m_replyRows = 0;
};

// How a request ended.
struct ReplyOutcome
{
    enum Status {
        Done,      // rows were read, or the code was 0
        Empty,     // a row count of 0
        Failed,    // a server error code or socket error 10053/10054, shown unless the caller
                   // asked to be told (RequestReport::Caller)
        OtherCode, // a negative row count or a non-zero code outside the server's error table
    };
    ReplyOutcome() = default;
    ReplyOutcome(Status status, qint32 code)
        : status(status)
        , code(code)
    {}

    Status status = Done;
    // The row count of a row set, or the code of a code reply; for Failed, the server's error
    // code (negative) or the socket error number 10053 or 10054.
    qint32 code = 0;
    // For Failed: the message of the server error code or of the socket error.
    QString failureText;
    bool succeeded() const { return status == Done; }
};

using RowHandler = std::function<void(const RowCells &)>;

// The most one reply row may hold. The widest table has 26 columns and a cell is a few
// kilobytes (a list of 200 values), a summary or notes text rarely more than 64 KiB; every
// real row fits many times over. Without a bound, a reply announcing millions of empty
// cells would make the client keep a list entry for each. The text of a code-plus-text
// reply (the summary) is held to the same byte bound.
inline constexpr qint32 MaxReplyColumns = 256;
inline constexpr qint64 MaxRowBytes = 16 << 20;

// Whether a request shows the hourglass while it runs. Most do; a read that runs on a
// timer in the background (the control window's status poll) leaves the cursor alone.
enum class RequestCursor { Hourglass, Unchanged };

// Whether a request shows the boxes of server error codes and of socket errors 10053 and
// 10054 itself, or leaves their message to its caller in ReplyOutcome::failureText (a
// background refresh, which tells of its failures in its own window rather than by a box
// at every turn).
enum class RequestReport { Box, Caller };

// Sends one request (its line, then each of `after` as a NetString) and reads its whole
// RowSetReply, handing each row to onRow and letting the event loop run between rows once
// a couple of milliseconds have gone. Shows the server's error codes and socket errors 10053
// and 10054; any other failure passes on to the caller. "No Connection" when the connection
// is not open. A row beyond MaxReplyColumns or MaxRowBytes closes the connection and raises
// MalformedReplyError as soon as its column count or a cell's length says so.
ReplyOutcome RunRowSetRequest(TcpClient &connection,
                              const QByteArray &line,
                              const RowHandler &onRow,
                              const QList<QByteArray> &after = {},
                              RequestCursor cursor = RequestCursor::Hourglass,
                              RequestReport report = RequestReport::Box);
// The same for a CodeReply.
ReplyOutcome
RunCodeRequest(TcpClient &connection, const QByteArray &line, const QList<QByteArray> &after = {});
// The same for a CodeStringReply; text receives the string that follows a code of 0.
ReplyOutcome RunCodeStringRequest(TcpClient &connection,
                                  const QByteArray &line,
                                  QByteArray *text,
                                  const QList<QByteArray> &after = {});

// Whether a table has rows for a request, its rows read and dropped.
enum class RowPresence {
    Failed, // the request failed after a message (a server error code, socket error 10053/10054)
    NoRows, // a row count of 0, or a negative one outside the server's error codes
    Rows,   // at least one row
};
RowPresence QueryRowPresence(TcpClient &connection, const QByteArray &line);

// Shows the "Network Database" box for a server error code; false for any other code.
bool ReportDbapiError(qint32 code);
// The message of socket error 10053 or 10054, or an empty text for any other error number.
QString SocketErrorText(int errorCode, const QString &errorText);
// Shows the "Socket Error" box for 10053 and 10054; false for any other error number.
bool ReportSocketError(int errorCode, const QString &errorText);
