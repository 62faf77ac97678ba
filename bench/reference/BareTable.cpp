/*
 * A minimal table client: it logs on over a blocking loopback socket, sends one request line,
 * turns the row-set reply into one flat array of doubles and shows it in a QTableView. It reports
 * the milliseconds from sending the request to the view's first paint. connect must succeed before
 * open. fill, readInteger, readCell and readReply all read through m_buffer, with m_at marking the
 * next unread byte. The model is created before the reply is read, and readReply sets its size
 * from the first row.
 */
#include "bench/reference/BareTable.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QTableView>
#include <QtEndian>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <cstdio>
#include <vector>

namespace {

// The cells of a measurement row that the table shows, and where their values start.
constexpr int FilterCell = 3;
constexpr int DateCell = 5;
constexpr int TimeCell = 6;
constexpr int CassetteCell = 7;
constexpr int CoverCell = 8;
constexpr int BlankCell = 9;
constexpr int WellsCell = 10;
constexpr int ValuesCell = 11;
// The six numbers placed before the per-well values, in readReply's order: filter, date, time,
// blank, cover, cassette.
constexpr int LeadingColumns = 6;

double number(const char *begin, const char *end)
{
    double value = 0;
    // from_chars leaves value untouched on an empty or unparsable range, so such cells read as 0.
    std::from_chars(begin, end, value);
    return value;
}

double number(const QByteArray &cell)
{
    return number(cell.constData(), cell.constData() + cell.size());
}

// "hh:mm:ss" as seconds of the day.
double seconds(const QByteArray &cell)
{
    double total = 0;
    // Each part shifts the total by a factor of 60: "12:00:30" gives (12*60+0)*60+30 = 43230.
    for (const QByteArray &part : cell.split(':'))
        total = total * 60 + number(part);
    return total;
}

// Notes the first paint of the widget it watches.
class PaintSeen : public QObject
{
public:
    bool painted = false;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            painted = true;
        // Returning false lets the paint event reach the viewport as usual.
        return false;
    }
};

} // namespace

// Rows of doubles, one array for the whole table, each written as text when it is drawn.
class BareTableModel : public QAbstractTableModel
{
public:
    int rows = 0;
    int columns = 0;
    std::vector<double> cells;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        // A flat table: only the invisible root has rows or columns.
        return parent.isValid() ? 0 : rows;
    }
    int columnCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : columns;
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DisplayRole || !index.isValid())
            return QVariant();
        // Cells are row-major, so row r, column c sits at r*columns+c; the text is formatted to
        // three decimals on every call.
        return QString::number(
            cells[size_t(index.row()) * size_t(columns) + size_t(index.column())], 'f', 3);
    }
};

BareTable::BareTable() = default;

BareTable::~BareTable()
{
    close();
    if (m_fd >= 0)
        ::close(m_fd);
}

bool BareTable::connect(quint16 port, const QByteArray &password)
{
    m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The short-circuit skips connect when socket failed; on either failure m_fd is kept and the
    // destructor closes it.
    if (m_fd < 0 || ::connect(m_fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
        std::perror("bare table: connect");
        return false;
    }
    // The logon: the password and an empty second value, then the server's code.
    QByteArray logon(4, Qt::Uninitialized);
    qToBigEndian<qint32>(qint32(password.size()), logon.data());
    // A big-endian length, the bytes, then a zero length for the empty second value: "abc" becomes
    // 00 00 00 03 a b c 00 00 00 00.
    logon += password + QByteArray(4, '\0');
    qint32 code = -1;
    // A short send counts as a refusal, because there is no retry loop.
    if (::send(m_fd, logon.constData(), size_t(logon.size()), MSG_NOSIGNAL) != logon.size() ||
        !readInteger(code) || code != 0) {
        std::fprintf(stderr, "bare table: logon refused\n");
        return false;
    }
    return true;
}

double BareTable::open(const QByteArray &requestLine, int width, int height)
{
    // The previous table is dropped before the clock starts, so its teardown is not timed.
    close();
    QElapsedTimer clock;
    clock.start();
    const QByteArray line = requestLine + "\r\n";
    if (::send(m_fd, line.constData(), size_t(line.size()), MSG_NOSIGNAL) != line.size())
        return -1;
    m_model = std::make_unique<BareTableModel>();
    if (!readReply())
        return -1;
    m_view = std::make_unique<QTableView>();
    m_view->setModel(m_model.get());
    m_view->resize(width, height);
    PaintSeen seen;
    m_view->viewport()->installEventFilter(&seen);
    m_view->show();
    // Events are processed in slices of up to 50 ms until the filter has seen a Paint on the
    // viewport.
    while (!seen.painted)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    m_view->viewport()->removeEventFilter(&seen);
    return clock.nsecsElapsed() / 1e6;
}

int BareTable::rows() const
{
    return m_model ? m_model->rows : 0;
}

int BareTable::columns() const
{
    return m_model ? m_model->columns : 0;
}

void BareTable::close()
{
    // The view holds a raw pointer to the model, so it must go first.
    m_view.reset();
    m_model.reset();
}

bool BareTable::fill(char *dst, qint64 n)
{
    while (n > 0) {
        // The buffer is refilled only when it is fully consumed; any bytes left over stay for the
        // next read.
        if (m_at == m_buffer.size()) {
            m_buffer.resize(1 << 16);
            const ssize_t got = ::recv(m_fd, m_buffer.data(), size_t(m_buffer.size()), 0);
            if (got <= 0)
                return false;
            m_buffer.resize(got);
            m_at = 0;
        }
        const qint64 part = qMin<qint64>(n, m_buffer.size() - m_at);
        std::memcpy(dst, m_buffer.constData() + m_at, size_t(part));
        m_at += part;
        dst += part;
        n -= part;
    }
    return true;
}

bool BareTable::readInteger(qint32 &value)
{
    char bytes[4];
    if (!fill(bytes, 4))
        return false;
    value = qFromBigEndian<qint32>(bytes);
    return true;
}

bool BareTable::readCell(QByteArray &cell)
{
    qint32 length = 0;
    // A negative length fails the read; a zero length yields an empty cell.
    if (!readInteger(length) || length < 0)
        return false;
    cell.resize(length);
    return fill(cell.data(), length);
}

bool BareTable::readReply()
{
    qint32 rows = 0;
    qint32 columns = 0;
    // An empty result fails, and columns must exceed ValuesCell so every cell index used below
    // exists.
    if (!readInteger(rows) || rows <= 0 || !readInteger(columns) || columns <= ValuesCell)
        return false;
    std::vector<QByteArray> row(static_cast<size_t>(columns));
    for (qint32 r = 0; r < rows; ++r) {
        for (QByteArray &cell : row) {
            if (!readCell(cell))
                return false;
        }
        if (r == 0) {
            // The first row's well list gives the table its width, once.
            m_model->rows = rows;
            // A well list "101;102;103" has two semicolons, giving 6+2+1 = 9 columns. Later rows
            // with more values are cut at that width, and rows with fewer values leave zeros.
            m_model->columns = LeadingColumns + int(row[WellsCell].count(';')) + 1;
            m_model->cells.assign(size_t(rows) * size_t(m_model->columns), 0.0);
        }
        double *cells = m_model->cells.data() + size_t(r) * size_t(m_model->columns);
        cells[0] = number(row[FilterCell]);
        cells[1] = number(row[DateCell]);
        cells[2] = seconds(row[TimeCell]);
        cells[3] = number(row[BlankCell]);
        cells[4] = number(row[CoverCell]);
        cells[5] = number(row[CassetteCell]);
        const QByteArray &values = row[ValuesCell];
        const char *at = values.constData();
        const char *end = at + values.size();
        // After the last value, next equals end, which pushes at past end and ends the loop:
        // "0.05;0.06" fills columns 6 and 7 only.
        for (int column = LeadingColumns; column < m_model->columns && at <= end; ++column) {
            const char *next = std::find(at, end, ';');
            cells[column] = number(at, next);
            at = next + 1;
        }
    }
    return true;
}
