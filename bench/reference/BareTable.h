#pragma once

#include <QByteArray>

#include <memory>

class BareTableModel;
class QTableView;

// The least a program can do to show a measurement reply: its own blocking socket to the
// server, the reply read in large pieces, every shown cell parsed once into one array of
// doubles, and a plain QTableView over a minimal model of that array. The window benchmarks
// time their windows against it, in the same run, so the ratio says what the windows cost on
// top of the bytes, the parsing and the painting that any table of the reply must pay.
class BareTable
{
public:
    BareTable();
    ~BareTable();
    BareTable(const BareTable &) = delete;
    BareTable &operator=(const BareTable &) = delete;

    // Connects to the server on the loopback port and logs on; false (with the reason on
    // standard error) when that fails.
    bool connect(quint16 port, const QByteArray &password);
    // Sends the request line, reads the whole reply into the array, shows it in a view of
    // the given size and returns once the view has painted: the time from the request to
    // the paint, in milliseconds; a negative number when the reply could not be read. The
    // view of the load before goes first.
    double open(const QByteArray &requestLine, int width, int height);
    // The shape of the last table shown.
    int rows() const;
    int columns() const;
    // Lets the last table go.
    void close();

private:
    bool fill(char *dst, qint64 n);
    bool readInteger(qint32 &value);
    bool readCell(QByteArray &cell);
    bool readReply();

    int m_fd = -1;
    // Bytes received and not yet taken.
    QByteArray m_buffer;
    qsizetype m_at = 0;
    std::unique_ptr<BareTableModel> m_model;
    std::unique_ptr<QTableView> m_view;
};
