#pragma once

#include <QString>

class GridByteSink;
class GridModel;

// How a grid is written as an HTML page; the HTML settings dialog edits it.
struct GridHtmlSettings
{
    // General.
    QString title;       // the page's title
    int borderWidth = 1; // pixels; 0 draws no lines
    int cellSpacing = 0;
    int cellPadding = 2;
    int tableWidth = 0; // percent of the page; 0 leaves the width to the cells

    // Cells.
    bool useGridColors = true; // the header row's colour and the row bands of the screen
    bool noWrap = true;        // a cell's text stays on one line
    bool alignNumbers = true;  // numbers to the right, as on the screen
    QString fontFace = QStringLiteral("Tahoma");
    int fontSize = 8; // points; 0 leaves the size to the browser

    // Tags: HTML put before and after the table as it stands.
    QString prefix;
    QString suffix;

    // Files: HTML files whose contents go above and below the table.
    QString headerFile;
    QString footerFile;
};

namespace GridHtml {
// The table alone, with its header row, in the settings' colours and lines.
void writeTable(GridByteSink &out, const GridModel &model, const GridHtmlSettings &settings);
// The whole page, a well-formed XHTML document in UTF-8 with the header row and every data
// row of the grid, written to a file, which is replaced only once it is complete. Raises
// SaveError when the file cannot be written or a header or footer file cannot be read.
void writeFile(const QString &path, const GridModel &model, const GridHtmlSettings &settings);
} // namespace GridHtml
