/*
 * Tests printing the grid: the page layout's pagination, the PDF output read back with pdftotext
 * and pdfinfo, the preview window, and the page setup dialog. Layouts are built with
 * GridPrintLayout from a model, print settings, a paper size and a resolution, and print writes
 * through a QPrinter set to PDF. Modal dialogs are driven by DialogScript callbacks that inspect
 * and click the shown window, and the clock and print dialog hooks are replaced for a test and set
 * back afterwards. Each test writes its files into its own temporary folder, made fresh in init.
 */
#include "platform/text/PrintDialog.h"
#include "platform/grid/Grid.h"
#include "platform/grid/GridModel.h"
#include "platform/grid/GridPageSetupDialog.h"
#include "platform/grid/GridPreviewDialog.h"
#include "platform/grid/GridPrint.h"
#include "platform/system/Clock.h"
#include "tests/grid/GridFixture.h"
#include "tests/support/DialogScript.h"
#include "tests/support/ExternalProgram.h"

#include <QDate>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A4 portrait at the printer's high resolution, in dots.
const QSizeF a4(9917.0, 14033.0);
// The resolution that a4 is measured in; every layout built from a4 uses it as well.
constexpr double printerDpi = 1200.0;

// What pdftotext reads from each page of a PDF, one entry per page.
QStringList pdfPages(const QString &path)
{
    // pdftotext ends each page with a form feed, so splitting leaves an empty piece after the last
    // page, which is dropped.
    QStringList pages = pdfText(path).split(u'\f');
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

int pdfPageCount(const QString &path)
{
    const QString pages = pdfInfo(path, QStringLiteral("Pages"));
    // -1 when pdfinfo gives no page count, so a missing file fails the compare with a page count.
    return pages.isEmpty() ? -1 : pages.toInt();
}

QPushButton *button(QWidget *window, const char *name)
{
    // Looked up by object name among all of the window's descendants.
    return window->findChild<QPushButton *>(QLatin1String(name));
}

} // namespace

class TestGridPrint : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before each test; replacing the pointer deletes the previous folder together with its
    // files.
    void init() { m_dir = std::make_unique<QTemporaryDir>(); }
    void pagination_data();
    void pagination();
    void printsEveryRowAndColumnToPdf();
    void previewWindow();
    void printingWithoutAPrinterSetsOneUpFirst();
    void pageSetupChangesThePrintout();
    void pageSetupCancelKeepsSettings();

private:
    QString path(const QString &name) const { return m_dir->filePath(name); }
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestGridPrint::pagination_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("columns");
    // The setting is empty, "fit" or "landscape"; a band count of -1 means "more than one", worked
    // out from the measured rows per page or only checked for divisibility.
    QTest::addColumn<QString>("setting");
    QTest::addColumn<int>("rowBands");
    QTest::addColumn<int>("columnBands");
    // One page holds the header row and a fixed number of rows; that number is measured in
    // the "one page" row below and the others are counted against it.
    QTest::newRow("empty grid: one page with the header") << 0 << 3 << "" << 1 << 1;
    QTest::newRow("one page") << 10 << 3 << "" << 1 << 1;
    QTest::newRow("down the rows") << 200 << 3 << "" << -1 << 1;
    QTest::newRow("across the columns") << 10 << 40 << "" << 1 << -1;
    QTest::newRow("shrunk to the width") << 10 << 40 << "fit" << 1 << 1;
    QTest::newRow("landscape holds fewer rows") << 200 << 3 << "landscape" << -1 << 1;
}

void TestGridPrint::pagination()
{
    QFETCH(int, rows);
    QFETCH(int, columns);
    QFETCH(QString, setting);
    QFETCH(int, rowBands);
    QFETCH(int, columnBands);
    GridModel model;
    fillWells(model, rows, columns, britishLocale());
    GridPrintSettings settings;
    QSizeF paper = a4;
    if (setting == QLatin1String("fit"))
        settings.fitToPageWidth = true;
    if (setting == QLatin1String("landscape"))
        paper.transpose();

    // Rows per page and columns per page, measured on the settings' own fonts.
    int perPage = 1;
    // Grows a one-column grid until it needs a second page; the loop stops when perPage + 1 rows
    // overflow, so perPage rows fit, measured on the same paper and settings.
    for (;; ++perPage) {
        GridModel m;
        fillWells(m, perPage + 1, 1, britishLocale());
        if (GridPrintLayout(m, settings, paper, printerDpi).pageCount() > 1)
            break;
    }
    const GridPrintLayout layout(model, settings, paper, printerDpi);
    // Ceiling division: with, say, 40 rows per page, 200 rows give (200 + 39) / 40 = 5 row bands.
    const int expectedRows = rowBands > 0 ? rowBands : (rows + perPage - 1) / perPage;
    if (columnBands > 0) {
        QCOMPARE(layout.pageCount(), expectedRows * columnBands);
    } else {
        // Each row band is repeated for every band of columns, so the total is a multiple of the
        // row bands and larger than them.
        QVERIFY2(layout.pageCount() > expectedRows && layout.pageCount() % expectedRows == 0,
                 "the columns that do not fit go on pages of their own");
    }
    if (setting == QLatin1String("landscape")) {
        GridModel m;
        fillWells(m, rows, columns, britishLocale());
        // The same grid on portrait A4 needs fewer pages than on the transposed paper.
        QVERIFY(layout.pageCount() > GridPrintLayout(m, settings, a4, printerDpi).pageCount());
    }
    // Repeating the header costs each later page a row.
    settings.repeatHeader = false;
    const GridPrintLayout once(model, settings, paper, printerDpi);
    // Without the repeated header no page loses a row, so the page count can only stay or drop.
    QVERIFY(once.pageCount() <= layout.pageCount());
}

void TestGridPrint::printsEveryRowAndColumnToPdf()
{
    GridModel model;
    fillMeasurements(model, britishLocale());
    // Enough rows for three pages, each one's filter name numbered.
    for (int r = 0; r < 150; ++r) {
        GridRowEditor row = model.appendRow();
        row.setText(0, QStringLiteral("row %1").arg(r + 1));
        row.setValue(3, r / 1000.0);
    }
    GridPrintSettings settings;
    settings.title = QStringLiteral("Results Primary Filter: 17");
    settings.timePosition = settings.datePosition;
    // The printout starts a moment before midnight and the clock goes on to the next day:
    // every page is dated by the one reading taken when the printout began.
    const QDateTime lastMinute(QDate(2026, 12, 11), QTime(23, 59, 59, 990));
    int readings = 0;
    // The first reading gives the last moment of the day and any later one a minute on, which
    // falls on the next day.
    setClockHook([&] { return readings++ == 0 ? lastMinute : lastMinute.addSecs(60); });
    // The guard also sets the real clock back when a failed check returns early from the test.
    const auto realClock = qScopeGuard([] { setClockHook({}); });
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path(QStringLiteral("grid.pdf")));
    printer.setPageSize(QPageSize(QPageSize::A4));
    GridPrintLayout::print(model, settings, printer);
    // print read the clock exactly once.
    QCOMPARE(readings, 1);

    // Built from the printer's own paper size and resolution so that its count matches what print
    // laid out.
    const GridPrintLayout layout(model, settings, printer.paperRect(QPrinter::DevicePixel).size(),
                                 printer.resolution());
    const int pages = layout.pageCount();
    QVERIFY(pages >= 3);
    QCOMPARE(pdfPageCount(path(QStringLiteral("grid.pdf"))), pages);
    const QStringList text = pdfPages(path(QStringLiteral("grid.pdf")));
    QCOMPARE(text.size(), pages);
    for (int p = 0; p < pages; ++p) {
        // Each page carries its number out of the total as "p/n".
        QVERIFY2(text.at(p).contains(QStringLiteral("%1/%2").arg(p + 1).arg(pages)),
                 qPrintable(text.at(p)));
        QVERIFY2(text.at(p).contains(QStringLiteral("11/12/2026")), qPrintable(text.at(p)));
        QVERIFY(text.at(p).contains(QStringLiteral("23:59")));
        QVERIFY(!text.at(p).contains(QStringLiteral("12/12/2026")));
        QVERIFY(text.at(p).contains(settings.title));
        QVERIFY2(text.at(p).contains(QStringLiteral("Cover C°")), "the header on every page");
    }
    const QString all = text.join(u'\n');
    // "row 1 " carries a space so that it cannot match inside "row 10" to "row 150".
    for (const QString &cell : {QStringLiteral("#1: 405nm, Indigo"), QStringLiteral("12345.679"),
                                QStringLiteral("19/01/2010"), QStringLiteral("row 1 "),
                                QStringLiteral("row 150"), QStringLiteral("-0.063")})
        QVERIFY2(all.contains(cell), qPrintable(cell));
}

void TestGridPrint::previewWindow()
{
    Grid grid;
    fillWells(*grid.model(), 120, 3, britishLocale());
    GridPreviewDialog preview(&grid);
    preview.printer()->setOutputFormat(QPrinter::PdfFormat);
    preview.printer()->setOutputFileName(path(QStringLiteral("preview.pdf")));
    QString firstLabel;
    QString nextLabel;
    bool previousAtStart = true;
    bool openAfterPrint = false;
    QSize size;
    QString caption;
    DialogScript dialogs;
    // Runs when the modal preview is shown; it records what it sees and clicks the buttons, and
    // the checks follow after execute returns.
    dialogs.expectAny([&](QWidget *window) {
        caption = window->windowTitle();
        size = window->size();
        auto *label = window->findChild<QLabel *>(QStringLiteral("PageLabel"));
        firstLabel = label->text();
        previousAtStart = button(window, "btnPrevious")->isEnabled();
        QVERIFY(button(window, "btnPrinterSetup"));
        // The page label is read again after one step forward.
        button(window, "btnNext")->click();
        nextLabel = label->text();
        button(window, "btnPrint")->click();
        // The window must still be visible right after printing.
        openAfterPrint = window->isVisible();
        button(window, "btnClose")->click();
    });
    preview.execute();
    VERIFY_DIALOGS(dialogs);
    QCOMPARE(caption, QStringLiteral("Preview"));
    QCOMPARE(size, QSize(450, 650));
    // Gives the page count the labels and the PDF are checked against.
    const GridPrintLayout layout(*grid.model(), grid.printSettings(),
                                 preview.printer()->paperRect(QPrinter::DevicePixel).size(),
                                 preview.printer()->resolution());
    QVERIFY(layout.pageCount() >= 2);
    QCOMPARE(firstLabel, QStringLiteral("Page 1 of %1").arg(layout.pageCount()));
    QCOMPARE(nextLabel, QStringLiteral("Page 2 of %1").arg(layout.pageCount()));
    QVERIFY(!previousAtStart);
    QVERIFY2(openAfterPrint, "the preview stays open after printing");
    QCOMPARE(pdfPageCount(path(QStringLiteral("preview.pdf"))), layout.pageCount());
}

void TestGridPrint::printingWithoutAPrinterSetsOneUpFirst()
{
    Grid grid;
    fillWells(*grid.model(), 10, 3, britishLocale());
    GridPreviewDialog preview(&grid);
    // No output file is named, so printing has to go through the print dialog hook first.
    preview.printer()->setOutputFormat(QPrinter::PdfFormat); // a file not named yet
    const QString chosen = path(QStringLiteral("chosen.pdf"));
    int setups = 0;
    // Stands in for the print dialog: names the file, turns the paper and returns true to accept.
    setPrintDialogHook([&](QPrinter &printer) {
        ++setups;
        printer.setOutputFileName(chosen);
        printer.setPageOrientation(QPageLayout::Landscape);
        return true;
    });
    DialogScript dialogs;
    dialogs.expectAny([](QWidget *window) {
        button(window, "btnPrint")->click();
        button(window, "btnClose")->click();
    });
    preview.execute();
    // Set back before the checks, so a failing check does not leave the hook in place.
    setPrintDialogHook({});
    VERIFY_DIALOGS(dialogs);
    QCOMPARE(setups, 1);
    // 10 rows of 3 columns fit on one page.
    QCOMPARE(pdfPageCount(chosen), 1);
    // The orientation chosen in the printer set-up is the printout's from then on.
    QCOMPARE(grid.printSettings().orientation, QPageLayout::Landscape);
}

void TestGridPrint::pageSetupChangesThePrintout()
{
    Grid grid;
    fillWells(*grid.model(), 60, 3, britishLocale());
    GridPageSetupDialog setup(&grid);
    QStringList pages;
    QString caption;
    QString marginSuffix;
    DialogScript dialogs;
    // Changes the left margin, the title and the orientation, then accepts the dialog through its
    // accept slot.
    dialogs.expectAny([&](QWidget *window) {
        caption = window->windowTitle();
        auto *tabs = window->findChild<QTabWidget *>(QStringLiteral("Pages"));
        for (int i = 0; i < tabs->count(); ++i)
            pages << tabs->tabText(i);
        auto *left = window->findChild<QDoubleSpinBox *>(QStringLiteral("LeftMargin"));
        marginSuffix = left->suffix();
        left->setValue(40.0);
        window->findChild<QPlainTextEdit *>(QStringLiteral("TitleText"))
            ->setPlainText(QStringLiteral("Workshop data sheet"));
        window->findChild<QRadioButton *>(QStringLiteral("Landscape"))->setChecked(true);
        QMetaObject::invokeMethod(window, "accept");
    });
    // execute returns true when the dialog was accepted.
    QVERIFY(setup.execute());
    VERIFY_DIALOGS(dialogs);
    QCOMPARE(caption, QStringLiteral("Page Setup"));
    QCOMPARE(pages, QStringList({QStringLiteral("Borders"), QStringLiteral("General"),
                                 QStringLiteral("Fonts"), QStringLiteral("Date and Time"),
                                 QStringLiteral("Title"), QStringLiteral("Pages"),
                                 QStringLiteral("Margins"), QStringLiteral("Spacing"),
                                 QStringLiteral("Orientation")}));
    QCOMPARE(marginSuffix, QStringLiteral(" mm"));
    const GridPrintSettings &settings = grid.printSettings();
    QCOMPARE(settings.leftMargin, 40.0);
    QCOMPARE(settings.orientation, QPageLayout::Landscape);

    // The printout follows: landscape paper, the title, the wider left margin.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path(QStringLiteral("setup.pdf")));
    GridPrintLayout::print(*grid.model(), settings, printer);
    const QString size = pdfInfo(path(QStringLiteral("setup.pdf")), QStringLiteral("Page size"));
    // pdfinfo gives the page size as width x height in points; a width larger than the height
    // means landscape.
    const QRegularExpression pageSize(QStringLiteral("^([0-9.]+) x ([0-9.]+)"));
    const QRegularExpressionMatch match = pageSize.match(size);
    QVERIFY(match.hasMatch());
    QVERIFY2(match.captured(1).toDouble() > match.captured(2).toDouble(), "landscape");
    QVERIFY(pdfPages(path(QStringLiteral("setup.pdf")))
                .first()
                .contains(QStringLiteral("Workshop data sheet")));
    // pdftotext -bbox writes each word with its position in points, to standard output because of
    // "-".
    const QString bbox =
        QString::fromUtf8(runProgram(QStringLiteral("pdftotext"),
                                     {QStringLiteral("-bbox"), path(QStringLiteral("setup.pdf")),
                                      QStringLiteral("-")})
                              .out);
    // The first cell's header starts 40 mm (113 points) from the paper's left edge.
    const QRegularExpression word(QStringLiteral("xMin=\"([0-9.]+)\"[^>]*>Well</word>"));
    const QRegularExpressionMatch first = word.match(bbox);
    QVERIFY(first.hasMatch());
    // 40 mm is 40 / 25.4 × 72 ≈ 113.4 points, and the header word must start within 6 points of
    // it.
    QVERIFY(qAbs(first.captured(1).toDouble() - 40.0 / 25.4 * 72.0) < 6.0);
}

void TestGridPrint::pageSetupCancelKeepsSettings()
{
    Grid grid;
    GridPageSetupDialog setup(&grid);
    DialogScript dialogs;
    dialogs.expectAny([](QWidget *window) {
        // The margin is changed before the dialog is cancelled, so the check below shows that the
        // change was dropped.
        window->findChild<QDoubleSpinBox *>(QStringLiteral("TopMargin"))->setValue(50.0);
        DialogScript::cancel(window);
    });
    QVERIFY(!setup.execute());
    VERIFY_DIALOGS(dialogs);
    // Compared with a default-made settings object, since this grid had no other top margin
    // before.
    QCOMPARE(grid.printSettings().topMargin, GridPrintSettings().topMargin);
}

// A full application is needed because the tests show widgets.
QTEST_MAIN(TestGridPrint)
#include "tst_gridprint.moc"
