/*
 * Lays a grid model out on printed pages and paints or prints them. The GridPrintLayout
 * constructor converts the settings' fonts to device pixels and calls layOut, which sizes the
 * margin areas above and below the table, measures each column, may scale the table to the page
 * width, and splits the columns and rows into bands. A page is one row band crossed with one
 * column band: pages run down all the rows of the first column band before moving across.
 * paintPage fills the paper white, draws the title, date, time and page number in the margin areas
 * and then the table. forPrinter sizes a layout from a QPrinter, and print paints every page on
 * one, throwing Exception when the printer fails.
 */
#include "platform/grid/GridPrint.h"

#include "platform/Errors.h"
#include "platform/grid/GridModel.h"
#include "platform/grid/GridStyle.h"
#include "platform/system/Clock.h"

#include <QDateTime>
#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>

#include <cmath>

namespace {

// The bottom positions, and any other value, count as the bottom area.
bool atTop(GridPrintPosition position)
{
    return position == GridPrintPosition::TopLeft || position == GridPrintPosition::TopCenter ||
           position == GridPrintPosition::TopRight;
}

// The centre positions, and any other value, are centred.
Qt::Alignment horizontalAlignment(GridPrintPosition position)
{
    switch (position) {
    case GridPrintPosition::TopLeft:
    case GridPrintPosition::BottomLeft:
        return Qt::AlignLeft;
    case GridPrintPosition::TopRight:
    case GridPrintPosition::BottomRight:
        return Qt::AlignRight;
    default:
        return Qt::AlignHCenter;
    }
}

// The places of the margin areas that can hold a title, the date, the time or a page number.
constexpr GridPrintPosition MarginPositions[] = {
    GridPrintPosition::TopLeft,    GridPrintPosition::TopCenter,    GridPrintPosition::TopRight,
    GridPrintPosition::BottomLeft, GridPrintPosition::BottomCenter, GridPrintPosition::BottomRight,
};

// One line of a page's top or bottom margin area.
struct MarginLine
{
    QString text;
    // Points at one of the layout's fonts, so a line must not outlive the layout.
    const QFont *font;
};

} // namespace

GridPrintSettings::GridPrintSettings()
    : font(GridStyle::font())
    , headerFont(GridStyle::font())
    , titleFont(GridStyle::font())
    , marginFont(GridStyle::font())
{
    // All four fonts start as the grid style's font; only the title's is then made 12 point and
    // bold.
    titleFont.setPointSize(12);
    titleFont.setBold(true);
}

// paperDots and dotsPerInch fix the unit of every length in the layout. The time is read once, so
// every page of one layout shows the same date and time.
GridPrintLayout::GridPrintLayout(const GridModel &model,
                                 const GridPrintSettings &settings,
                                 const QSizeF &paperDots,
                                 double dotsPerInch)
    : m_model(model)
    , m_settings(settings)
    , m_paper(paperDots)
    , m_dpi(dotsPerInch)
    , m_printedAt(clockNow())
{
    m_font = deviceFont(settings.font);
    m_headerFont = deviceFont(settings.headerFont);
    m_titleFont = deviceFont(settings.titleFont);
    m_marginFont = deviceFont(settings.marginFont);
    layOut();
}

int GridPrintLayout::pageCount() const
{
    // Both band lists always get at least one band from layOut, so a layout has at least one page,
    // even for an empty grid.
    return int(m_rowBands.size() * m_columnBands.size());
}

// The page number counts from one: with a prefix "Page " and a separator " of ", index 1 of 4
// pages gives "Page 2 of 4".
QString GridPrintLayout::pageNumberText(int page) const
{
    QString text = m_settings.pagePrefix + QString::number(page + 1);
    if (m_settings.showPageCount)
        text += m_settings.pageSeparator + QString::number(pageCount());
    return text;
}

GridPrintLayout GridPrintLayout::forPrinter(const GridModel &model,
                                            const GridPrintSettings &settings,
                                            QPrinter &printer)
{
    // The orientation is set before the paper is measured, so the size follows it. Full-page mode
    // puts the origin at the paper's corner, which leaves the settings' margins as the only ones.
    printer.setPageOrientation(settings.orientation);
    printer.setFullPage(true);
    return GridPrintLayout(model, settings, printer.paperRect(QPrinter::DevicePixel).size(),
                           printer.resolution());
}

void GridPrintLayout::print(const GridModel &model,
                            const GridPrintSettings &settings,
                            QPrinter &printer)
{
    const GridPrintLayout layout = forPrinter(model, settings, printer);
    QPainter painter;
    if (!painter.begin(&printer))
        throw Exception(QStringLiteral("The printer could not be started."));
    for (int page = 0; page < layout.pageCount(); ++page) {
        // A new page is started before every page but the first.
        if (page > 0 && !printer.newPage())
            throw Exception(QStringLiteral("The printer could not start a new page."));
        layout.paintPage(painter, page);
    }
    if (!painter.end())
        throw Exception(QStringLiteral("The printout could not be finished."));
}

// Fonts set in pixels are treated as 0.75 point per pixel. A 10-point font at 600 dpi becomes 10 ×
// 600 / 72 = 83.3, rounded to 83 pixels, and never less than 1.
QFont GridPrintLayout::deviceFont(const QFont &font) const
{
    // Fonts are sized in this layout's dots, so a page looks the same on every device.
    QFont f = font;
    const double points = font.pointSizeF() > 0 ? font.pointSizeF() : font.pixelSize() * 0.75;
    f.setPixelSize(qMax(1, int(std::lround(points * m_dpi / 72.0))));
    return f;
}

void GridPrintLayout::layOut()
{
    const QFontMetricsF body(m_font);
    const QFontMetricsF header(m_headerFont);
    const QFontMetricsF title(m_titleFont);
    const QFontMetricsF margin(m_marginFont);

    // The margin areas above and below the table: the tallest of their three positions.
    double top = 0;
    double bottom = 0;
    for (const GridPrintPosition position : MarginPositions) {
        double height = 0;
        if (!m_settings.title.isEmpty() && m_settings.titlePosition == position)
            height += title.lineSpacing() * (m_settings.title.count(u'\n') + 1);
        // The date, time and page number at one position share a single line, joined in
        // paintMargins, so together they add one line.
        if (m_settings.datePosition == position || m_settings.timePosition == position ||
            m_settings.pageNumberPosition == position)
            height += margin.lineSpacing();
        double &zone = atTop(position) ? top : bottom;
        zone = qMax(zone, height);
    }
    // The spacing between a margin area and the table is added only when that area holds
    // something.
    if (top > 0)
        top += mm(m_settings.titleSpacing);
    if (bottom > 0)
        bottom += mm(m_settings.titleSpacing);

    const QRectF content = contentRect();
    m_table = content.adjusted(0, top, 0, -bottom);

    const double padding = mm(m_settings.columnSpacing);
    m_rowHeight = body.lineSpacing() + mm(m_settings.rowSpacing);
    m_headerHeight = header.lineSpacing() + mm(m_settings.rowSpacing);
    m_widths.clear();
    double total = 0;
    for (int column = 0; column < m_model.columnCount(); ++column) {
        // Each column is as wide as its widest text, plus padding on both sides and one dot for
        // the line between columns.
        const double width =
            GridStyle::widestText(m_model, column, m_headerFont, m_font) + 2 * padding + 1;
        m_widths.append(width);
        total += width;
    }
    m_scale = 1.0;
    // Scaling only shrinks the table, never enlarges it; the check on total keeps an empty grid
    // from dividing by zero.
    if (m_settings.fitToPageWidth && total > m_table.width() && total > 0)
        m_scale = m_table.width() / total;

    // Across: as many columns as fit the width; a column wider than a page gets one alone.
    const double width = m_table.width() / m_scale;
    m_columnBands.clear();
    Band band;
    double used = 0;
    for (int column = 0; column < m_widths.size(); ++column) {
        // A column starts a new band only when the band already holds one, so a column wider than
        // the page still gets a band. With a width of 800 and columns of 300, 500 and 400, the
        // first two fit exactly (800 is not more than 800), and the third starts a band of its
        // own.
        if (band.count > 0 && used + m_widths.at(column) > width) {
            m_columnBands.append(band);
            band = Band{column, 0};
            used = 0;
        }
        used += m_widths.at(column);
        ++band.count;
    }
    // A grid without columns still gets one empty band, so there is still a page.
    if (band.count > 0 || m_columnBands.isEmpty())
        m_columnBands.append(band);

    // Down: as many rows as fit under the header row, which the first page always has.
    const double height = m_table.height() / m_scale;
    // The first page leaves room for the header row and takes at least one row, even if that row
    // overflows.
    const int firstRows = qMax(1, int((height - m_headerHeight) / m_rowHeight));
    // Without a repeated header, later pages use the full height: with a height of 1000, a header
    // of 60 and rows of 50, the first page takes 18 rows and each later page 20.
    const int laterRows = m_settings.repeatHeader ? firstRows : qMax(1, int(height / m_rowHeight));
    m_rowBands.clear();
    int row = 0;
    const int rows = m_model.rowCount();
    // The do-while makes one row band even when there are no rows, with a count of zero.
    do {
        const int count = qMin(m_rowBands.isEmpty() ? firstRows : laterRows, rows - row);
        m_rowBands.append(Band{row, count});
        row += count;
    } while (row < rows);
}

// The paper less the settings' four margins; the margin areas and the table both lie inside it.
QRectF GridPrintLayout::contentRect() const
{
    return QRectF(mm(m_settings.leftMargin), mm(m_settings.topMargin),
                  m_paper.width() - mm(m_settings.leftMargin + m_settings.rightMargin),
                  m_paper.height() - mm(m_settings.topMargin + m_settings.bottomMargin));
}

void GridPrintLayout::paintPage(QPainter &painter, int page) const
{
    // A page outside the range draws nothing, not even the white paper.
    if (page < 0 || page >= pageCount())
        return;
    painter.save();
    painter.fillRect(QRectF(QPointF(0, 0), m_paper), Qt::white);
    paintMargins(painter, page);
    const int rowBands = int(m_rowBands.size());
    // With 3 row bands and 2 column bands, page 4 uses row band 4 % 3 = 1 and column band 4 / 3 =
    // 1.
    paintTable(painter, m_rowBands.at(page % rowBands), m_columnBands.at(page / rowBands));
    painter.restore();
}

void GridPrintLayout::paintMargins(QPainter &painter, int page) const
{
    const QRectF content = contentRect();
    painter.setPen(Qt::black);
    for (const GridPrintPosition position : MarginPositions) {
        QList<MarginLine> lines;
        if (!m_settings.title.isEmpty() && m_settings.titlePosition == position) {
            for (const QString &line : m_settings.title.split(u'\n'))
                lines.append({line, &m_titleFont});
        }
        QStringList items;
        if (m_settings.datePosition == position)
            items << m_printedAt.date().toString(m_settings.dateFormat);
        if (m_settings.timePosition == position)
            items << m_printedAt.time().toString(m_settings.timeFormat);
        if (m_settings.pageNumberPosition == position)
            items << pageNumberText(page);
        if (!items.isEmpty())
            lines.append({items.join(QStringLiteral("  ")), &m_marginFont});
        if (lines.isEmpty())
            continue;

        double height = 0;
        for (const MarginLine &line : lines)
            height += QFontMetricsF(*line.font).lineSpacing();
        // Top areas are drawn downward from the content's top; bottom ones are stacked so their
        // last line ends at the content's bottom.
        double y = atTop(position) ? content.top() : content.bottom() - height;
        for (const MarginLine &line : lines) {
            const double lineHeight = QFontMetricsF(*line.font).lineSpacing();
            painter.setFont(*line.font);
            painter.drawText(QRectF(content.left(), y, content.width(), lineHeight),
                             int(horizontalAlignment(position) | Qt::AlignVCenter) |
                                 Qt::TextSingleLine,
                             line.text);
            y += lineHeight;
        }
    }
}

void GridPrintLayout::paintTable(QPainter &painter, const Band &rows, const Band &columns) const
{
    double bandWidth = 0;
    for (int c = columns.first; c < columns.first + columns.count; ++c)
        bandWidth += m_widths.at(c);
    // The header row is drawn on the first row band, and on every band when repeatHeader is set.
    const bool header = m_settings.repeatHeader || rows.first == 0;
    const double bandHeight = (header ? m_headerHeight : 0) + rows.count * m_rowHeight;

    painter.save();
    painter.translate(m_table.topLeft());
    painter.scale(m_scale, m_scale);
    if (m_settings.centerOnPage)
        painter.translate((m_table.width() / m_scale - bandWidth) / 2, 0);

    double y = 0;
    if (header) {
        double x = 0;
        for (int c = columns.first; c < columns.first + columns.count; ++c) {
            const QRectF cell(x, 0, m_widths.at(c), m_headerHeight);
            if (m_settings.useGridColors) {
                painter.fillRect(cell, GridStyle::verticalGradient(cell, GridStyle::HeaderTop,
                                                                   GridStyle::HeaderBottom));
            }
            paintCell(painter, cell, m_model.header(c), false, m_headerFont);
            x += m_widths.at(c);
        }
        y = m_headerHeight;
    }
    for (int r = rows.first; r < rows.first + rows.count; ++r) {
        double x = 0;
        const QRectF line(0, y, bandWidth, m_rowHeight);
        // Odd rows get the band colour, so rows alternate.
        if (m_settings.useGridColors && r % 2)
            painter.fillRect(line, GridStyle::Band);
        for (int c = columns.first; c < columns.first + columns.count; ++c) {
            // Empty cells are skipped, so a banded row's colour shows through them.
            if (!m_model.isEmpty(r, c)) {
                paintCell(painter, QRectF(x, y, m_widths.at(c), m_rowHeight), m_model.text(r, c),
                          m_model.isNumeric(r, c), m_font);
            }
            x += m_widths.at(c);
        }
        y += m_rowHeight;
    }

    // The lines, over the cells.
    QPen pen(m_settings.lineColor);
    // The pen width is divided by the scale so that a scaled table still prints lines at the set
    // width.
    pen.setWidthF(mm(m_settings.lineWidth) / m_scale);
    painter.setPen(pen);
    const GridPrintSettings::Lines lines = m_settings.lines;
    if (lines != GridPrintSettings::Lines::None)
        painter.drawRect(QRectF(0, 0, bandWidth, bandHeight));
    if (lines == GridPrintSettings::Lines::All || lines == GridPrintSettings::Lines::Horizontal) {
        // Horizontal lines start under the header, or under the first row when there is none. The
        // half-dot tolerance keeps a line off the bottom edge, which the outline already draws,
        // even though adding row heights leaves rounding errors.
        double lineY = header ? m_headerHeight : m_rowHeight;
        for (; lineY < bandHeight - 0.5; lineY += m_rowHeight)
            painter.drawLine(QPointF(0, lineY), QPointF(bandWidth, lineY));
    }
    if (lines == GridPrintSettings::Lines::All || lines == GridPrintSettings::Lines::Vertical) {
        double lineX = 0;
        // Only the lines between the band's columns are drawn; the outline supplies the two sides.
        for (int c = columns.first; c < columns.first + columns.count - 1; ++c) {
            lineX += m_widths.at(c);
            painter.drawLine(QPointF(lineX, 0), QPointF(lineX, bandHeight));
        }
    }
    painter.restore();
}

void GridPrintLayout::paintCell(QPainter &painter,
                                const QRectF &cell,
                                const QString &text,
                                bool numeric,
                                const QFont &font) const
{
    const double padding = mm(m_settings.columnSpacing);
    painter.setFont(font);
    painter.setPen(Qt::black);
    // Text is inset by the column padding on both sides, and numbers are aligned to the right.
    painter.drawText(cell.adjusted(padding, 0, -padding, 0),
                     int((numeric ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter) |
                         Qt::TextSingleLine,
                     text);
}
