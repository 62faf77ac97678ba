#pragma once

#include "platform/files/SaveFile.h"

#include <QByteArray>
#include <QString>

// Bytes of a file or clipboard text as they are built: appended here, handed on in pieces.
class GridByteSink
{
public:
    virtual ~GridByteSink() = default;

    QByteArray &bytes() { return m_bytes; }
    // Hands the bytes collected so far on once they pass a size worth writing.
    void spillWhenFull()
    {
        if (m_bytes.size() >= SpillSize)
            spill();
    }

protected:
    static constexpr qsizetype SpillSize = 1 << 20;
    virtual void spill() {}
    QByteArray m_bytes;
};

// A grid's file, collected in pieces and written through a SaveFile: it replaces the file
// only when commit() succeeds, and a writer that fails half-way leaves the file as it was.
// Raises SaveError (with the file's name and the system's reason) when it cannot be written.
class GridOutputFile : public GridByteSink
{
public:
    explicit GridOutputFile(const QString &path);

    void commit();
    // Gives up: the file stays as it was; raises SaveError with the reason.
    [[noreturn]] void fail(const QString &reason);
    // The bytes collected so far, written or not: where the next byte goes in the file.
    qint64 position() const { return m_written + m_bytes.size(); }

protected:
    void spill() override;

private:
    SaveFile m_file;
    qint64 m_written = 0;
};

// Text made safe for the formats the grid is written in.
namespace GridOutput {
// UTF-8, quickly for the ASCII texts that numbers are.
void appendUtf8(QByteArray &out, const QString &text);
// A field of delimited text: in double quotes, with quotes doubled, when it holds the
// delimiter, a quote, a line break or blanks at either end; as it stands otherwise.
void appendDelimited(QByteArray &out, const QString &text, char delimiter);
// The text of a cell for formats whose cells hold one line (plain text, rich-text tables):
// each line break becomes a blank, as the grid draws it.
QString oneLine(const QString &text);
// Text for HTML and XML element content or attribute values: &, <, >, " as references;
// control characters that XML does not allow are dropped.
void appendMarkupEscaped(QByteArray &out, const QString &text);
} // namespace GridOutput
