/*
 * Writes a grid model's cells to CSV, aligned plain text, RTF tables and XML. Each writer appends
 * to a GridOutputFile's bytes() buffer, calls spillWhenFull after every row so the whole output is
 * never held at once, and calls commit only after the last byte. Row -1 stands for the header row
 * in every loop that starts there. The text and RTF writers first measure the column widths in a
 * pass that writes nothing. writeXml names its elements through xmlName, which relies on
 * isNameStart, isNameChar and isEscapeAt.
 */
#include "platform/grid/GridWriters.h"

#include "platform/grid/GridModel.h"
#include "platform/grid/GridOutput.h"
#include "platform/grid/GridStyle.h"
#include "platform/text/RichText.h"

#include <QList>

#include <cctype>
#include <cmath>

namespace {

// Rich-text page: A4 landscape with margins of half an inch, in twips.
constexpr int RtfPaperWidth = 16838;
constexpr int RtfPaperHeight = 11906;
constexpr int RtfMargin = 720;
// 1440 twips per inch over 96 pixels per inch gives 15.
constexpr int RtfTwipsPerPixel = 15;
// Word processors take at most 63 columns in a table.
constexpr int RtfMostColumns = 63;
// Used as \trgaph, the space on each side of a cell's text, and counted twice in each column's
// width.
constexpr int RtfCellPadding = 57;

bool isNameStart(char32_t c)
{
    // XML 1.0 (fifth edition), without the colon, which namespaces give a meaning.
    return (c >= u'A' && c <= u'Z') || c == u'_' || (c >= u'a' && c <= u'z') ||
           (c >= 0xC0 && c <= 0xD6) || (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) ||
           (c >= 0x370 && c <= 0x37D) || (c >= 0x37F && c <= 0x1FFF) ||
           (c >= 0x200C && c <= 0x200D) || (c >= 0x2070 && c <= 0x218F) ||
           (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF) ||
           (c >= 0xF900 && c <= 0xFDCF) || (c >= 0xFDF0 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0xEFFFF);
}

bool isNameChar(char32_t c)
{
    // Adds digits, '-', '.', the middle dot and combining marks to the start characters, so these
    // are valid only after a name's first character.
    return isNameStart(c) || c == u'-' || c == u'.' || (c >= u'0' && c <= u'9') || c == 0xB7 ||
           (c >= 0x300 && c <= 0x36F) || (c >= 0x203F && c <= 0x2040);
}

// Whether text holds "_x" and four hexadecimal digits and '_' at position i.
bool isEscapeAt(const QList<uint> &text, qsizetype i)
{
    // The escape takes seven characters, at i to i + 6, so i + 6 must be a valid index; with a
    // size of 7, only i = 0 can match.
    if (i + 6 >= text.size() || text.at(i) != u'_' || text.at(i + 1) != u'x' ||
        text.at(i + 6) != u'_')
        return false;
    for (qsizetype k = i + 2; k < i + 6; ++k) {
        const uint c = text.at(k);
        // std::isxdigit takes only values that fit in an unsigned char, so code points of 0x80 and
        // above are turned away before the call.
        if (c >= 0x80 || !std::isxdigit(int(c)))
            return false;
    }
    return true;
}

QList<int> rtfColumnWidths(const GridModel &model)
{
    const QFont font = GridStyle::font();
    QList<int> widths;
    for (int column = 0; column < model.columnCount(); ++column) {
        const qreal pixels = GridStyle::widestText(model, column, font, font);
        // In twips: 100.2 pixels rounds up to 101, giving 1515, plus 2 × 57 of padding and 30, for
        // 1659.
        widths.append(int(std::ceil(pixels)) * RtfTwipsPerPixel + 2 * RtfCellPadding + 30);
    }
    return widths;
}

void writeRtfRow(GridByteSink &sink,
                 const GridModel &model,
                 const QList<int> &widths,
                 int first,
                 int last,
                 int row)
{
    QByteArray &out = sink.bytes();
    // \trhdr marks the header row to be repeated at the top of each page.
    const bool header = row < 0;
    out += "\\trowd\\trgaph" + QByteArray::number(RtfCellPadding) + "\\trleft0";
    if (header)
        out += "\\trhdr";
    out += "\\trbrdrt\\brdrs\\brdrw10 \\trbrdrl\\brdrs\\brdrw10 \\trbrdrb\\brdrs\\brdrw10 "
           "\\trbrdrr\\brdrs\\brdrw10 \\trbrdrh\\brdrs\\brdrw10 \\trbrdrv\\brdrs\\brdrw10";
    // \cellx gives each cell's right edge from the row's left, so the widths add up: 1659 and 2000
    // give \cellx1659 and \cellx3659.
    int right = 0;
    for (int column = first; column <= last; ++column) {
        // Indexes into writeRtf's colour table: 1 is the header colour and 2 the band for odd data
        // rows; even rows have no shading.
        if (header)
            out += "\\clcbpat1";
        else if (row % 2)
            out += "\\clcbpat2";
        right += widths.at(column);
        out += "\\cellx" + QByteArray::number(right);
    }
    out += "\r\n\\pard\\intbl\\plain\\f0\\fs16 ";
    for (int column = first; column <= last; ++column) {
        // Header cells are always left-aligned; only numeric data cells are aligned right.
        const bool numeric = !header && model.isNumeric(row, column);
        out += numeric ? "\\qr " : "\\ql ";
        RichText::appendEscaped(
            out, GridOutput::oneLine(header ? model.header(column) : model.text(row, column)));
        out += "\\cell ";
    }
    out += "\\row\r\n";
    // Per row, so the buffer stays bounded however many rows there are.
    sink.spillWhenFull();
}

} // namespace

namespace GridWriters {

void writeCsv(const QString &path, const GridModel &model)
{
    GridOutputFile file(path);
    // The UTF-8 byte-order mark comes before the header row.
    file.bytes() += "\xEF\xBB\xBF";
    writeDelimited(file, model, ',');
    file.commit();
}

void writeDelimited(GridByteSink &sink, const GridModel &model, char delimiter)
{
    QByteArray &out = sink.bytes();
    for (int row = -1; row < model.rowCount(); ++row) {
        for (int column = 0; column < model.columnCount(); ++column) {
            if (column > 0)
                out += delimiter;
            GridOutput::appendDelimited(
                out, row < 0 ? model.header(column) : model.text(row, column), delimiter);
        }
        out += "\r\n";
        sink.spillWhenFull();
    }
}

void writeText(const QString &path, const GridModel &model)
{
    // A cell on one line, its tabs as blanks too.
    auto cellText = [&model](int row, int column) {
        QString text =
            GridOutput::oneLine(row < 0 ? model.header(column) : model.text(row, column));
        return text.replace(u'\t', u' ');
    };
    // The columns' widths first: the texts are made again below rather than kept, which
    // would cost a string per cell.
    QList<qsizetype> widths;
    for (int column = 0; column < model.columnCount(); ++column) {
        qsizetype width = 0;
        // Starting at -1, the headers count towards each column's width.
        for (int row = -1; row < model.rowCount(); ++row)
            width = qMax(width, cellText(row, column).size());
        widths.append(width);
    }

    GridOutputFile file(path);
    QByteArray &out = file.bytes();
    QString line;
    for (int row = -1; row < model.rowCount(); ++row) {
        line.clear();
        for (int column = 0; column < model.columnCount(); ++column) {
            if (column > 0)
                line += QLatin1String("  ");
            const QString text = cellText(row, column);
            const bool right = row >= 0 && model.isNumeric(row, column);
            line += right ? text.rightJustified(widths.at(column), u' ')
                          : text.leftJustified(widths.at(column), u' ');
        }
        // Padding the last cells leaves blanks at the line's end: a left-justified "ab" in a width
        // of 5 would end in three blanks, which are dropped here.
        while (line.endsWith(u' '))
            line.chop(1);
        GridOutput::appendUtf8(out, line);
        out += "\r\n";
        file.spillWhenFull();
    }
    file.commit();
}

void writeRtf(const QString &path, const GridModel &model)
{
    const QList<int> widths = rtfColumnWidths(model);
    GridOutputFile file(path);
    QByteArray &out = file.bytes();
    out += "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl{\\f0\\fswiss\\fcharset0 ";
    RichText::appendEscaped(out, GridStyle::font().families().constFirst());
    out += ";}}\r\n{\\colortbl;";
    // The ';' written before the loop is colour 0, the default, so HeaderTop becomes 1 and Band 2,
    // matching \clcbpat1 and \clcbpat2.
    for (const QColor &colour : {GridStyle::HeaderTop, GridStyle::Band}) {
        out += "\\red" + QByteArray::number(colour.red()) + "\\green" +
               QByteArray::number(colour.green()) + "\\blue" + QByteArray::number(colour.blue()) +
               ';';
    }
    out += "}\r\n\\paperw" + QByteArray::number(RtfPaperWidth) + "\\paperh" +
           QByteArray::number(RtfPaperHeight) + "\\margl" + QByteArray::number(RtfMargin) +
           "\\margr" + QByteArray::number(RtfMargin) + "\\margt" + QByteArray::number(RtfMargin) +
           "\\margb" + QByteArray::number(RtfMargin) + "\\landscape\r\n";
    out += "\\viewkind4\\pard\\plain\\f0\\fs16\r\n";

    // The columns in tables as wide as the page, each under the previous one.
    const int pageWidth = RtfPaperWidth - 2 * RtfMargin;
    int first = 0;
    // Columns are packed greedily, and a table always takes its first column even if that column
    // alone is wider than the page. Widths 8000, 6000 and 3000 give columns 0 and 1 (14000), since
    // adding the third makes 17000; column 2 then forms a table of its own.
    while (first < model.columnCount()) {
        int last = first;
        int width = widths.at(first);
        // last + 1 − first is the number of columns already taken, which keeps each table at 63
        // columns or fewer.
        while (last + 1 < model.columnCount() && last + 1 - first < RtfMostColumns &&
               width + widths.at(last + 1) <= pageWidth) {
            ++last;
            width += widths.at(last);
        }
        // An empty paragraph separates one table from the next.
        if (first > 0)
            out += "\\pard\\par\r\n";
        for (int row = -1; row < model.rowCount(); ++row)
            writeRtfRow(file, model, widths, first, last, row);
        first = last + 1;
    }
    file.bytes() += "\\pard\\par\r\n}\r\n";
    file.commit();
}

void writeXml(const QString &path,
              const GridModel &model,
              const QString &listName,
              const QString &recordName)
{
    // The tags of each column, made once.
    QList<QByteArray> opening;
    QList<QByteArray> closing;
    for (int column = 0; column < model.columnCount(); ++column) {
        const QByteArray name = xmlName(model.header(column)).toUtf8();
        opening.append("  <" + name + '>');
        closing.append("</" + name + ">\n");
    }
    const QByteArray list = xmlName(listName).toUtf8();
    const QByteArray record = xmlName(recordName).toUtf8();

    GridOutputFile file(path);
    QByteArray &out = file.bytes();
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" + list + ">\n";
    // Starts at 0: the header row gives only the element names, never a record.
    for (int row = 0; row < model.rowCount(); ++row) {
        out += " <" + record + ">\n";
        for (int column = 0; column < model.columnCount(); ++column) {
            // Empty cells are left out, so a record has fewer children than there are columns
            // whenever a cell is empty.
            if (model.isEmpty(row, column))
                continue;
            out += opening.at(column);
            GridOutput::appendMarkupEscaped(out, model.text(row, column));
            out += closing.at(column);
        }
        out += " </" + record + ">\n";
        file.spillWhenFull();
    }
    file.bytes() += "</" + list + ">\n";
    file.commit();
}

QString xmlName(const QString &header)
{
    if (header.isEmpty())
        return QStringLiteral("_");
    // Working in UCS-4 treats a character beyond 16 bits as one code point rather than as two
    // UTF-16 halves.
    const QList<uint> characters = header.toUcs4();
    QString name;
    for (qsizetype i = 0; i < characters.size(); ++i) {
        const char32_t c = char32_t(characters.at(i));
        const bool valid = i == 0 ? isNameStart(c) : isNameChar(c);
        // A '_' that is valid but begins a literal "_xHHHH_" is encoded anyway, so "_x0041_"
        // becomes "_x005F_x0041_" and reads back as itself.
        if (valid && !isEscapeAt(characters, i)) {
            name += QString::fromUcs4(&c, 1);
            continue;
        }
        // A blank becomes _x0020_; U+1F600 needs eight digits and becomes _x0001F600_.
        const int digits = c > 0xFFFF ? 8 : 4;
        name += QStringLiteral("_x%1_").arg(
            QString::number(uint(c), 16).toUpper().rightJustified(digits, u'0'));
    }
    return name;
}

} // namespace GridWriters
