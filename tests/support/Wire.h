#pragma once

#include <QByteArray>
#include <QList>

// Builds the exact bytes of wire values and replies, for scripted peers and benchmarks.
namespace Wire {
QByteArray integer(qint32 value);
QByteArray string(const QByteArray &text);
QByteArray line(const QByteArray &text); // text + CR LF
// A RowSetReply: row count, column count (the widest row's unless given), then the cells.
QByteArray rowSet(const QList<QList<QByteArray>> &rows, int columns = -1);
} // namespace Wire
