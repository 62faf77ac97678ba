#include "platform/grid/XlsWriter.h"

#include "platform/SaveFile.h"
#include "platform/grid/CompoundFile.h"
#include "platform/grid/GridModel.h"
#include "platform/grid/GridOutput.h"
#include "platform/grid/GridStyle.h"

#include <QFontMetricsF>
#include <QHash>
#include <QList>
#include <QtEndian>

#include <cmath>
#include <cstring>

namespace {

// Record types.
constexpr quint16 BofRecord = 0x0809;
constexpr quint16 EofRecord = 0x000A;
constexpr quint16 CodePageRecord = 0x0042;
constexpr quint16 Window1Record = 0x003D;
constexpr quint16 DateModeRecord = 0x0022;
constexpr quint16 FontRecord = 0x0031;
constexpr quint16 FormatRecord = 0x041E;
constexpr quint16 XfRecord = 0x00E0;
constexpr quint16 StyleRecord = 0x0293;
constexpr quint16 BoundSheetRecord = 0x0085;
constexpr quint16 SstRecord = 0x00FC;
constexpr quint16 ContinueRecord = 0x003C;
constexpr quint16 ExtSstRecord = 0x00FF;
constexpr quint16 ColInfoRecord = 0x007D;
constexpr quint16 DimensionsRecord = 0x0200;
constexpr quint16 Window2Record = 0x023E;
constexpr quint16 PaneRecord = 0x0041;
constexpr quint16 LabelSstRecord = 0x00FD;
constexpr quint16 NumberRecord = 0x0203;

// The most data one record holds; longer data goes on in CONTINUE records.
constexpr int MaxRecordData = 8224;
// A cell holds at most this many characters.
constexpr int MaxCellText = 32767;
// The first cell format after the fifteen style formats and the default cell format.
constexpr quint16 FirstCellXf = 16;
constexpr quint16 DefaultCellXf = 15;
// Number formats of the program's own start here; below are the spreadsheet's built-in ones.
constexpr quint16 FirstCustomFormat = 164;
constexpr quint16 BuiltInShortDate = 14;
constexpr quint16 BuiltInLongTime = 21;
constexpr quint16 BuiltInDateTime = 22;

void add16(QByteArray &out, quint16 value)
{
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

void add32(QByteArray &out, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

void addRecord(QByteArray &out, quint16 type, const QByteArray &data)
{
    add16(out, type);
    add16(out, quint16(data.size()));
    out += data;
}

bool fitsOneByte(const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() > 0xFF)
            return false;
    }
    return true;
}

// The characters of a string, one byte each when they all fit, else UTF-16.
void addCharacters(QByteArray &out, const QString &text, bool oneByte)
{
    for (const QChar c : text) {
        if (oneByte)
            out += char(c.unicode());
        else
            add16(out, c.unicode());
    }
}

// A string with a 16-bit (or 8-bit) length and its option byte.
QByteArray unicodeString(const QString &text, bool shortLength)
{
    QByteArray out;
    const bool oneByte = fitsOneByte(text);
    if (shortLength)
        out += char(text.size());
    else
        add16(out, quint16(text.size()));
    out += char(oneByte ? 0x00 : 0x01);
    addCharacters(out, text, oneByte);
    return out;
}

QByteArray bof(quint16 type)
{
    QByteArray data;
    add16(data, 0x0600); // BIFF8
    add16(data, type);
    add16(data, 0x0DBB); // build
    add16(data, 0x07CC); // year
    add32(data, 0);      // file history
    add32(data, 0x0006); // lowest version that can read it
    return data;
}

QByteArray font(const QString &name)
{
    QByteArray data;
    add16(data, 8 * 20); // height in twentieths of a point
    add16(data, 0);      // attributes
    add16(data, 0x7FFF); // colour: the window text
    add16(data, 400);    // weight: normal
    add16(data, 0);      // escapement
    data += char(0);     // underline
    data += char(0);     // family
    data += char(0);     // character set
    data += char(0);
    data += unicodeString(name, true);
    return data;
}

QByteArray xf(quint16 format, bool style)
{
    QByteArray data;
    add16(data, 0);
    add16(data, format);
    add16(data, style ? 0xFFF5 : 0x0001); // locked; a style, or a cell of style 0
    data += char(0x20);                   // aligned to the bottom
    data += char(0);
    data += char(0);
    data += char(!style && format != 0 ? 0x04 : 0x00); // the number format is the cell's own
    add32(data, 0);                                    // no borders
    add32(data, 0);
    add16(data, 0x20C0); // the window's colours
    return data;
}

// The shared strings and their CONTINUE records, with the index that finds them.
class SharedStrings
{
public:
    int add(const QString &text)
    {
        ++m_total;
        const auto found = m_index.constFind(text);
        if (found != m_index.constEnd())
            return found.value();
        const int index = int(m_strings.size());
        m_index.insert(text, index);
        m_strings.append(text);
        return index;
    }

    // Appends SST, its CONTINUE records and EXTSST to the stream.
    void write(QByteArray &stream) const
    {
        const int perBucket = qMax(8, int((m_strings.size() + 127) / 128));
        QByteArray buckets;
        add16(buckets, quint16(perBucket));

        QList<QByteArray> records;
        QByteArray current;
        add32(current, quint32(m_total));
        add32(current, quint32(m_strings.size()));
        // Where each record starts in the stream, for the index.
        qsizetype recordStart = stream.size();
        auto startRecord = [&] {
            recordStart += 4 + current.size();
            records.append(current);
            current.clear();
        };
        for (int i = 0; i < m_strings.size(); ++i) {
            const QString &text = m_strings.at(i);
            const bool oneByte = fitsOneByte(text);
            const int charSize = oneByte ? 1 : 2;
            // A string's length and option byte stay in one record with its first character.
            if (current.size() + 3 + (text.isEmpty() ? 0 : charSize) > MaxRecordData)
                startRecord();
            if (i % perBucket == 0) {
                add32(buckets, quint32(recordStart + 4 + current.size()));
                add16(buckets, quint16(4 + current.size()));
                add16(buckets, 0);
            }
            add16(current, quint16(text.size()));
            current += char(oneByte ? 0x00 : 0x01);
            qsizetype done = 0;
            while (done < text.size()) {
                const qsizetype room = (MaxRecordData - current.size()) / charSize;
                if (room <= 0) {
                    startRecord();
                    // The characters go on after an option byte of their own.
                    current += char(oneByte ? 0x00 : 0x01);
                    continue;
                }
                const qsizetype count = qMin(room, text.size() - done);
                addCharacters(current, text.mid(done, count), oneByte);
                done += count;
            }
        }
        records.append(current);
        for (int r = 0; r < records.size(); ++r)
            addRecord(stream, r == 0 ? SstRecord : ContinueRecord, records.at(r));
        addRecord(stream, ExtSstRecord, buckets);
    }

private:
    QHash<QString, int> m_index;
    QList<QString> m_strings;
    qint64 m_total = 0;
};

// The cell formats: the default one for texts, one per number pattern and per kind of date.
class CellFormats
{
public:
    quint16 xfFor(const GridCellFormat *format)
    {
        if (!format)
            return DefaultCellXf;
        quint16 number = BuiltInDateTime;
        switch (format->kind()) {
        case GridValueKind::Number: {
            const QString pattern = format->spreadsheetPattern();
            if (pattern.isEmpty())
                return DefaultCellXf;
            qsizetype at = m_patterns.indexOf(pattern);
            if (at < 0) {
                m_patterns.append(pattern);
                at = m_patterns.size() - 1;
            }
            number = quint16(FirstCustomFormat + at);
            break;
        }
        case GridValueKind::Date:
            number = BuiltInShortDate;
            break;
        case GridValueKind::Time:
            number = BuiltInLongTime;
            break;
        case GridValueKind::DateTime:
            break;
        }
        qsizetype at = m_xfFormats.indexOf(number);
        if (at < 0) {
            m_xfFormats.append(number);
            at = m_xfFormats.size() - 1;
        }
        return quint16(FirstCellXf + at);
    }

    void write(QByteArray &stream) const
    {
        for (int i = 0; i < m_patterns.size(); ++i) {
            QByteArray data;
            add16(data, quint16(FirstCustomFormat + i));
            data += unicodeString(m_patterns.at(i), false);
            addRecord(stream, FormatRecord, data);
        }
        for (int i = 0; i < 15; ++i)
            addRecord(stream, XfRecord, xf(0, true));
        addRecord(stream, XfRecord, xf(0, false));
        for (const quint16 number : m_xfFormats)
            addRecord(stream, XfRecord, xf(number, false));
    }

private:
    QList<QString> m_patterns;
    QList<quint16> m_xfFormats;
};

void addNumber(QByteArray &out, int row, int column, quint16 format, double value)
{
    // Record head, row, column, format and the eight bytes of the double, little-endian.
    char bytes[18];
    qToLittleEndian<quint16>(NumberRecord, bytes);
    qToLittleEndian<quint16>(14, bytes + 2);
    qToLittleEndian<quint16>(quint16(row), bytes + 4);
    qToLittleEndian<quint16>(quint16(column), bytes + 6);
    qToLittleEndian<quint16>(format, bytes + 8);
    quint64 bits;
    std::memcpy(&bits, &value, sizeof bits);
    qToLittleEndian<quint64>(bits, bytes + 10);
    out.append(bytes, sizeof bytes);
}

void addLabel(QByteArray &out, int row, int column, int index)
{
    add16(out, LabelSstRecord);
    add16(out, 10);
    add16(out, quint16(row));
    add16(out, quint16(column));
    add16(out, DefaultCellXf);
    add32(out, quint32(index));
}

// The worksheet: column widths, dimensions, cells, window with the header row frozen.
QByteArray worksheet(const GridModel &model, SharedStrings &strings, CellFormats &formats)
{
    const int rows = model.rowCount() + 1;
    const int columns = model.columnCount();
    QByteArray sheet;
    addRecord(sheet, BofRecord, bof(0x0010));

    const QFont font = GridStyle::font();
    const qreal digit = qMax<qreal>(1, QFontMetricsF(font).horizontalAdvance(QLatin1Char('0')));
    for (int column = 0; column < columns; ++column) {
        const qreal widest = GridStyle::widestText(model, column, font, font);
        QByteArray data;
        add16(data, quint16(column));
        add16(data, quint16(column));
        // In 256ths of the width of a digit, with room on both sides.
        add16(data, quint16(qBound<qreal>(256, (widest / digit + 2) * 256, 255 * 256)));
        add16(data, DefaultCellXf);
        add16(data, 0);
        add16(data, 0);
        addRecord(sheet, ColInfoRecord, data);
    }

    QByteArray dimensions;
    add32(dimensions, 0);
    add32(dimensions, quint32(rows));
    add16(dimensions, 0);
    add16(dimensions, quint16(columns));
    add16(dimensions, 0);
    addRecord(sheet, DimensionsRecord, dimensions);

    QList<quint16> columnFormats;
    for (int column = 0; column < columns; ++column) {
        columnFormats.append(formats.xfFor(model.format(column)));
        const QString header = model.header(column).left(MaxCellText);
        if (!header.isEmpty())
            addLabel(sheet, 0, column, strings.add(header));
    }
    for (int row = 0; row < model.rowCount(); ++row) {
        for (int column = 0; column < columns; ++column) {
            if (model.isEmpty(row, column))
                continue;
            const GridCellFormat *format = model.format(column);
            const double value = model.value(row, column);
            // A cell holds no infinity: such a value goes as the text the grid shows.
            if (format && std::isfinite(value)) {
                addNumber(sheet, row + 1, column, columnFormats.at(column),
                          format->shownValue(value));
            } else {
                addLabel(sheet, row + 1, column,
                         strings.add(model.text(row, column).left(MaxCellText)));
            }
        }
    }

    QByteArray window;
    add16(window, 0x07BE); // frozen header row, grid lines, headings, zeros, selected, shown
    add16(window, 0);
    add16(window, 0);
    add32(window, 0x40);
    add16(window, 0);
    add16(window, 0);
    add32(window, 0);
    addRecord(sheet, Window2Record, window);
    QByteArray pane;
    add16(pane, 0); // no columns frozen
    add16(pane, 1); // the header row frozen
    add16(pane, 1); // the first row below it
    add16(pane, 0);
    add16(pane, 2); // the lower pane is active
    addRecord(sheet, PaneRecord, pane);
    addRecord(sheet, EofRecord, QByteArray());
    return sheet;
}

} // namespace

namespace XlsWriter {

QString sheetName(const QString &name)
{
    QString safe = name;
    for (QChar &c : safe) {
        if (c == u':' || c == u'\\' || c == u'/' || c == u'?' || c == u'*' || c == u'[' ||
            c == u']' || c.unicode() < 0x20)
            c = u'_';
    }
    safe = safe.left(31);
    while (safe.startsWith(u'\''))
        safe.remove(0, 1);
    while (safe.endsWith(u'\''))
        safe.chop(1);
    return safe.isEmpty() ? QStringLiteral("Sheet1") : safe;
}

void write(const QString &path, const GridModel &model, const QString &name)
{
    if (model.rowCount() + 1 > MaxRows || model.columnCount() > MaxColumns) {
        // Nothing is written: a sheet cut short would pass for the whole table.
        throw SaveError(path,
                        QStringLiteral("The table has %1 rows and %2 columns; an Excel 97-2003 "
                                       "sheet holds at most %3 rows below the header and %4 "
                                       "columns.")
                            .arg(model.rowCount())
                            .arg(model.columnCount())
                            .arg(MaxRows - 1)
                            .arg(MaxColumns));
    }
    SharedStrings strings;
    CellFormats formats;
    const QByteArray sheet = worksheet(model, strings, formats);

    QByteArray book;
    addRecord(book, BofRecord, bof(0x0005));
    QByteArray codePage;
    add16(codePage, 1200); // strings are Unicode
    addRecord(book, CodePageRecord, codePage);
    QByteArray window;
    add16(window, 0x0168);
    add16(window, 0x001E);
    add16(window, 0x3A5C);
    add16(window, 0x2328);
    add16(window, 0x0038); // horizontal and vertical scroll bars, sheet tabs
    add16(window, 0);      // active sheet
    add16(window, 0);      // first tab shown
    add16(window, 1);      // sheets selected
    add16(window, 0x0258); // width of the tab bar
    addRecord(book, Window1Record, window);
    QByteArray dateMode;
    add16(dateMode, 0); // day numbers count from 1900
    addRecord(book, DateModeRecord, dateMode);
    // Font index 4 does not exist: four fonts fill 0 to 3.
    const QString face = GridStyle::font().families().constFirst();
    for (int i = 0; i < 4; ++i)
        addRecord(book, FontRecord, font(face));
    formats.write(book);
    addRecord(book, StyleRecord, QByteArray::fromHex("008000FF")); // built-in style Normal

    QByteArray sheetEntry;
    add32(sheetEntry, 0); // the sheet's position, set below
    sheetEntry += char(0);
    sheetEntry += char(0);
    sheetEntry += unicodeString(sheetName(name), true);
    const qsizetype sheetEntryAt = book.size() + 4;
    addRecord(book, BoundSheetRecord, sheetEntry);
    strings.write(book);
    addRecord(book, EofRecord, QByteArray());

    qToLittleEndian(quint32(book.size()), book.data() + sheetEntryAt);
    book += sheet;

    GridOutputFile file(path);
    file.bytes() = CompoundFile::wrap(QStringLiteral("Workbook"), std::move(book));
    file.commit();
}

} // namespace XlsWriter
