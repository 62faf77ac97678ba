/*
 * Tests the grid widget with Qt Test: its table view's look and painting, column sizing and text
 * measuring, range selection, the search footer, copying to the clipboard, column drag and drop,
 * the repaint hold and snapshots. Most cases build a ShownGrid, which fills the model and waits
 * until the window is exposed, so that grabs, clicks and visual rects work on real geometry. Pixel
 * checks compare grabbed images with GridStyle colours through near, which allows for small
 * rendering differences. Drag and drop is driven by sending the drag events directly through
 * sendDrop, with no real drag loop. Each slot builds its own grids, so no widget state passes from
 * one case to the next.
 */
#include "platform/grid/Grid.h"
#include "platform/grid/GridModel.h"
#include "platform/grid/GridSearchFooter.h"
#include "platform/grid/GridSnapshot.h"
#include "platform/grid/GridStyle.h"
#include "platform/grid/GridView.h"
#include "tests/grid/GridFixture.h"
#include "tests/support/Paints.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFontDatabase>
#include <QFontInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QMimeData>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

namespace {

// A grid as a window shows it.
struct ShownGrid
{
    // The model is filled before the window is shown. A failed QVERIFY here returns only from the
    // constructor: the current test is marked failed, but the caller still gets the object.
    ShownGrid()
    {
        fillMeasurements(*grid.model(), britishLocale());
        // The window is made big enough that the rows and columns the tests click or grab are on
        // screen.
        grid.resize(700, 300);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
    }
    Grid grid;
};

// Whether two colours are within a few steps of each other on every channel.
bool near(const QColor &a, const QColor &b)
{
    // Alpha is ignored. For example, (255,255,255) and (250,252,255) are near, but (240,255,255)
    // is not, because red differs by 15.
    return qAbs(a.red() - b.red()) <= 6 && qAbs(a.green() - b.green()) <= 6 &&
           qAbs(a.blue() - b.blue()) <= 6;
}

// Builds one drag event offering both move and copy, sends it synchronously to target and reports
// through accepted whether the target took it. For a Drop, Control is held when a copy is asked
// for, and setDropAction fixes the action. Other types, such as DragEnter, are sent as a
// QDragMoveEvent carrying that type.
void sendDrop(QWidget *target,
              QEvent::Type type,
              const QPoint &pos,
              QMimeData *data,
              Qt::DropAction action,
              bool *accepted)
{
    if (type == QEvent::Drop) {
        QDropEvent event(pos, Qt::MoveAction | Qt::CopyAction, data, Qt::LeftButton,
                         action == Qt::CopyAction ? Qt::ControlModifier : Qt::NoModifier);
        event.setDropAction(action);
        QApplication::sendEvent(target, &event);
        *accepted = event.isAccepted();
    } else {
        QDragMoveEvent event(pos, Qt::MoveAction | Qt::CopyAction, data, Qt::LeftButton,
                             Qt::NoModifier, type);
        QApplication::sendEvent(target, &event);
        *accepted = event.isAccepted();
    }
}

} // namespace

// Each private slot is one test case, run by QTEST_MAIN. repaintHold_data supplies the rows that
// repaintHold runs once each.
class TestGridView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void look();
    void paintsBandsFocusAndHeader();
    void columnsSizeToContents();
    void columnsSizedTogetherAsAlone();
    void textWidthsAsLaidOut();
    void rangeSelection();
    void searchFooterParts();
    void searchFooterFinds();
    void highlightsOccurrences();
    void copiesWholeGrid();
    void columnDropsFollowTheRules();
    void columnDragStartsOnlyInsideAHeaderSection();
    void repaintHold_data();
    void repaintHold();
    void snapshotGivesBackWhatTheGridShowed();
};

// Checks the view's defaults without showing it: the font, the fixed 21-pixel rows with a hidden
// vertical header, read-only single selection, interactive column resizing, grid lines and a
// hidden search footer.
void TestGridView::look()
{
    Grid grid;
    fillMeasurements(*grid.model(), britishLocale());
    GridView *view = grid.view();
    // QFontInfo reports the face that was actually resolved, which can differ from the family the
    // font asks for.
    const QFontInfo font(view->font());
    QCOMPARE(view->font().pointSize(), 8);
    // Tahoma where it is installed, else the first installed face of the fallbacks.
    const QStringList installed = QFontDatabase::families();
    QString expected;
    // The requested families are walked in order, and the first one installed is the face that
    // resolution should pick.
    for (const QString &face : view->font().families()) {
        if (installed.contains(face)) {
            expected = face;
            break;
        }
    }
    // At least one requested face must be installed; otherwise the test fails here instead of
    // comparing against an empty name.
    QVERIFY(!expected.isEmpty());
    QCOMPARE(font.family(), expected);
    QCOMPARE(view->verticalHeader()->defaultSectionSize(), 21);
    QCOMPARE(view->verticalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
    QVERIFY(view->verticalHeader()->isHidden());
    QCOMPARE(view->horizontalHeader()->height(), 21);
    QCOMPARE(view->editTriggers(), QAbstractItemView::NoEditTriggers);
    QCOMPARE(view->selectionMode(), QAbstractItemView::SingleSelection);
    QCOMPARE(view->horizontalHeader()->sectionResizeMode(0), QHeaderView::Interactive);
    QVERIFY(view->showGrid());
    QVERIFY(grid.searchFooter()->isHidden());
}

void TestGridView::paintsBandsFocusAndHeader()
{
    ShownGrid shown;
    GridView *view = shown.grid.view();
    // Cell (2,1) gets focus so that it paints the focus gradient, while rows 0 and 1 keep their
    // plain backgrounds.
    view->setCurrentIndex(view->model()->index(2, 1));
    const QImage image = view->grab().toImage();
    const QPoint viewport = view->viewport()->pos();
    // The view's grab includes its frame and header, so cell rects are shifted by the viewport's
    // position. x is one pixel in from the cell's left edge to stay clear of the grid line.
    auto pixel = [&](const QRect &cell, int dy) {
        return image.pixelColor(viewport + QPoint(cell.left() + 1, cell.top() + dy));
    };
    const QRect white = view->visualRect(view->model()->index(0, 2));
    const QRect band = view->visualRect(view->model()->index(1, 2));
    const QRect focus = view->visualRect(view->model()->index(2, 1));
    // Row 0 is plain white and row 1 is banded. Sampling 10 pixels down lands inside a 21-pixel
    // row.
    QVERIFY(near(pixel(white, 10), Qt::white));
    QVERIFY(near(pixel(band, 10), GridStyle::Band));
    // The first and last pixel rows of the focused cell must match the two ends of its gradient.
    QVERIFY2(near(pixel(focus, 0), GridStyle::FocusTop), "gradient top of the focused cell");
    QVERIFY2(near(pixel(focus, focus.height() - 1), GridStyle::FocusBottom),
             "gradient bottom of the focused cell");

    QHeaderView *header = view->horizontalHeader();
    const QImage headerImage = header->grab().toImage();
    // The header's top row and the row just above its last must match the two ends of its
    // gradient.
    QVERIFY(near(headerImage.pixelColor(2, 0), GridStyle::HeaderTop));
    QVERIFY(near(headerImage.pixelColor(2, header->height() - 2), GridStyle::HeaderBottom));
}

void TestGridView::columnsSizeToContents()
{
    ShownGrid shown;
    GridView *view = shown.grid.view();
    GridModel *model = shown.grid.model();
    // The added value makes a long number the widest text in column 6.
    model->appendRow().setValue(6, 123456789.0);
    view->sizeColumnsToContents();
    QFont bold = view->font();
    bold.setBold(true);
    // Cell texts are measured in bold and headers in the view's plain font, matching what sizing
    // must fit.
    const QFontMetrics metrics(bold);
    for (int c = 0; c < model->columnCount(); ++c) {
        int widest = QFontMetrics(view->font()).horizontalAdvance(model->header(c));
        for (int r = 0; r < model->rowCount(); ++r)
            widest = qMax(widest, metrics.horizontalAdvance(model->text(r, c)));
        // Each width must lie between the widest text plus two paddings and the widest text plus
        // four. For example, if CellPadding were 3 and the widest text 60, widths from 66 to 72
        // would pass.
        QVERIFY2(view->columnWidth(c) >= widest + 2 * GridStyle::CellPadding,
                 qPrintable(model->header(c)));
        QVERIFY2(view->columnWidth(c) <= widest + 4 * GridStyle::CellPadding,
                 qPrintable(model->header(c)));
    }
}

// Sizing every column at once remembers the widths of the texts it has measured, across
// columns that share a format; each column must still get exactly the width it gets when
// sized alone, whatever values round to the same text, show the same date at other times of
// day, or have no exact rounding at all.
void TestGridView::columnsSizedTogetherAsAlone()
{
    // The wells model starts with no rows and four columns, which the rows below then fill.
    GridModel wells;
    fillWells(wells, 0, 4, britishLocale());
    // The values include 0.0005 and 0.0014, which may round to one text, 0.1 + 0.2, which has no
    // exact binary value, and magnitudes up to 1e18.
    const QList<QList<double>> rows = {
        {0.0005, 1.0, 123456.789, 1e17},
        {0.0014, -0.0004, 7.0, -2.5},
        {888.888, 0.0, 0.1 + 0.2, 0.0005},
        {-1e18, 88.8884, 0.0014, 11.1},
    };
    for (const QList<double> &values : rows) {
        GridRowEditor row = wells.appendRow();
        for (int c = 0; c < values.size(); ++c)
            row.setValue(c, values.at(c));
    }
    GridModel measurements;
    fillMeasurements(measurements, britishLocale());
    // Columns 1 and 2 show a date and a time, as the copied text in copiesWholeGrid shows. These
    // values sit just either side of a whole number and at its half, so rounding can move them
    // across a day.
    for (const double day : {40197.9999, 40198.0001, 40197.5}) {
        GridRowEditor row = measurements.appendRow();
        row.setValue(1, day);
        row.setValue(2, day);
    }
    for (GridModel *model : {&wells, &measurements}) {
        // A fresh view with no window is used, so that no widths are left over from another model.
        GridView view;
        view.setModel(model);
        view.sizeColumnsToContents();
        QList<int> together;
        for (int c = 0; c < model->columnCount(); ++c)
            together << view.columnWidth(c);
        QList<int> alone;
        // Each width is first cut to 1, so that sizing one column alone cannot keep a larger
        // width. prepend keeps the list in column order, so it can be compared with together.
        for (int c = model->columnCount() - 1; c >= 0; --c) {
            view.setColumnWidth(c, 1);
            view.sizeColumnToContents(c);
            alone.prepend(view.columnWidth(c));
        }
        QCOMPARE(together, alone);
    }
}

// Number, date and time texts are measured by adding up their characters' widths where the
// font allows it; every text must still measure exactly what laying it out gives, in fonts
// that kern such pairs or not.
void TestGridView::textWidthsAsLaidOut()
{
    QFont bold = GridStyle::font();
    bold.setBold(true);
    // The fonts measured are the grid's font, its bold form and every installed family at 11
    // points, each with kerning on and off.
    QList<QFont> fonts = {GridStyle::font(), bold};
    for (const QString &family : QFontDatabase::families()) {
        QFont font(family);
        font.setPointSize(11);
        fonts << font;
        font.setKerning(false);
        fonts << font;
    }
    QStringList texts;
    // The texts include an empty string, a non-ASCII letter and plain words, so the path that
    // cannot add up character widths is checked too.
    for (const char16_t *text : {u"0.123", u"-12,345.6", u"19/01/2010 12:30:00", u"1/1/1", u"11:11",
                                 u"+7", u"7.7.77", u"Well 1 - A", u"", u"\u00C4 12"})
        texts << QString::fromUtf16(text);
    for (const QFont &font : fonts) {
        const GridStyle::TextWidths widths(font);
        const QFontMetricsF metrics(font);
        // The comparison uses exact floating-point equality, so any rounding difference between
        // the summed widths and the laid-out width fails.
        for (const QString &text : texts) {
            QVERIFY2(widths.of(text) == metrics.horizontalAdvance(text),
                     qPrintable(font.toString() + QStringLiteral(": ") + text));
        }
    }
}

void TestGridView::rangeSelection()
{
    ShownGrid shown;
    GridView *view = shown.grid.view();
    view->setRangeSelection(true);
    QVERIFY(view->rangeSelection());
    // A click at (0,3) followed by a Shift-click at (2,5) spans rows 0 to 2 and columns 3 to 5: 3
    // × 3 = 9 cells.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      view->visualRect(view->model()->index(0, 3)).center());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ShiftModifier,
                      view->visualRect(view->model()->index(2, 5)).center());
    QCOMPARE(view->selectionModel()->selectedIndexes().size(), 9);
    // With range selection off, a Shift-click selects only the clicked cell.
    view->setRangeSelection(false);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ShiftModifier,
                      view->visualRect(view->model()->index(0, 3)).center());
    QCOMPARE(view->selectionModel()->selectedIndexes().size(), 1);
}

void TestGridView::searchFooterParts()
{
    ShownGrid shown;
    shown.grid.showSearchFooter();
    GridSearchFooter *footer = shown.grid.searchFooter();
    QVERIFY(footer->isVisible());
    // Showing the footer puts keyboard focus in its search field.
    QVERIFY(footer->searchEdit()->hasFocus());
    // Each entry gives a button's object name, its text and its tool tip. The close button has no
    // text, only an icon.
    const QList<std::tuple<QString, QString, QString>> parts = {
        {QStringLiteral("SearchNext"), QStringLiteral("Find next"),
         QStringLiteral("Find next occurence")},
        {QStringLiteral("SearchPrevious"), QStringLiteral("Find previous"),
         QStringLiteral("Find previous occurence")},
        {QStringLiteral("SearchClose"), QString(), QStringLiteral("Close")},
    };
    for (const auto &[name, caption, hint] : parts) {
        auto *button = footer->findChild<QToolButton *>(name);
        QVERIFY2(button && button->isVisible(), qPrintable(name));
        QCOMPARE(button->text(), caption);
        QCOMPARE(button->toolTip(), hint);
        QVERIFY2(!button->icon().isNull(), qPrintable(name));
    }
    const QList<QCheckBox *> boxes = footer->findChildren<QCheckBox *>();
    QCOMPARE(boxes.size(), 1); // no match-case box
    QCOMPARE(boxes.first()->text(), QStringLiteral("Highlight"));
    QCOMPARE(boxes.first()->toolTip(), QStringLiteral("Highlight occurences"));

    // The close button and Escape in the search field must both hide the footer.
    QTest::mouseClick(footer->findChild<QToolButton *>(QStringLiteral("SearchClose")),
                      Qt::LeftButton);
    QVERIFY(footer->isHidden());
    shown.grid.showSearchFooter();
    QTest::keyClick(footer->searchEdit(), Qt::Key_Escape);
    QVERIFY(footer->isHidden());
}

void TestGridView::searchFooterFinds()
{
    ShownGrid shown;
    GridView *view = shown.grid.view();
    GridSearchFooter *footer = shown.grid.searchFooter();
    shown.grid.showSearchFooter();
    auto current = [view] {
        return std::make_pair(view->currentIndex().row(), view->currentIndex().column());
    };
    // Typing goes to the first occurrence; letter case does not matter.
    QTest::keyClicks(footer->searchEdit(), QStringLiteral("0.3"));
    QCOMPARE(current(), std::make_pair(1, 8));
    QTest::keyClicks(footer->searchEdit(), QStringLiteral("00"));
    QCOMPARE(current(), std::make_pair(1, 8));
    footer->searchEdit()->clear();
    QTest::keyClicks(footer->searchEdit(), QStringLiteral("SAY"));
    QCOMPARE(current(), std::make_pair(1, 0));

    // The occurrences of ".000" begin, in row-major order, with (0,7), (2,7) and (3,3), and the
    // last one is (3,8). Next and Return step forward; Previous steps back and wraps from the
    // first occurrence to the last.
    footer->searchEdit()->setText(QStringLiteral(".000"));
    auto next = footer->findChild<QToolButton *>(QStringLiteral("SearchNext"));
    auto previous = footer->findChild<QToolButton *>(QStringLiteral("SearchPrevious"));
    QTest::mouseClick(next, Qt::LeftButton);
    QCOMPARE(current(), std::make_pair(2, 7));
    QTest::keyClick(footer->searchEdit(), Qt::Key_Return);
    QCOMPARE(current(), std::make_pair(3, 3));
    QTest::mouseClick(previous, Qt::LeftButton);
    QCOMPARE(current(), std::make_pair(2, 7));
    QTest::mouseClick(previous, Qt::LeftButton);
    QCOMPARE(current(), std::make_pair(0, 7));
    QTest::mouseClick(previous, Qt::LeftButton);
    QVERIFY2(current() == std::make_pair(3, 8), "around the start to the last occurrence");

    // A failed search leaves the current cell where it was and tints the field's background away
    // from white. The next successful search restores white.
    footer->searchEdit()->setText(QStringLiteral("absent"));
    QVERIFY(!footer->findNext());
    QCOMPARE(current(), std::make_pair(3, 8));
    QVERIFY(footer->searchEdit()->palette().color(QPalette::Base) != Qt::white);
    footer->searchEdit()->setText(QStringLiteral("indigo"));
    QVERIFY(footer->findNext());
    QCOMPARE(footer->searchEdit()->palette().color(QPalette::Base), QColor(Qt::white));
}

void TestGridView::highlightsOccurrences()
{
    ShownGrid shown;
    GridView *view = shown.grid.view();
    GridSearchFooter *footer = shown.grid.searchFooter();
    shown.grid.showSearchFooter();
    footer->searchEdit()->setText(QStringLiteral("nm"));
    // Typed text is not highlighted until the box is checked. After that, the highlight follows
    // every edit.
    QVERIFY(view->highlightText().isEmpty());
    auto *highlight = footer->findChild<QCheckBox *>();
    highlight->click();
    QCOMPARE(view->highlightText(), QStringLiteral("nm"));
    QTest::keyClicks(footer->searchEdit(), QStringLiteral(","));
    QCOMPARE(view->highlightText(), QStringLiteral("nm,"));

    // The occurrence in "#1: 405nm, Indigo" is painted on the highlight colour.
    view->setCurrentIndex(view->model()->index(4, 4));
    // The current cell was moved to (4,4) so that the focus gradient does not cover cell (0,0).
    // The middle pixel row of that cell is then scanned for the highlight colour.
    const QRect cell = view->visualRect(view->model()->index(0, 0));
    const QImage image = view->viewport()->grab(cell).toImage();
    bool painted = false;
    for (int x = 0; x < image.width() && !painted; ++x)
        painted = near(image.pixelColor(x, image.height() / 2), GridStyle::Highlight);
    QVERIFY(painted);

    // Closing the footer also clears the view's highlight.
    footer->close();
    QVERIFY(view->highlightText().isEmpty());
}

void TestGridView::copiesWholeGrid()
{
    Grid grid;
    fillMeasurements(*grid.model(), britishLocale());
    grid.view()->setCurrentIndex(grid.model()->index(1, 1)); // a focused cell copies no less
    grid.copyToClipboard();
    const QMimeData *data = QApplication::clipboard()->mimeData();
    QVERIFY(data->hasText() && data->hasHtml());

    // The HTML table must hold the same rows as the model, as the fixture helpers read them.
    const QList<QStringList> expected = modelRows(*grid.model());
    QCOMPARE(tableRows(data->html()), expected);

    // Tab-separated lines, a cell with a line break or quotes in quotes.
    const QString text = data->text();
    // The first line holds the headers, joined by tabs and ended by CR LF.
    QVERIFY(text.startsWith(measurementHeaders().join(u'\t') + QStringLiteral("\r\n")));
    // A cell containing quotes is wrapped in quotes, with each inner quote doubled. A cell with a
    // line break is quoted, and its line break stays a bare LF.
    QVERIFY(
        text.contains(QStringLiteral("\r\n\"Say \"\"hi\"\"\"\t20/01/2010\t00:00:05\t\t\t25.3\t")));
    QVERIFY(text.contains(QStringLiteral("\"Line\nbreak <b>&amp;\"\t21/01/2010")));
    // There is one CR LF for the header and one for each row, so the last row is ended too, and a
    // bare LF inside a cell is not counted.
    QCOMPARE(text.count(QStringLiteral("\r\n")), 1 + grid.model()->rowCount());
}

void TestGridView::columnDropsFollowTheRules()
{
    // The workshop's two grids: a drop is allowed only from the other grid, onto the header.
    ShownGrid data;
    ShownGrid work;
    // The work grid has a single column, so any drop past it targets index 1.
    work.grid.model()->setColumns({GridColumn::texts(QStringLiteral("Time"))});
    for (Grid *grid : {&data.grid, &work.grid})
        grid->setColumnDragEnabled(true);
    QSignalSpy dropped(&work.grid, &Grid::columnDropped);
    // Drag events go to the header's viewport, where the header receives mouse input.
    QWidget *header = work.grid.view()->horizontalHeader()->viewport();
    const QPoint onTime(10, 10);
    const QPoint pastTheLast(header->width() - 5, 10);
    bool accepted = false;

    // The enter event must be accepted before the drop is sent, as in a real drag. A refused enter
    // means no drop.
    auto drop = [&](Grid *source, int column, const QPoint &at, Qt::DropAction action) {
        GridColumnMimeData mime(source, column);
        sendDrop(header, QEvent::DragEnter, at, &mime, action, &accepted);
        if (!accepted)
            return false;
        sendDrop(header, QEvent::Drop, at, &mime, action, &accepted);
        return accepted;
    };

    // The signal carries the source grid, the source column, the target index and the action.
    QVERIFY(drop(&data.grid, 6, onTime, Qt::MoveAction));
    QCOMPARE(dropped.count(), 1);
    QCOMPARE(dropped.at(0).at(0).value<Grid *>(), &data.grid);
    QCOMPARE(dropped.at(0).at(1).toInt(), 6);
    QCOMPARE(dropped.at(0).at(2).toInt(), 0);
    QCOMPARE(dropped.at(0).at(3).value<Qt::DropAction>(), Qt::MoveAction);

    QVERIFY(drop(&data.grid, 8, pastTheLast, Qt::CopyAction));
    QCOMPARE(dropped.last().at(2).toInt(), 1);
    QCOMPARE(dropped.last().at(3).value<Qt::DropAction>(), Qt::CopyAction);

    QVERIFY2(!drop(&work.grid, 0, onTime, Qt::MoveAction), "not onto its own grid");
    QMimeData foreign;
    foreign.setText(QStringLiteral("Well 1"));
    sendDrop(header, QEvent::DragEnter, onTime, &foreign, Qt::MoveAction, &accepted);
    QVERIFY2(!accepted, "only a grid's column");

    // A window's own rule: a drop on the first column counts as one on the second.
    work.grid.setColumnDropFilter([](Grid *, int, int target) { return target >= 1; });
    QVERIFY(!drop(&data.grid, 6, onTime, Qt::MoveAction));
    // Turning column dragging off also stops drops, even past the last column, which the filter
    // allows.
    work.grid.setColumnDragEnabled(false);
    QVERIFY(!drop(&data.grid, 6, pastTheLast, Qt::MoveAction));
    // Only the two drops accepted above were signalled.
    QCOMPARE(dropped.count(), 2);
}

void TestGridView::columnDragStartsOnlyInsideAHeaderSection()
{
    ShownGrid shown;
    Grid &grid = shown.grid;
    grid.setColumnDragEnabled(true);
    // The window's filter refuses column 0, so a drag from it must never start.
    grid.setColumnDragFilter([](int column) { return column != 0; });
    QSignalSpy started(&grid, &Grid::columnDragStarted);
    QSignalSpy finished(&grid, &Grid::columnDragFinished);
    QHeaderView *header = grid.view()->horizontalHeader();
    // Presses, moves 40 pixels to the right with the left button held, then releases. The move
    // event is sent by hand because it must carry the held button.
    auto dragFrom = [header](const QPoint &from) {
        QTest::mousePress(header->viewport(), Qt::LeftButton, {}, from);
        QMouseEvent move(QEvent::MouseMove, QPointF(from + QPoint(40, 0)),
                         QPointF(header->viewport()->mapToGlobal(from + QPoint(40, 0))),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(header->viewport(), &move);
        QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, from + QPoint(40, 0));
    };
    auto middleOf = [header](int column) {
        return QPoint(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                      header->height() / 2);
    };
    // The width is remembered to show that the drag from the middle of a section did not resize
    // it.
    const int widthBefore = header->sectionSize(3);

    dragFrom(middleOf(3));
    QCOMPARE(started.count(), 1);
    QCOMPARE(started.at(0).at(0).toInt(), 3);
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.at(0).at(0).toInt(), 3);
    QCOMPARE(header->sectionSize(3), widthBefore);

    dragFrom(middleOf(0));
    QCOMPARE(started.count(), 1); // the window forbids dragging column 0

    // On a section's right edge the mouse resizes the column instead.
    const QPoint edge(header->sectionViewportPosition(3) + header->sectionSize(3) - 1,
                      header->height() / 2);
    // The last pixel of section 3 is its resize edge, so the same 40-pixel drag widens the column
    // by 40 and starts no drag.
    dragFrom(edge);
    QCOMPARE(started.count(), 1);
    QCOMPARE(header->sectionSize(3), widthBefore + 40);
}

// A hold over a change of a shown grid's rows: the view shows its old rows while held, and
// is painted once with the new rows when the hold ends, or as soon as the first new rows
// reach it, the hold still open (a long load shows its rows coming).
void TestGridView::repaintHold_data()
{
    // rowsFirst chooses whether the arriving rows or the end of the hold's scope brings updates
    // back.
    QTest::addColumn<bool>("rowsFirst");
    QTest::newRow("released at its end") << false;
    QTest::newRow("released by the first rows") << true;
}

void TestGridView::repaintHold()
{
    QFETCH(bool, rowsFirst);
    ShownGrid shown;
    GridView *view = shown.grid.view();
    GridModel *model = shown.grid.model();
    // Paints still pending from showing are drained before the counter is reset, so only paints
    // caused by the hold are counted.
    EventCounter paints(view->viewport(), QEvent::Paint);
    drainPaints(view->viewport());
    paints.reset();
    {
        // The hold turns updates off while it exists and ends when this scope closes.
        const GridRepaintHold hold(view);
        QVERIFY(!view->updatesEnabled());
        model->setRowCount(0);
        drainPaints(view->viewport());
        QCOMPARE(paints.count(), 0);
        fillWells(*model, 40, 3, britishLocale());
        if (rowsFirst) {
            // New rows arriving bring updates back while the hold is still open, with exactly one
            // paint.
            QTRY_VERIFY(view->updatesEnabled());
            QTRY_COMPARE(paints.count(), 1);
        } else {
            // Resizing columns during the hold must not end it or paint.
            view->resizeColumnsToContents();
        }
    }
    // In both cases exactly one paint happens in total, and draining afterwards shows that no
    // second paint follows.
    QTRY_VERIFY(view->updatesEnabled());
    QTRY_COMPARE(paints.count(), 1);
    drainPaints(view->viewport());
    QCOMPARE(paints.count(), 1);
    const QImage image = view->viewport()->grab().toImage();
    // Row 1 showing the band colour proves that the single paint drew the new rows.
    QCOMPARE(image.pixelColor(view->visualRect(model->index(1, 1)).topLeft() + QPoint(1, 10)),
             QColor(GridStyle::Band));
}

// A grid taken out and put back shows what it showed: the cells, the widths the user gave its
// columns, the cell in focus, the selection and the place it was scrolled to, also when a
// table of another shape stood in between.
void TestGridView::snapshotGivesBackWhatTheGridShowed()
{
    Grid grid;
    grid.resize(500, 300);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    GridView *view = grid.view();
    GridModel *model = grid.model();
    // Range selection allows the rectangular block selected below.
    view->setRangeSelection(true);
    fillWells(*model, 200, 12, britishLocale());
    // Each column gets its own width, from 70 to 103, so a restore that loses or swaps widths is
    // caught.
    for (int column = 0; column < 12; ++column)
        view->setColumnWidth(column, 70 + 3 * column);
    view->setCurrentIndex(model->index(120, 7));
    // Rows 118 to 121 and columns 6 to 8 make 12 selected cells.
    view->selectionModel()->select(QItemSelection(model->index(118, 6), model->index(121, 8)),
                                   QItemSelectionModel::ClearAndSelect);
    // Centring a cell deep in the grid moves both scroll bars off zero, which the check after
    // shown() requires.
    view->scrollTo(model->index(120, 7), QAbstractItemView::PositionAtCenter);
    // Collects the scroll positions, the current cell, every column width and every selected cell
    // into one list, so that a single comparison covers them all.
    const auto shown = [&] {
        QStringList state = {QString::number(view->horizontalScrollBar()->value()),
                             QString::number(view->verticalScrollBar()->value()),
                             QStringLiteral("%1,%2")
                                 .arg(view->currentIndex().row())
                                 .arg(view->currentIndex().column())};
        for (int column = 0; column < model->columnCount(); ++column)
            state << QString::number(view->columnWidth(column));
        for (const QModelIndex &cell : view->selectionModel()->selectedIndexes())
            state << QStringLiteral("%1:%2").arg(cell.row()).arg(cell.column());
        return state;
    };
    const QStringList stateBefore = shown();
    const QList<QStringList> cellsBefore = modelRows(*model);
    QVERIFY(view->verticalScrollBar()->value() > 0 && view->horizontalScrollBar()->value() > 0);

    // Taking a snapshot empties the grid: no rows and no columns remain.
    GridSnapshot snapshot = GridSnapshot::take(grid);
    QCOMPARE(model->rowCount(), 0);
    QCOMPARE(model->columnCount(), 0);
    // A table of another shape is put in between, so restoring must replace it completely.
    fillWells(*model, 3, 2, britishLocale());
    snapshot.restoreTo(grid);

    QCOMPARE(modelRows(*model), cellsBefore);
    QCOMPARE(shown(), stateBefore);
}

// Creates the application object the widgets need and runs the slots. The moc include is needed
// because the Q_OBJECT class is declared in this file.
QTEST_MAIN(TestGridView)
#include "tst_gridview.moc"
