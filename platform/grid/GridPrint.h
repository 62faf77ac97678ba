#pragma once

#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QList>
#include <QPageLayout>
#include <QRectF>
#include <QSizeF>
#include <QString>

class GridModel;
class QPainter;
class QPrinter;

// Where a printout shows a title, the date, the time or the page number.
enum class GridPrintPosition {
    None,
    TopLeft,
    TopCenter,
    TopRight,
    BottomLeft,
    BottomCenter,
    BottomRight,
};

// How a grid is laid out on paper; the page set-up dialog edits it. Lengths in millimetres.
struct GridPrintSettings
{
    // Borders: which lines are drawn around and between the cells.
    enum class Lines { All, Horizontal, Vertical, Outline, None };
    Lines lines = Lines::All;
    double lineWidth = 0.2;
    QColor lineColor = QColor(128, 128, 128);

    // General.
    bool repeatHeader = true;    // the header row on every page, not only the first
    bool useGridColors = true;   // the header gradient and the row bands of the screen
    bool fitToPageWidth = false; // shrink so that every column fits across one page
    bool centerOnPage = false;   // centre the table between the side margins

    // Fonts.
    QFont font;       // the cells
    QFont headerFont; // the header row
    QFont titleFont;
    QFont marginFont; // the date, time and page number

    // Date and time (Qt date and time formats).
    GridPrintPosition datePosition = GridPrintPosition::BottomLeft;
    QString dateFormat = QStringLiteral("dd/MM/yyyy");
    GridPrintPosition timePosition = GridPrintPosition::None;
    QString timeFormat = QStringLiteral("hh:mm");

    // Title: one or more lines.
    QString title;
    GridPrintPosition titlePosition = GridPrintPosition::TopCenter;

    // Pages: the number of the page, the separator and the count ("3/12").
    GridPrintPosition pageNumberPosition = GridPrintPosition::BottomRight;
    QString pagePrefix;
    QString pageSeparator = QStringLiteral("/");
    bool showPageCount = true;

    // Margins.
    double leftMargin = 15.0;
    double topMargin = 15.0;
    double rightMargin = 15.0;
    double bottomMargin = 15.0;

    // Spacing: added to each row's height and on each side of a cell's text; between the
    // title and the table.
    double rowSpacing = 1.0;
    double columnSpacing = 1.0;
    double titleSpacing = 3.0;

    // Orientation.
    QPageLayout::Orientation orientation = QPageLayout::Portrait;

    GridPrintSettings();
};

// A grid cut into printed pages: the rows that fit a page's height, the columns that fit
// its width; the pages go down the rows first, then across to the next columns. Built for
// one page size and resolution; paints any page on a painter whose units are that
// resolution's dots (a printer, or a preview scaled to it).
class GridPrintLayout
{
public:
    GridPrintLayout(const GridModel &model,
                    const GridPrintSettings &settings,
                    const QSizeF &paperDots,
                    double dotsPerInch);

    // Sets the printer's paper orientation from the settings and lays the grid out on the
    // printer's whole paper, in its dots.
    static GridPrintLayout
    forPrinter(const GridModel &model, const GridPrintSettings &settings, QPrinter &printer);

    int pageCount() const;
    // The paper the layout was made for, in its dots.
    const QSizeF &paperSize() const { return m_paper; }
    void paintPage(QPainter &painter, int page) const;

    // The page number text of a page (from 0), as it is printed: "3/12".
    QString pageNumberText(int page) const;

    // Prints every page of the grid's forPrinter() layout. Raises Exception when the printer
    // cannot be started.
    static void print(const GridModel &model, const GridPrintSettings &settings, QPrinter &printer);

private:
    struct Band
    {
        int first = 0;
        int count = 0;
    };

    double mm(double millimetres) const { return millimetres * m_dpi / 25.4; }
    QFont deviceFont(const QFont &font) const;
    // The paper inside the margins.
    QRectF contentRect() const;
    void layOut();
    void paintMargins(QPainter &painter, int page) const;
    void paintTable(QPainter &painter, const Band &rows, const Band &columns) const;
    void paintCell(QPainter &painter,
                   const QRectF &cell,
                   const QString &text,
                   bool numeric,
                   const QFont &font) const;

    const GridModel &m_model;
    GridPrintSettings m_settings;
    QSizeF m_paper;
    double m_dpi;
    // The moment every page is dated by: read once, so a printout that runs past midnight
    // does not carry two dates.
    QDateTime m_printedAt;

    QFont m_font;
    QFont m_headerFont;
    QFont m_titleFont;
    QFont m_marginFont;
    QRectF m_table; // where the table goes on each page
    double m_scale = 1.0;
    double m_rowHeight = 0;
    double m_headerHeight = 0;
    QList<double> m_widths;
    QList<Band> m_rowBands;
    QList<Band> m_columnBands;
};
