#pragma once

#include <QByteArray>
#include <QString>

// Wraps one stream in a compound document (the container of .xls and .doc files): a header,
// the stream's sectors, a directory naming it under the root, and the allocation tables.
// Streams shorter than 4096 bytes are padded to that size so that no mini stream is needed.
namespace CompoundFile {
QByteArray wrap(const QString &streamName, QByteArray stream);
}
