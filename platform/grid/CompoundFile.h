#pragma once

#include <QString>
#include <QtGlobal>

class GridOutputFile;

// Writes a compound document (the container of .xls and .doc files) holding one stream, front
// to back in one pass: the header, the stream's sectors, one directory sector naming the
// stream under the root, and the allocation tables. The stream's size is given first, so that
// every table is known before the stream's bytes go by and none of them is held back. Streams
// shorter than 4096 bytes are padded to that size so that no mini stream is needed.
class CompoundFileWriter
{
public:
    // The largest stream the document holds: its directory keeps sizes below 2 GB.
    static constexpr qint64 MaxStreamSize = 0x7FFFFFFF;

    // Writes the header to file; the stream's streamSize bytes (at most MaxStreamSize) are
    // appended to the file next.
    CompoundFileWriter(GridOutputFile &file, const QString &streamName, qint64 streamSize);

    // Once the stream's bytes are in: pads its last sector and writes the directory and the
    // allocation tables. A stream that came to another size than was announced fails the file
    // rather than leave a document whose tables do not match it.
    void finish();

private:
    GridOutputFile &m_file;
    QString m_streamName;
    qint64 m_streamSize = 0; // as announced
    qint64 m_streamStart = 0;
    quint32 m_streamSectors = 0;
    quint32 m_fatSectors = 0;
    quint32 m_difatSectors = 0;
};
