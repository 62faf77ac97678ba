#pragma once

#include <QString>

class GridByteSink;
class GridModel;

// The files a grid is written to. Each writes the cells as the grid shows them, the header
// row first, into a temporary file that replaces `path` only once it is complete, so a
// writer that fails leaves whatever was there before; a failure raises SaveError (with the
// file's name and the reason) for the command to show. The HTML page is GridHtml's and the
// spreadsheet XlsWriter's.
namespace GridWriters {

// Comma-separated values in UTF-8 with a byte-order mark (how spreadsheets recognise
// UTF-8), lines ended by CR LF; a field is quoted when it holds a comma, a quote, a line
// break or blanks at either end, with its quotes doubled.
void writeCsv(const QString &path, const GridModel &model);

// The header row and every data row as delimited text (appendDelimited's fields), lines
// ended by CR LF: the body of the CSV file and of the clipboard's tab-separated text.
void writeDelimited(GridByteSink &sink, const GridModel &model, char delimiter);

// Plain text in UTF-8: each column as wide as its longest text, numbers aligned to the
// right, two blanks between columns, lines ended by CR LF.
void writeText(const QString &path, const GridModel &model);

// Rich text that word processors open as tables on landscape pages: the columns are cut
// into tables as wide as a page, one after another, each with the header row repeated at
// the top of every page; numbers aligned to the right.
void writeRtf(const QString &path, const GridModel &model);

// XML in UTF-8: the element `listName` holds one `recordName` element per data row, with
// one child per non-empty cell, named after its column's header (xmlName) and holding the
// cell's text.
void writeXml(const QString &path,
              const GridModel &model,
              const QString &listName = QStringLiteral("VastelPelmoraXML"),
              const QString &recordName = QStringLiteral("VastelPelmoraXMLRecord"));

// A header as an XML element name, encoded the way spreadsheet programs do so that no
// header is lost: each character that may not stand at its place in a name (a blank, a
// degree sign, a leading digit, a colon) as _xHHHH_ with its code in hexadecimal (_xHHHHHHHH_
// beyond 16 bits), and the '_' of a literal "_xHHHH_" as _x005F_. Valid names pass
// unchanged ("Blank"); "Cover C°" becomes "Cover_x0020_C_x00B0_". An empty header is
// named "_".
QString xmlName(const QString &header);

} // namespace GridWriters
