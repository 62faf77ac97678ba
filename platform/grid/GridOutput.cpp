/*
 * Builds the bytes of grid files and clipboard texts. GridOutputFile gathers bytes in the buffer
 * it inherits from GridByteSink and writes them to its SaveFile whenever spill runs, through
 * spillWhenFull or commit. The GridOutput functions append cell texts as UTF-8, as quoted
 * delimited fields, as single lines, or escaped for markup, each copying a leading ASCII run byte
 * by byte before converting the rest.
 */
#include "platform/grid/GridOutput.h"

namespace {

// Appends the first `count` characters of text, all below 0x80, as single bytes.
void appendAscii(QByteArray &out, const QString &text, qsizetype count)
{
    // The caller guarantees the first `count` characters are below 0x80; the buffer grows once and
    // each character is written as one byte.
    const qsizetype at = out.size();
    out.resize(at + count);
    char *bytes = out.data() + at;
    const QChar *characters = text.constData();
    for (qsizetype i = 0; i < count; ++i)
        bytes[i] = char(characters[i].unicode());
}

} // namespace

GridOutputFile::GridOutputFile(const QString &path)
    : m_file(path)
{}

void GridOutputFile::commit()
{
    // Spills first, or the last piece of the buffer would never reach the file.
    spill();
    m_file.commit();
}

void GridOutputFile::fail(const QString &reason)
{
    m_file.fail(reason);
}

void GridOutputFile::spill()
{
    if (m_bytes.isEmpty())
        return;
    // Stops at the first failed write: the rest of a large grid is not worth building.
    if (m_file.write(m_bytes) != m_bytes.size())
        m_file.fail(QString());
    // The buffer's size moves into m_written, so position() is the same before and after a spill.
    m_written += m_bytes.size();
    m_bytes.clear();
}

namespace GridOutput {

void appendUtf8(QByteArray &out, const QString &text)
{
    qsizetype ascii = 0;
    while (ascii < text.size() && text.at(ascii).unicode() < 0x80)
        ++ascii;
    // Only the part after the ASCII run is converted. Example: "12.5 €" copies "12.5 " directly
    // and converts "€" alone.
    appendAscii(out, text, ascii);
    if (ascii < text.size())
        out += QStringView(text).mid(ascii).toUtf8();
}

void appendDelimited(QByteArray &out, const QString &text, char delimiter)
{
    // Leading or trailing whitespace forces quotes; the loop below stops as soon as a reason to
    // quote is found.
    bool quote = !text.isEmpty() && (text.front().isSpace() || text.back().isSpace());
    for (qsizetype i = 0; i < text.size() && !quote; ++i) {
        const QChar c = text.at(i);
        quote = c == QLatin1Char(delimiter) || c == u'"' || c == u'\n' || c == u'\r';
    }
    if (!quote) {
        appendUtf8(out, text);
        return;
    }
    out += '"';
    QString doubled = text;
    // Quotes are doubled inside the field: a"b becomes "a""b".
    appendUtf8(out, doubled.replace(u'"', QStringLiteral("\"\"")));
    out += '"';
}

QString oneLine(const QString &text)
{
    if (!text.contains(u'\n') && !text.contains(u'\r'))
        return text;
    QString line = text;
    // The pair is replaced first so "a\r\nb" becomes "a b" with one blank, not two.
    line.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    line.replace(u'\r', u' ');
    line.replace(u'\n', u' ');
    return line;
}

void appendMarkupEscaped(QByteArray &out, const QString &text)
{
    // Most cells are numbers: plain ASCII with nothing to escape, copied in one go.
    qsizetype plain = 0;
    while (plain < text.size()) {
        const char16_t c = text.at(plain).unicode();
        if (c >= 0x80 || c < 0x20 || c == u'&' || c == u'<' || c == u'>' || c == u'"')
            break;
        ++plain;
    }
    appendAscii(out, text, plain);
    for (qsizetype i = plain; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        switch (c) {
        case u'&':
            out += "&amp;";
            break;
        case u'<':
            out += "&lt;";
            break;
        case u'>':
            out += "&gt;";
            break;
        case u'"':
            out += "&quot;";
            break;
        case u'\r':
            // As a reference, since XML parsers turn a literal carriage return into a line feed.
            out += "&#13;";
            break;
        default:
            if (c < 0x20 && c != u'\t' && c != u'\n')
                break; // no XML document may hold it, not even as a reference
            // U+FFFE and U+FFFF are not XML characters and are dropped.
            if (c == 0xFFFE || c == 0xFFFF)
                break;
            if (c < 0x80) {
                out += char(c);
            } else if (QChar::isHighSurrogate(c) && i + 1 < text.size() &&
                       text.at(i + 1).isLowSurrogate()) {
                out += text.mid(i, 2).toUtf8();
                ++i;
            } else if (!QChar::isSurrogate(c)) {
                out += QString(text.at(i)).toUtf8();
            }
        }
    }
}

} // namespace GridOutput
