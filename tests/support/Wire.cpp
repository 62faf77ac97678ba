/*
 * Encodes wire values: 4-byte big-endian integers, length-prefixed strings, CR LF lines, and row
 * sets built from them.
 */
#include "tests/support/Wire.h"

#include <QtEndian>

namespace Wire {

QByteArray integer(qint32 value)
{
    QByteArray bytes(4, Qt::Uninitialized);
    qToBigEndian<qint32>(value, bytes.data());
    return bytes;
}

QByteArray string(const QByteArray &text)
{
    return integer(qint32(text.size())) + text;
}

QByteArray line(const QByteArray &text)
{
    return text + "\r\n";
}

QByteArray rowSet(const QList<QList<QByteArray>> &rows, int columns)
{
    // With no rows, only a zero row count is sent, with no column count.
    if (rows.isEmpty())
        return integer(0);
    // Rows {"a"} and {"b","c"} give 2 columns; the short row is padded with an empty string, which
    // is sent as length 0.
    if (columns < 0) {
        columns = 0;
        for (const auto &row : rows)
            columns = std::max(columns, int(row.size()));
    }
    QByteArray out = integer(qint32(rows.size())) + integer(columns);
    for (const auto &row : rows) {
        for (int c = 0; c < columns; ++c)
            out += string(c < row.size() ? row.at(c) : QByteArray());
    }
    return out;
}

} // namespace Wire
