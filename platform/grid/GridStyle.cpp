#include "platform/grid/GridStyle.h"

#include "platform/grid/GridCellFormat.h"
#include "platform/grid/GridModel.h"

#include <iterator>
#include <optional>
#include <string>
#include <string_view>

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

// The characters numbers, dates and times are written in.
constexpr char16_t NumberMarks[] = u"0123456789.,:/-+ ";

bool isNumberMark(char16_t c)
{
    return c < 128 &&
           std::char_traits<char16_t>::find(NumberMarks, std::size(NumberMarks) - 1, c) != nullptr;
}

// The widths of the marks in a font, if their widths add up: no pair of them is laid out
// narrower or wider than its two characters apart. Measured once for each font.
const std::array<qreal, 128> *markWidths(const QFont &font)
{
    static QHash<QString, std::optional<std::array<qreal, 128>>> fonts;
    // Everything that changes how a font lays out text, kerning included.
    const QString key = font.toString() + u',' + font.styleName() + u',' +
                        QString::number(int(font.kerning())) + u',' +
                        QString::number(int(font.hintingPreference()));
    auto known = fonts.constFind(key);
    if (known == fonts.cend()) {
        const QFontMetricsF metrics(font);
        std::array<qreal, 128> widths{};
        for (const char16_t c : std::u16string_view(NumberMarks))
            widths[c] = metrics.horizontalAdvance(QChar(c));
        bool additive = true;
        for (const char16_t a : std::u16string_view(NumberMarks)) {
            for (const char16_t b : std::u16string_view(NumberMarks)) {
                const QChar pair[] = {QChar(a), QChar(b)};
                if (metrics.horizontalAdvance(QString(pair, 2)) != widths[a] + widths[b])
                    additive = false;
            }
        }
        known = fonts.insert(key, additive ? std::optional(widths) : std::nullopt);
    }
    return *known ? &**known : nullptr;
}

} // namespace

namespace GridStyle {

TextWidths::TextWidths(const QFont &font)
    : m_metrics(font)
    , m_marks(markWidths(font))
{}

qreal TextWidths::of(const QString &text) const
{
    if (!m_marks)
        return m_metrics.horizontalAdvance(text);
    qreal width = 0;
    for (const QChar c : text) {
        if (!isNumberMark(c.unicode()))
            return m_metrics.horizontalAdvance(text);
        width += (*m_marks)[c.unicode()];
    }
    return width;
}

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
    : m_texts(font)
{}

qreal CellWidths::width(const GridModel &model, int row, int column)
{
    const GridCellFormat *format = model.format(column);
    if (!format)
        return model.isEmpty(row, column) ? 0 : m_texts.of(model.text(row, column));
    return width(model, row, column, format, model.value(row, column));
}

qreal CellWidths::width(
    const GridModel &model, int row, int column, const GridCellFormat *format, double value)
{
    if (GridModel::isEmptyValue(value))
        return 0;
    const std::optional<qint64> key = format->textKey(value);
    if (!key)
        return m_texts.of(model.text(row, column));
    if (format != m_lastFormat) {
        m_last = &m_byFormat[format];
        m_lastFormat = format;
    }
    // Most values' keys are small whole numbers (the digits of a measured value): a table
    // finds them faster than a hash.
    if (*key >= 0 && *key < NearKeys) {
        if (m_last->nearKeys.empty())
            m_last->nearKeys.assign(NearKeys, -1);
        qreal &known = m_last->nearKeys[size_t(*key)];
        if (known < 0)
            known = m_texts.of(model.text(row, column));
        return known;
    }
    auto known = m_last->farKeys.constFind(*key);
    if (known == m_last->farKeys.cend())
        known = m_last->farKeys.insert(*key, m_texts.of(model.text(row, column)));
    return *known;
}

qreal CellWidths::widestCell(const GridModel &model, int column)
{
    const QList<int> rows = sampleRows(model.rowCount());
    qreal widest = 0;
    const GridCellFormat *format = model.format(column);
    if (!format) {
        for (const int row : rows)
            widest = qMax(widest, width(model, row, column));
        return widest;
    }
    // The values first, in a loop of their own: the rows lie far apart in a large table, and
    // the processor then fetches many of them at once rather than one after the other.
    m_values.resize(rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i)
        m_values[i] = model.value(rows.at(i), column);
    for (qsizetype i = 0; i < rows.size(); ++i)
        widest = qMax(widest, width(model, rows.at(i), column, format, m_values.at(i)));
    return widest;
}

qreal widestCell(const GridModel &model, int column, const QFont &font)
{
    return CellWidths(font).widestCell(model, column);
}

qreal widestText(const GridModel &model, int column, const QFont &headerFont, const QFont &cellFont)
{
    return qMax(QFontMetricsF(headerFont).horizontalAdvance(model.header(column)),
                widestCell(model, column, cellFont));
}

} // namespace GridStyle
