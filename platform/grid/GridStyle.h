#pragma once

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QLinearGradient>
#include <QRectF>
#include <QString>

#include <array>
#include <vector>

class GridCellFormat;
class GridModel;

// The look the program's grids share, on screen and on paper.
namespace GridStyle {

constexpr int RowHeight = 21;
// Room between a cell's text and its borders, in pixels.
constexpr int CellPadding = 3;

// Tahoma 8 pt, or the nearest sans-serif face installed when Tahoma is not.
QFont font();

inline const QColor HeaderTop(203, 225, 252);    // the header row's gradient, top
inline const QColor HeaderBottom(125, 165, 224); // and bottom
inline const QColor FocusTop(251, 230, 148);     // the focused cell's gradient, top
inline const QColor FocusBottom(238, 149, 21);   // and bottom
inline const QColor Band(234, 242, 253);         // every second data row
inline const QColor GridLine(192, 192, 192);
inline const QColor Highlight(255, 255, 0); // the search footer's highlighted occurrences

// A vertical gradient over rect from top to bottom.
QLinearGradient verticalGradient(const QRectF &rect, const QColor &top, const QColor &bottom);

// Widths of texts in one font, as QFontMetricsF::horizontalAdvance gives them. Numbers,
// dates and times are written in digits and a few marks; where the font kerns no pair of
// those (checked once for each font), such a text's width adds up from its characters',
// each measured once, and laying the text out is left out. Other texts are measured whole.
class TextWidths
{
public:
    explicit TextWidths(const QFont &font);

    qreal of(const QString &text) const;

private:
    QFontMetricsF m_metrics;
    // The widths of the marks by character code, for a font that does not kern them; null
    // for one that does.
    const std::array<qreal, 128> *m_marks = nullptr;
};

// Measures the cells of grids in one font and remembers what it measured: the columns of a
// large table repeat the same few thousand texts many times over. A value cell whose format
// names its text by a number (GridCellFormat::textKey) is found again without being written.
class CellWidths
{
public:
    explicit CellWidths(const QFont &font);

    // The width of the cell's text; 0 for an empty cell.
    qreal width(const GridModel &model, int row, int column);
    // The widest cell of the column's sample rows (see widestCell).
    qreal widestCell(const GridModel &model, int column);

private:
    // The width of a value cell's text, its format and value looked up already.
    qreal
    width(const GridModel &model, int row, int column, const GridCellFormat *format, double value);

    // The widths known for the text keys of one format.
    struct KnownWidths
    {
        std::vector<qreal> nearKeys; // by key, for keys from 0 to NearKeys; -1 unknown
        QHash<qint64, qreal> farKeys;
    };
    static constexpr qint64 NearKeys = 1 << 14;

    TextWidths m_texts;
    QHash<const GridCellFormat *, KnownWidths> m_byFormat;
    const GridCellFormat *m_lastFormat = nullptr;
    KnownWidths *m_last = nullptr;
    // The values of the column being measured.
    QList<double> m_values;
};

// The widest text of the column's sample rows, measured in `font`: all the rows of a small
// grid; the first and last rows and an even spread between them of a large one, so sizing
// 10,000 rows costs as much as sizing a few hundred.
qreal widestCell(const GridModel &model, int column, const QFont &font);
// The wider of the column's header, measured in headerFont, and its widest sample cell,
// measured in cellFont: the room the column's texts need on a page or in a file.
qreal widestText(const GridModel &model,
                 int column,
                 const QFont &headerFont,
                 const QFont &cellFont);

} // namespace GridStyle
