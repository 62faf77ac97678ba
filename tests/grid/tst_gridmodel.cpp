/*
 * Tests the grid's table model: columns of text cells or value cells with their formats, rows
 * added alone through a row editor or held back by a row load, and columns copied between models.
 * The fixture's fillMeasurements gives 5 rows of 9 columns with a text column at 0, and fillWells
 * builds a grid of a given size; most tests start from one of them. Views are watched with signal
 * spies to show which changes reach them and how many notifications each change costs. Later tests
 * cover per-locale cell texts, alignment, searching and the model refusing edits.
 */
#include "common/GridFormats.h"
#include "platform/grid/GridModel.h"
#include "tests/grid/GridFixture.h"

#include <QSignalSpy>
#include <QTest>

#include <cmath>

// QTest runs each private slot as a test in declaration order; a slot ending in _data fills the
// table of rows that its namesake is run once for.
class TestGridModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void shapeOperations();
    void rowEditorUpdatesViewsOnce();
    void rowLoadReachesTheViewsInBatches();
    void changesOfShapeDuringALoad_data();
    void changesOfShapeDuringALoad();
    void cellsOfTheOtherKindOrOutsideAreIgnored();
    void columnsMoveBetweenGrids();
    void cellTexts_data();
    void cellTexts();
    void numbersAlignRight();
    void find_data();
    void find();
    void cellsCannotBeEdited();
};

void TestGridModel::shapeOperations()
{
    GridModel model;
    fillMeasurements(model, britishLocale());
    // The fixture's shape, which later tests count on: 9 columns and 5 rows.
    QCOMPARE(model.columnCount(), 9);
    QCOMPARE(model.rowCount(), 5);
    QCOMPARE(model.headers(), measurementHeaders());

    // A new header drops every row; the formats come along, the cells do not.
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    // Column 3 of the fixture is copied with its kind and format, so after the reset index 1 is a
    // value column named "Blank".
    model.setColumns({GridColumn::texts(QStringLiteral("Time")), model.column(3)});
    QCOMPARE(reset.count(), 1);
    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(model.headers(), QStringList({QStringLiteral("Time"), QStringLiteral("Blank")}));
    QVERIFY(!model.isTextColumn(1));

    // New rows are empty in both the text column and the value column.
    model.setRowCount(2);
    QCOMPARE(model.rowCount(), 2);
    QVERIFY(model.isEmpty(1, 0) && model.isEmpty(1, 1));
    // An empty value cell is checked with isEmptyValue instead of a plain compare against a
    // number.
    QVERIFY(GridModel::isEmptyValue(model.value(1, 1)));
    model.setValue(1, 1, 0.5);
    // Cutting the row off and growing again must not bring back the 0.5 written before.
    model.setRowCount(1);
    model.setRowCount(2);
    QVERIFY2(model.isEmpty(1, 1), "a row cut off and added again is empty");

    // The new name must reach headerData as well, which is what attached views read.
    model.setHeader(0, QStringLiteral("Date"));
    QCOMPARE(model.header(0), QStringLiteral("Date"));
    QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Date"));

    // clear takes the columns away as well as the rows.
    model.clear();
    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(model.columnCount(), 0);
}

void TestGridModel::rowEditorUpdatesViewsOnce()
{
    GridModel model;
    // No rows and 206 columns, so the editor below can touch the range 3 to 199 in a single row.
    fillWells(model, 0, 206, britishLocale());
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    {
        // The row is inserted and announced at once, while the values set through the editor are
        // held until the editor is destroyed.
        GridRowEditor row = model.appendRow();
        QCOMPARE(row.row(), 0);
        QCOMPARE(inserted.count(), 1);
        for (int c = 3; c < 200; ++c)
            row.setValue(c, c * 0.001);
        // No dataChanged while the editor is still alive, even after 197 values.
        QCOMPARE(changed.count(), 0);
    }
    // The editor's end announces the touched cells once, as one range from the first changed
    // column to the last: (0,3) to (0,199).
    QCOMPARE(changed.count(), 1);
    const auto from = changed.at(0).at(0).value<QModelIndex>();
    const auto to = changed.at(0).at(1).value<QModelIndex>();
    QCOMPARE(QList<int>({from.row(), from.column(), to.row(), to.column()}),
             QList<int>({0, 3, 0, 199}));
    // Column 150 got 150 × 0.001 = 0.15, which the fixture's format shows with three decimals.
    QCOMPARE(model.text(0, 150), QStringLiteral("0.150"));
    // Column 0 was never set, so it stays empty.
    QVERIFY(model.isEmpty(0, 0));

    // An editor that sets nothing announces nothing.
    model.appendRow();
    // Still the one dataChanged from the first editor, although a second row was added.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(model.rowCount(), 2);
}

// A load holds the rows it is given back from the views until a batch falls due on the
// event loop, then tells of them in one insertion; until then they are neither counted nor
// read. Its end brings the rest. More rows than the reply announced are no trouble.
void TestGridModel::rowLoadReachesTheViewsInBatches()
{
    GridModel model;
    fillMeasurements(model, britishLocale());
    const int before = model.rowCount();
    // Taken before the load, so the check after it can show that the existing rows were not moved
    // or changed.
    const QList<QStringList> shownBefore = modelRows(model);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    const auto fillRow = [&](int i) {
        GridRowEditor row = model.appendRow();
        // The editor already reports the index the row will have once it is shown, before + i,
        // although the views do not yet count it.
        QCOMPARE(row.row(), before + i);
        row.setText(0, QStringLiteral("row %1").arg(i));
        row.setValue(3, i + 0.25);
    };
    {
        // Five rows are given below, more than the 3 passed here.
        GridRowLoad load(model, 3);
        fillRow(0);
        fillRow(1);
        // The two held rows are neither counted nor readable yet.
        QCOMPARE(model.rowCount(), before);
        QCOMPARE(inserted.count(), 0);
        QVERIFY(model.isEmpty(before, 0));
        QVERIFY(model.text(before, 3).isEmpty());

        // QTRY_COMPARE spins the event loop until the load's batch falls due and the held rows
        // arrive in one insertion.
        QTRY_COMPARE(inserted.count(), 1);
        QCOMPARE(model.rowCount(), before + 2);
        QCOMPARE(model.text(before + 1, 0), QStringLiteral("row 1"));
        QCOMPARE(model.text(before + 1, 3), QStringLiteral("1.250"));
        for (int i = 2; i < 5; ++i)
            fillRow(i);
        // Rows 2 to 4 are held again because no event loop ran since they were added.
        QCOMPARE(model.rowCount(), before + 2);
    }
    // Ending the load delivers the remaining three rows as a second insertion.
    QCOMPARE(inserted.count(), 2);
    const QList<QVariant> last = inserted.at(1);
    // rowsInserted carries the parent, then the first and last row: before + 2 to before + 4.
    QCOMPARE((QList<int>{last.at(1).toInt(), last.at(2).toInt()}),
             (QList<int>{before + 2, before + 4}));
    // The rows came whole with their insertion, never cell by cell.
    QCOMPARE(changed.count(), 0);
    QCOMPARE(model.rowCount(), before + 5);
    QCOMPARE(modelRows(model).mid(0, before + 1), shownBefore);
    for (int i = 0; i < 5; ++i) {
        QCOMPARE(model.text(before + i, 0), QStringLiteral("row %1").arg(i));
        QCOMPARE(model.value(before + i, 3), i + 0.25);
        QVERIFY(model.isEmpty(before + i, 4));
    }
    // Without a load, a row reaches the views at once again.
    model.appendRow();
    // The row is announced on its own, the third insertion.
    QCOMPARE(inserted.count(), 3);
}

// A change of shape while a load holds rows back first hands them to the views: nothing the
// load was given is lost or lands in the wrong place, and the load goes on after it.
void TestGridModel::changesOfShapeDuringALoad_data()
{
    QTest::addColumn<QString>("change");
    // Worked counts: setRowCount(5 + 3) counts the two held rows, so one empty row follows them
    // and the row added after makes 9; every other change leaves 5 + 2 + 1 = 8.
    QTest::addColumn<int>("rowsAfter"); // once the load has ended
    QTest::addColumn<int>("columnsAfter");
    // The fixture's 5 rows of 9 columns, 2 rows held when the change comes, 1 more after it.
    QTest::newRow("row count") << "rows" << 9 << 9;
    QTest::newRow("contents taken out and back") << "contents" << 8 << 9;
    QTest::newRow("column inserted") << "insert" << 8 << 10;
    QTest::newRow("column replaced") << "replace" << 8 << 9;
    QTest::newRow("column removed") << "remove" << 8 << 8;
}

void TestGridModel::changesOfShapeDuringALoad()
{
    QFETCH(QString, change);
    QFETCH(int, rowsAfter);
    QFETCH(int, columnsAfter);
    GridModel model;
    fillMeasurements(model, britishLocale());
    const int before = model.rowCount();
    GridModel other;
    fillMeasurements(other, britishLocale());
    {
        // Nothing in this block runs the event loop, so the held rows can only reach the views
        // through the change of shape itself.
        GridRowLoad load(model, 100);
        for (int i = 0; i < 2; ++i)
            model.appendRow().setText(0, QStringLiteral("held %1").arg(i));
        if (change == u"rows") {
            // The size set here includes the two held rows, which shows they were counted before
            // the change.
            model.setRowCount(before + 3);
            QCOMPARE(model.rowCount(), before + 3);
        } else if (change == u"contents") {
            GridContents contents = model.takeContents();
            // The taken contents include the two held rows, and the model stays empty until they
            // are restored.
            QCOMPARE(contents.rows, before + 2);
            QCOMPARE(model.rowCount(), 0);
            model.restoreContents(std::move(contents));
        } else if (change == u"insert") {
            // The other model has only 5 rows, so the inserted column is empty in the held rows
            // and copies the fixture's cells in the first ones.
            model.insertColumn(0, other.column(3));
            QVERIFY(model.isEmpty(before + 1, 0));
            QCOMPARE(model.text(0, 0), other.text(0, 3));
        } else if (change == u"replace") {
            model.replaceColumn(3, other.column(0));
        } else {
            QVERIFY(model.removeColumn(8));
        }
        // An inserted column at 0 pushes the text column to index 1.
        model.appendRow().setText(change == u"insert" ? 1 : 0, QStringLiteral("after"));
    }
    QCOMPARE(model.rowCount(), rowsAfter);
    QCOMPARE(model.columnCount(), columnsAfter);
    const int text = change == u"insert" ? 1 : 0;
    QCOMPARE(model.text(before, text), QStringLiteral("held 0"));
    QCOMPARE(model.text(before + 1, text), QStringLiteral("held 1"));
    QCOMPARE(model.text(rowsAfter - 1, text), QStringLiteral("after"));
}

void TestGridModel::cellsOfTheOtherKindOrOutsideAreIgnored()
{
    {
        // A run of values from the text column on, one more than there are columns: the text
        // keeps its cell, an item without a number takes the number asked for, and the views
        // hear of the row once.
        GridModel model;
        fillMeasurements(model, britishLocale());
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        // The empty marker is passed among the values to show that it becomes the given default,
        // -1.0.
        const double nan = GridModel::emptyValue();
        const double values[] = {5.0, 40197.0, nan, 0.25, 1.0, nan, 2.0, 3.0, 4.0, 99.0};
        {
            GridRowEditor row = model.appendRow();
            row.setValues(0, values, 10, -1.0);
        }
        const int last = model.rowCount() - 1;
        QVERIFY(model.isEmpty(last, 0));
        QList<double> stored;
        for (int c = 1; c < model.columnCount(); ++c)
            stored << model.value(last, c);
        // Traced: values[0] falls on the text column and is dropped, values[1..8] go to columns
        // 1..8 with each empty marker turned into -1.0, and values[9] lies past the last column.
        QCOMPARE(stored, QList<double>({40197.0, -1.0, 0.25, 1.0, -1.0, 2.0, 3.0, 4.0}));
        QCOMPARE(changed.count(), 1);
    }

    GridModel model;
    fillMeasurements(model, britishLocale());
    {
        GridRowEditor row = model.appendRow();
        // A text for a value column and a value for the text column are both ignored.
        row.setText(3, QStringLiteral("text for a number column"));
        row.setValue(0, 1.0);
        // A row with more values than wells: the extra ones have nowhere to go.
        row.setValue(9, 1.0);
        // A negative column is ignored just like the one past the end.
        row.setValue(-1, 1.0);
    }
    const int last = model.rowCount() - 1;
    // Every cell of the row stays empty, the ignored writes above included.
    for (int c = 0; c < model.columnCount(); ++c)
        QVERIFY(model.isEmpty(last, c));
    // Setting cells directly on the model follows the same rules: a text for value column 4 and a
    // value for text column 0 are ignored.
    model.setText(last, 4, QStringLiteral("x"));
    model.setValue(last, 0, 2.0);
    // A write to a row past the end does not add a row.
    model.setValue(last + 1, 4, 2.0);
    QVERIFY(model.isEmpty(last, 4) && model.isEmpty(last, 0));
    QCOMPARE(model.rowCount(), last + 1);
    // Reading outside the grid gives an empty text.
    QVERIFY(model.text(99, 99).isEmpty());
    // Reading the text column as a value gives the empty value.
    QVERIFY(GridModel::isEmptyValue(model.value(0, 0)));
}

void TestGridModel::columnsMoveBetweenGrids()
{
    // The workshop's data sheet and work sheet: the same rows, columns dragged across.
    GridModel data;
    fillMeasurements(data, britishLocale());
    GridModel work;
    work.setColumns({GridColumn::texts(QStringLiteral("Time"))});
    work.setRowCount(data.rowCount());

    QSignalSpy columnsInserted(&work, &QAbstractItemModel::columnsInserted);
    // Both columns go in at 1, so column 6 ends up before column 8: Time, Well 1, Well 50.
    work.insertColumn(1, data.column(8));
    work.insertColumn(1, data.column(6));
    QCOMPARE(columnsInserted.count(), 2);
    QCOMPARE(work.headers(), QStringList({QStringLiteral("Time"), QStringLiteral("Well 1"),
                                          QStringLiteral("Well 50")}));
    for (int r = 0; r < data.rowCount(); ++r) {
        QCOMPARE(work.text(r, 1), data.text(r, 6));
        QCOMPARE(work.text(r, 2), data.text(r, 8));
    }

    // A move takes the column out of its grid.
    QVERIFY(data.removeColumn(6));
    // Removing column 6 moves the later columns left, so index 6 now holds "Well 2".
    QCOMPARE(data.columnCount(), 8);
    QCOMPARE(data.header(6), QStringLiteral("Well 2"));

    // A column from a grid with more rows keeps only as many cells as this grid has rows;
    // one from a grid with fewer gets empty cells.
    GridModel shorter;
    shorter.setColumns({GridColumn::texts(QStringLiteral("Time"))});
    shorter.setRowCount(2);
    shorter.appendColumn(data.column(3));
    // Appending the column does not change the row count: it still has 2 rows.
    QCOMPARE(shorter.rowCount(), 2);
    QCOMPARE(shorter.text(1, 1), data.text(1, 3));
    work.setRowCount(data.rowCount() + 3);
    // work has data.rowCount() + 3 rows and the new column only 2, so the cells after its second
    // row are empty.
    work.replaceColumn(2, shorter.column(1));
    QCOMPARE(work.header(2), QStringLiteral("Blank"));
    QCOMPARE(work.text(0, 2), data.text(0, 3));
    QVERIFY(work.isEmpty(data.rowCount() + 2, 2));
    // data now has 8 columns, so columns 7 and 8 reach past the end and the call returns false.
    QVERIFY(!data.removeColumns(7, 2));
}

// Each row gives a locale, a format kind (date, time, dateTime or a number pattern), a value, the
// text expected and the value that text stands for once rounded.
void TestGridModel::cellTexts_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("shown");
    const QLocale gb = britishLocale();
    const QLocale de = germanLocale();
    QTest::newRow("three decimals") << gb << "0.000" << 0.1234 << "0.123" << 0.123;
    QTest::newRow("decimal comma") << de << "0.000" << 0.1234 << "0,123" << 0.123;
    QTest::newRow("rounds half away") << gb << "0.000" << -0.0625 << "-0.063" << -0.063;
    QTest::newRow("cover padded") << gb << "00.0" << 5.2 << "05.2" << 5.2;
    // The pattern's two integer digits do not cap the width: 99.95 rounds to 100.0, written with
    // the German decimal comma.
    QTest::newRow("cover rounds up") << de << "00.0" << 99.95 << "100,0" << 100.0;
    // The date format drops the fraction, so 40197.75 reads as 40197.0.
    QTest::newRow("date without its time") << gb << "date" << 40197.75 << "19/01/2010" << 40197.0;
    QTest::newRow("german date") << de << "date" << 40197.0 << "19.01.2010" << 40197.0;
    // The value is a fraction of a day: 0.5208333333 × 24 = 12.5 hours, or 12:30:00.
    QTest::newRow("time") << gb << "time" << 0.5208333333 << "12:30:00" << 0.5208333333;
    QTest::newRow("date and time")
        << gb << "dateTime" << 40197.5 << "19/01/2010 12:00:00" << 40197.5;
    QTest::newRow("midnight leaves the time out")
        << gb << "dateTime" << 40197.0 << "19/01/2010" << 40197.0;
}

void TestGridModel::cellTexts()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, kind);
    QFETCH(double, value);
    QFETCH(QString, text);
    QFETCH(double, shown);
    // Any kind that is not date, time or dateTime is handed over as a number pattern.
    const std::shared_ptr<const GridCellFormat> format =
        kind == QLatin1String("date")       ? gridDateFormat(locale)
        : kind == QLatin1String("time")     ? gridTimeFormat(locale)
        : kind == QLatin1String("dateTime") ? gridDateTimeFormat(locale)
                                            : gridNumberFormat(kind, locale);
    GridModel model;
    model.setColumns({GridColumn::values(QStringLiteral("v"), format)});
    model.appendRow().setValue(0, value);
    // A second row with nothing set checks that an empty value cell shows no text.
    model.appendRow();
    QCOMPARE(model.text(0, 0), text);
    QCOMPARE(model.data(model.index(0, 0)).toString(), text);
    // Compared within 1e-9 because shown values are doubles computed by rounding.
    QVERIFY(std::fabs(format->shownValue(value) - shown) < 1e-9);
    QVERIFY(model.text(1, 0).isEmpty());
}

void TestGridModel::numbersAlignRight()
{
    GridModel model;
    fillMeasurements(model, britishLocale());
    model.appendRow().setText(0, QStringLiteral("-1,25e3"));
    const int textNumber = model.rowCount() - 1;
    // Masked to the horizontal bits so that any vertical alignment in the role does not spoil the
    // compare.
    auto alignment = [&model](int row, int column) {
        return Qt::Alignment(model.data(model.index(row, column), Qt::TextAlignmentRole).toInt()) &
               Qt::AlignHorizontal_Mask;
    };
    QCOMPARE(alignment(0, 0), Qt::AlignLeft);           // a filter name
    QCOMPARE(alignment(textNumber, 0), Qt::AlignRight); // a text that reads as a number
    QCOMPARE(alignment(0, 1), Qt::AlignLeft);           // a date
    QCOMPARE(alignment(0, 3), Qt::AlignRight);          // a value
    QCOMPARE(alignment(0, 8), Qt::AlignRight);
}

// Each row gives the text, the cell to start at, the direction and the expected hit, with -1, -1
// for none.
void TestGridModel::find_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("backward");
    QTest::addColumn<int>("foundRow");
    QTest::addColumn<int>("foundColumn");
    // The search starts at the given cell itself, not after it.
    QTest::newRow("from the cell itself") << "indigo" << 0 << 0 << false << 0 << 0;
    QTest::newRow("reading order") << "0.3" << 0 << 0 << false << 1 << 8;
    // The match ignores case, and from (0,1) a forward search wraps round to (0,0).
    QTest::newRow("wraps to the top") << "INDIGO" << 0 << 1 << false << 0 << 0;
    QTest::newRow("backward") << "0.0" << 4 << 0 << true << 3 << 5;
    QTest::newRow("backward wraps") << "say" << 0 << 0 << true << 1 << 0;
    // Column -1 on row 0, going backward, starts from the grid's last cell.
    QTest::newRow("before the first cell is the last") << "0" << 0 << -1 << true << 4 << 5;
    // Column 9 on the last row is one past the last column, so the forward search starts over at
    // (0,0).
    QTest::newRow("after the last cell is the first") << "indigo" << 4 << 9 << false << 0 << 0;
    // The search reads the formatted texts, so the value is found as shown with three decimals.
    QTest::newRow("a formatted value") << "12345.679" << 0 << 0 << false << 2 << 6;
    QTest::newRow("nowhere") << "absent" << 0 << 0 << false << -1 << -1;
    QTest::newRow("nothing to find") << "" << 0 << 0 << false << -1 << -1;
}

void TestGridModel::find()
{
    QFETCH(QString, text);
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(bool, backward);
    QFETCH(int, foundRow);
    QFETCH(int, foundColumn);
    GridModel model;
    fillMeasurements(model, britishLocale());
    const QModelIndex found = model.find(text, row, column, backward);
    // When nothing is found the index is invalid, whose row and column are both -1.
    QCOMPARE(found.row(), foundRow);
    QCOMPARE(found.column(), foundColumn);
}

void TestGridModel::cellsCannotBeEdited()
{
    GridModel model;
    fillMeasurements(model, britishLocale());
    // Value cells can be selected but not edited, and setData refuses a change.
    const Qt::ItemFlags flags = model.flags(model.index(0, 3));
    QVERIFY(flags & Qt::ItemIsSelectable);
    QVERIFY(!(flags & Qt::ItemIsEditable));
    QVERIFY(!model.setData(model.index(0, 3), 1.0));
}

// Runs the tests under a core application without a GUI.
QTEST_GUILESS_MAIN(TestGridModel)
#include "tst_gridmodel.moc"
