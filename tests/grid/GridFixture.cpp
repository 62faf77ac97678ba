/*
 * Builds the sample grids that the export tests write, and turns grids and XHTML tables into lists
 * of text rows so the two can be compared. fillMeasurements sets nine columns in the order of
 * measurementHeaders and then appends five fixed rows. fillWells sets one numeric column per well
 * and fills every cell from a formula. modelRows and tableRows both return the header row first
 * and then one list of cell texts per data row, so a test can compare a grid with an exported
 * table in one QCOMPARE.
 */
#include "tests/grid/GridFixture.h"

#include "common/GridFormats.h"
#include "platform/grid/GridModel.h"

#include <QTime>
#include <QXmlStreamReader>

#include <cmath>
#include <limits>

namespace {

// A quiet NaN is used wherever a row has no value for a cell.
const double none = std::numeric_limits<double>::quiet_NaN();

// One measurement row: the text for column 0, a date and a time for columns 1 and 2, and six
// numbers for columns 3 to 8 in header order.
struct Row
{
    const char16_t *filter;
    double date;
    double time;
    double values[6];
};

// A time of day as a fraction of a day: at(12, 30, 0) is 45,000,000 ms / 86,400,000 = 0.520833…
double at(int h, int m, int s)
{
    return QTime(h, m, s).msecsSinceStartOfDay() / 86400000.0;
}

} // namespace

QStringList measurementHeaders()
{
    return {QStringLiteral("Filter Type"),  QStringLiteral("Date created"),
            QStringLiteral("Time created"), QStringLiteral("Blank"),
            QStringLiteral("Cover C°"),     QStringLiteral("Cassette C°"),
            QStringLiteral("Well 1"),       QStringLiteral("Well 2"),
            QStringLiteral("Well 50")};
}

void fillMeasurements(GridModel &model, const QLocale &locale)
{
    const auto three = gridNumberFormat(QStringLiteral("0.000"), locale);
    const auto temperature = gridNumberFormat(QStringLiteral("00.0"), locale);
    const QStringList headers = measurementHeaders();
    // Each header is taken by index, so this column order must match measurementHeaders: text at
    // 0, date and time at 1 and 2, then the numbers.
    model.setColumns({
        GridColumn::texts(headers.at(0)),
        GridColumn::values(headers.at(1), gridDateFormat(locale)),
        GridColumn::values(headers.at(2), gridTimeFormat(locale)),
        GridColumn::values(headers.at(3), three),
        GridColumn::values(headers.at(4), temperature),
        GridColumn::values(headers.at(5), temperature),
        GridColumn::values(headers.at(6), three),
        GridColumn::values(headers.at(7), three),
        GridColumn::values(headers.at(8), three),
    });
    // The fourth row has NaN for both date and time, and the fifth has an empty filter text.
    const Row rows[] = {
        {u"#1: 405nm, Indigo", 40197.0, at(12, 30, 0), {0.1234, 37.0, 5.2, 0.12, 0.0, -0.05}},
        {u"Say \"hi\"", 40198.0, at(0, 0, 5), {none, none, 25.25, 1.5, none, 0.3}},
        {u"Line\nbreak <b>&amp;",
         40199.75,
         at(23, 59, 59),
         {-0.0625, 100.04, 0.0, 12345.6789, 0.0004, none}},
        {u"\u03A9 unit  ", none, none, {2.0, 4.96, 99.95, 0.9999, -12.5, 7.0}},
        {u"", 40200.0, at(6, 0, 0), {0.5, 20.0, 21.0, none, none, none}},
    };
    for (const Row &row : rows) {
        GridRowEditor editor = model.appendRow();
        editor.setText(0, QString::fromUtf16(row.filter));
        editor.setValue(1, row.date);
        editor.setValue(2, row.time);
        // values[i] goes to column 3 + i, so values[0] lands under Blank and values[5] under Well
        // 50.
        for (int i = 0; i < 6; ++i)
            editor.setValue(3 + i, row.values[i]);
    }
}

void fillWells(GridModel &model, int rows, int columns, const QLocale &locale)
{
    const auto three = gridNumberFormat(QStringLiteral("0.000"), locale);
    QList<GridColumn> list;
    for (int c = 0; c < columns; ++c)
        list.append(GridColumn::values(QStringLiteral("Well %1").arg(c + 1), three));
    model.setColumns(list);
    for (int r = 0; r < rows; ++r) {
        GridRowEditor editor = model.appendRow();
        // The values cycle through [-0.5, 2.5): for r = 100 and c = 10 the sum 4.28 wraps to 1.28,
        // which gives 0.78.
        for (int c = 0; c < columns; ++c)
            editor.setValue(c, std::fmod(r * 0.0137 + c * 0.291, 3.0) - 0.5);
    }
}

QLocale britishLocale()
{
    return QLocale(QLocale::English, QLocale::UnitedKingdom);
}

QLocale germanLocale()
{
    return QLocale(QLocale::German, QLocale::Germany);
}

QList<QStringList> modelRows(const GridModel &model)
{
    // The header row comes first, so data row r sits at index r + 1.
    QList<QStringList> rows = {model.headers()};
    for (int r = 0; r < model.rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < model.columnCount(); ++c)
            row.append(model.text(r, c));
        rows.append(row);
    }
    return rows;
}

QList<QStringList> tableRows(const QString &xhtml)
{
    QList<QStringList> rows;
    QXmlStreamReader reader(xhtml);
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement())
            continue;
        // Each tr starts a new row and each td or th adds to the latest row; readElementText takes
        // the cell's text and moves past its end tag.
        if (reader.name() == QLatin1String("tr"))
            rows.append(QStringList());
        else if (reader.name() == QLatin1String("td") || reader.name() == QLatin1String("th"))
            rows.last().append(reader.readElementText());
    }
    // On a parse error the rows read so far are kept and one more row holds the message, so a
    // comparison with modelRows fails and shows the error.
    if (reader.hasError())
        rows.append({QStringLiteral("parse error: ") + reader.errorString()});
    return rows;
}
