/*
 * Writes a grid as an HTML page. writePage reads the optional header and footer files first, then
 * emits the head with a style sheet built from the settings, the raw prefix, the table from
 * writeTable, the raw suffix and the footer, all into one byte sink. writeFile wraps this in a
 * GridOutputFile and commits it only after the whole page has been built, so a throw from any step
 * leaves commit() unreached.
 */
#include "platform/grid/GridHtml.h"

#include "platform/files/SaveFile.h"
#include "platform/grid/GridModel.h"
#include "platform/grid/GridOutput.h"
#include "platform/grid/GridStyle.h"

#include <QDir>
#include <QFile>

namespace {

QByteArray colourText(const QColor &colour)
{
    return colour.name().toLatin1();
}

QByteArray number(int value)
{
    return QByteArray::number(value);
}

// The contents of a header or footer file of the page saved as pagePath.
QByteArray fileContents(const QString &path, const QString &pagePath)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // The error names the page being saved, not the unreadable file; the unreadable file's
        // name goes into the reason instead.
        throw SaveError(pagePath, QStringLiteral("Cannot read \"%1\": %2")
                                      .arg(QDir::toNativeSeparators(path), file.errorString()));
    }
    return file.readAll();
}

void writeStyle(QByteArray &out, const GridHtmlSettings &settings)
{
    out += "<style type=\"text/css\">\n";
    out += "table{border-collapse:";
    // Spacing between cells only shows with separate borders; with no spacing, the borders
    // collapse into single lines.
    out += settings.cellSpacing > 0 ? "separate" : "collapse";
    out += "}\n";
    out += "td,th{text-align:left;vertical-align:middle";
    if (settings.noWrap)
        out += ";white-space:nowrap";
    if (!settings.fontFace.isEmpty()) {
        out += ";font-family:'";
        // Single quotes are removed so that the name cannot close the quoted family: "It's Mono"
        // is written as 'Its Mono'.
        GridOutput::appendMarkupEscaped(out, QString(settings.fontFace).remove(u'\''));
        out += "',sans-serif";
    }
    if (settings.fontSize > 0)
        out += ";font-size:" + number(settings.fontSize) + "pt";
    out += "}\n";
    out += "th{font-weight:normal";
    if (settings.useGridColors) {
        // The header shades from HeaderTop to HeaderBottom, with HeaderBottom as the plain colour
        // wherever the gradient is not drawn.
        out += ";background:" + colourText(GridStyle::HeaderBottom) + " linear-gradient(" +
               colourText(GridStyle::HeaderTop) + "," + colourText(GridStyle::HeaderBottom) + ")";
    }
    out += "}\n";
    if (settings.useGridColors)
        out += "tr.b td{background:" + colourText(GridStyle::Band) + "}\n";
    if (settings.alignNumbers)
        out += "td.n{text-align:right}\n";
    out += "</style>\n";
}

// The whole page, to be saved as path: a well-formed XHTML document in UTF-8.
void writePage(GridByteSink &sink,
               const QString &path,
               const GridModel &model,
               const GridHtmlSettings &settings)
{
    // Both files are read first: a missing one fails the export before anything is written.
    const QByteArray header =
        settings.headerFile.isEmpty() ? QByteArray() : fileContents(settings.headerFile, path);
    const QByteArray footer =
        settings.footerFile.isEmpty() ? QByteArray() : fileContents(settings.footerFile, path);

    QByteArray &out = sink.bytes();
    out += "<!DOCTYPE html>\n<html xmlns=\"http://www.w3.org/1999/xhtml\">\n<head>\n"
           "<meta charset=\"utf-8\"/>\n<title>";
    GridOutput::appendMarkupEscaped(out, settings.title);
    out += "</title>\n";
    writeStyle(out, settings);
    out += "</head>\n<body>\n";
    out += header;
    // The prefix, suffix, header and footer go in unescaped, because they are HTML meant to stand
    // in the page as written.
    GridOutput::appendUtf8(out, settings.prefix);
    out += '\n';
    GridHtml::writeTable(sink, model, settings);
    GridOutput::appendUtf8(sink.bytes(), settings.suffix);
    sink.bytes() += '\n';
    sink.bytes() += footer;
    sink.bytes() += "</body>\n</html>\n";
}

} // namespace

namespace GridHtml {

void writeTable(GridByteSink &sink, const GridModel &model, const GridHtmlSettings &settings)
{
    QByteArray &out = sink.bytes();
    // Negative settings are clamped to 0 and a width over 100 to 100: a tableWidth of 150 writes
    // width="100%", and 0 writes no width at all.
    out += "<table border=\"" + number(qMax(0, settings.borderWidth)) + "\" cellspacing=\"" +
           number(qMax(0, settings.cellSpacing)) + "\" cellpadding=\"" +
           number(qMax(0, settings.cellPadding)) + "\"";
    if (settings.tableWidth > 0)
        out += " width=\"" + number(qMin(settings.tableWidth, 100)) + "%\"";
    out += ">\n<tr>";
    for (int column = 0; column < model.columnCount(); ++column) {
        out += "<th>";
        GridOutput::appendMarkupEscaped(out, model.header(column));
        out += "</th>";
    }
    out += "</tr>\n";
    for (int row = 0; row < model.rowCount(); ++row) {
        // Only odd rows, the second, fourth and so on, carry class "b", which the style sheet
        // shades when grid colours are on.
        out += settings.useGridColors && row % 2 ? "<tr class=\"b\">" : "<tr>";
        for (int column = 0; column < model.columnCount(); ++column) {
            out +=
                settings.alignNumbers && model.isNumeric(row, column) ? "<td class=\"n\">" : "<td>";
            GridOutput::appendMarkupEscaped(out, model.text(row, column));
            out += "</td>";
        }
        out += "</tr>\n";
        // Called once per finished row, so whatever the sink does with its bytes happens between
        // rows, never inside one.
        sink.spillWhenFull();
    }
    out += "</table>\n";
}

void writeFile(const QString &path, const GridModel &model, const GridHtmlSettings &settings)
{
    GridOutputFile file(path);
    writePage(file, path, model, settings);
    file.commit();
}

} // namespace GridHtml
