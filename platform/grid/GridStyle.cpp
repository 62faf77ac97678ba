#include "platform/grid/GridStyle.h"

#include "platform/grid/GridCellFormat.h"
#include "platform/grid/GridModel.h"

namespace {

// The rows whose texts decide a column's width.
QList<int> sampleRows(int rowCount)
{
    constexpr int Ends = 50;
    constexpr int Spread = 200;
    QList<int> rows;
    if (rowCount <= 2 * Ends + Spread) {
        rows.reserve(rowCount);
        for (int r = 0; r < rowCount; ++r)
            rows.append(r);
        return rows;
    }
    rows.reserve(2 * Ends + Spread);
    for (int r = 0; r < Ends; ++r)
        rows.append(r);
    const int middle = rowCount - 2 * Ends;
    for (int i = 0; i < Spread; ++i)
        rows.append(Ends + int(qint64(i) * middle / Spread));
    for (int r = rowCount - Ends; r < rowCount; ++r)
        rows.append(r);
    return rows;
}

} // namespace

namespace GridStyle {

QFont font()
{
    QFont f;
    // The first face of the list that is installed wins.
    f.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("Verdana"),
                   QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans")});
    f.setStyleHint(QFont::SansSerif);
    f.setPointSize(8);
    return f;
}

QLinearGradient verticalGradient(const QRectF &rect, const QColor &top, const QColor &bottom)
{
    QLinearGradient gradient(rect.topLeft(), rect.bottomLeft());
    gradient.setColorAt(0.0, top);
    gradient.setColorAt(1.0, bottom);
    return gradient;
}

CellWidths::CellWidths(const QFont &font)
    : m_metrics(font)
{}

qreal CellWidths::width(const GridModel &model, int row, int column)
{
    if (model.isEmpty(row, column))
        return 0;
    const GridCellFormat *format = model.format(column);
    const std::optional<qint64> key =
        format ? format->textKey(model.value(row, column)) : std::nullopt;
    if (!key)
        return m_metrics.horizontalAdvance(model.text(row, column));
    auto known = m_byKey.constFind({format, *key});
    if (known == m_byKey.cend())
        known =
            m_byKey.insert({format, *key}, m_metrics.horizontalAdvance(model.text(row, column)));
    return *known;
}

qreal CellWidths::widestCell(const GridModel &model, int column)
{
    qreal widest = 0;
    for (const int row : sampleRows(model.rowCount()))
        widest = qMax(widest, width(model, row, column));
    return widest;
}

qreal widestCell(const GridModel &model, int column, const QFont &font)
{
    return CellWidths(font).widestCell(model, column);
}

qreal widestCell(const GridModel &model,
                 int column,
                 const std::function<qreal(const QString &)> &width)
{
    qreal widest = 0;
    for (const int row : sampleRows(model.rowCount())) {
        if (!model.isEmpty(row, column))
            widest = qMax(widest, width(model.text(row, column)));
    }
    return widest;
}

qreal widestText(const GridModel &model, int column, const QFont &headerFont, const QFont &cellFont)
{
    return qMax(QFontMetricsF(headerFont).horizontalAdvance(model.header(column)),
                widestCell(model, column, cellFont));
}

} // namespace GridStyle
