/*
 * Qt Test cases check every way a chart leaves the program: picture and PDF files, printing, the
 * clipboard, the comma-separated series text, the data grid and its row navigator, themes, and the
 * command bar with its save, print preview and mode buttons. Most cases build a WrittenChart, a
 * 640 by 400 chart paged to show its page text, and compare what comes out against known sizes,
 * colours and texts. Files go into one temporary folder that lives as long as the test object.
 * Dialogs and message boxes are answered by DialogScript and MessageBoxRecorder, which have to be
 * set up before the click that opens them.
 */
#include "platform/Errors.h"
#include "platform/files/SaveFile.h"
#include "platform/chart/Chart.h"
#include "platform/chart/ChartCommander.h"
#include "platform/chart/ChartGridModel.h"
#include "platform/chart/ChartNavigators.h"
#include "platform/chart/ChartThemes.h"
#include "platform/chart/ChartTools.h"
#include "platform/chart/LineSeries.h"
#include "platform/chart/SeriesDataText.h"
#include "tests/chart/ChartFixture.h"
#include "tests/support/MessageBoxRecorder.h"
#include "tests/support/DialogScript.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTest>

#include <cmath>
#include <limits>

using namespace ChartFixture;

namespace {

// A quiet NaN stands for a null point: the grid shows no value for it, and the series text writes
// an empty field in its place.
const double Null = std::numeric_limits<double>::quiet_NaN();

// Reads a whole file so a test can compare its bytes.
QByteArray readFile(const QString &fileName)
{
    QFile file(fileName);
    // A file that cannot be opened reads as an empty array, so the comparison that follows fails
    // instead of the test stopping.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A chart with two wells, paged so that its page text shows, ready to be written out.
struct WrittenChart
{
    // With three points at two points per page, page 2 holds the last point, and the page number
    // tool can then write "Page 2 of 2".
    WrittenChart()
    {
        // Every picture check below expects exactly this size.
        chart.resize(640, 400);
        chart.setSettings(graphLook(chart.settings()));
        // well1 and well2 are initialised before the constructor body runs, so the pointers added
        // here are already valid.
        chart.addSeries(well1.get());
        chart.addSeries(well2.get());
        chart.setPointsPerPage(2);
        chart.setPage(2);
        chart.pageNumberTool()->setActive(true);
    }
    Chart chart;
    std::unique_ptr<LineSeries> well1 = series(QStringLiteral("Well 1"), Red, {0.2, 0.5, 0.3});
    std::unique_ptr<LineSeries> well2 = series(QStringLiteral("Well 2"), Blue, {0.6, 0.4, 0.7});
};

} // namespace

class TestChartOutput : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void saveWritesPicturesQtReadsBack_data();
    void saveWritesPicturesQtReadsBack();
    void saveWritesAPdfWithTheChartsTexts();
    void saveRefusesUnknownTypesAndUnwritablePlaces();
    void printsOnAPdfPrinter();
    void copyPutsThePictureOnTheClipboard();
    void outputsShowThe3DView();
    void seriesTextIsWrittenAndReadBack();
    void seriesTextIsTheSameInADecimalCommaLocale();
    void seriesTextRaisesWhenTheFileCannotBeWritten();
    void gridModelShowsEverySeriesAndFollowsTheChart();
    void gridNavigatorMovesThroughTheRows();
    void themesLeaveSeriesColoursAndTextsAlone_data();
    void themesLeaveSeriesColoursAndTextsAlone();
    void themeSelectorAnswersTheChosenTheme();
    void commanderButtonSets();
    void commanderSwitchesTheMouseModeAndShowsTheLabel();
    void commanderShowsItsLabelWholeOrNotAtAll();
    void commanderSavesThroughItsDialog();
    void commanderReportsAFailedSave();
    void commanderPrintPreviewShowsTheChart();

private:
    // Created once for the test object and removed with it, so every file a case writes is cleaned
    // up after the run.
    QTemporaryDir m_dir;
    // Every output path is inside the temporary folder, so a case never writes anywhere else.
    QString path(const QString &name) const { return m_dir.filePath(name); }
};

void TestChartOutput::initTestCase()
{
    // Without a usable folder no later case could write its files, so the run stops here.
    QVERIFY(m_dir.isValid());
}

// Each row gives a file name, the format Qt should find in the written file, and the extra colour
// tolerance that format needs.
void TestChartOutput::saveWritesPicturesQtReadsBack_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<int>("tolerance");
    QTest::newRow("png") << "chart.png" << QByteArray("png") << 0;
    // JPEG compression shifts colours, so its checks allow 12 more than the exact formats allow.
    QTest::newRow("jpeg") << "chart.jpg" << QByteArray("jpeg") << 12;
    // An upper-case, four-letter suffix must still select JPEG.
    QTest::newRow("jpeg, long suffix") << "chart.JPEG" << QByteArray("jpeg") << 12;
    QTest::newRow("bitmap") << "chart.bmp" << QByteArray("bmp") << 0;
}

void TestChartOutput::saveWritesPicturesQtReadsBack()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, format);
    QFETCH(int, tolerance);
    WrittenChart w;
    const QString file = path(name);
    w.chart.saveAs(file);
    QImageReader reader(file);
    // The type Qt identifies for the written file must match the one the suffix asked for.
    QCOMPARE(reader.format(), format);
    const QImage image = reader.read();
    QCOMPARE(image.size(), QSize(640, 400));
    // The background's top colour across the top, and both curves.
    QVERIFY(pixelsNear(image, QColor(0xBC, 0xDB, 0xFF), QRect(0, 0, 640, 2), 4 + tolerance) > 1000);
    // A null QRect is passed as the area for the two curve checks, which need only more than 20
    // matching pixels each.
    QVERIFY(pixelsNear(image, Red, QRect(), 40 + tolerance) > 20);
    QVERIFY(pixelsNear(image, Blue, QRect(), 40 + tolerance) > 20);
}

void TestChartOutput::saveWritesAPdfWithTheChartsTexts()
{
    WrittenChart w;
    const QString file = path(QStringLiteral("chart.pdf"));
    w.chart.saveAs(file);
    // Every PDF begins with the "%PDF-" signature, so this shows a PDF was written and not a
    // picture.
    QVERIFY(readFile(file).startsWith("%PDF-"));
    const QString text = pdfText(file);
    // Titles, axis titles, legend title, series names and page text must all reach the PDF as
    // text, not just as drawn shapes.
    for (const char *expected :
         {"Real-Time Graph", "Time", "Absorbance", "Wells", "Well 1", "Well 2", "Page 2 of 2"})
        QVERIFY2(text.contains(QLatin1String(expected)), qPrintable(text));
}

void TestChartOutput::saveRefusesUnknownTypesAndUnwritablePlaces()
{
    WrittenChart w;
    // GIF is not among the types the chart writes, so saving as GIF must raise SaveError.
    QVERIFY_THROWS_EXCEPTION(SaveError, w.chart.saveAs(path(QStringLiteral("chart.gif"))));
    // A refused save must leave no file behind, not even an empty one.
    QVERIFY(!QFile::exists(path(QStringLiteral("chart.gif"))));
    // A folder that does not exist makes the write itself fail, which must also raise SaveError.
    QVERIFY_THROWS_EXCEPTION(SaveError,
                             w.chart.saveAs(path(QStringLiteral("no such folder/chart.png"))));
}

void TestChartOutput::printsOnAPdfPrinter()
{
    WrittenChart w;
    // A high-resolution printer draws at a much larger size than the screen, which is why the last
    // check confirms the chart keeps its own size afterwards.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString file = path(QStringLiteral("printed.pdf"));
    printer.setOutputFileName(file);
    // The test sets landscape orientation on the printer before printing.
    printer.setPageOrientation(QPageLayout::Landscape);
    w.chart.print(&printer);
    QVERIFY(readFile(file).startsWith("%PDF-"));
    const QString text = pdfText(file);
    for (const char *expected : {"Real-Time Graph", "Absorbance", "Well 2", "Page 2 of 2"})
        QVERIFY2(text.contains(QLatin1String(expected)), qPrintable(text));
    // One page, and the chart still draws on the screen at its own size afterwards.
    QCOMPARE(text.count(u'\f'), 1);
    QCOMPARE(w.chart.toImage().size(), QSize(640, 400));
}

void TestChartOutput::copyPutsThePictureOnTheClipboard()
{
    WrittenChart w;
    QGuiApplication::clipboard()->clear();
    w.chart.copyToClipboard();
    const QImage image = QGuiApplication::clipboard()->image();
    QCOMPARE(image.size(), QSize(640, 400));
    QVERIFY(pixelsNear(image, Blue) > 20);
}

// Compares the 3-D view across a saved picture, the clipboard and a printout, and checks that none
// of them changes the chart's view on the screen.
void TestChartOutput::outputsShowThe3DView()
{
    // The printed page as a picture, and how much of it is drawn in the red series' colour.
    const auto printedRed = [this](Chart &chart, const QString &name) {
        // Prints to a PDF, then renders it at 72 dpi with pdftoppm; -singlefile makes it write one
        // file named after the last argument plus ".png".
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path(name + QStringLiteral(".pdf")));
        chart.print(&printer);
        const ProgramOutput rendered =
            runProgram(QStringLiteral("pdftoppm"),
                       {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-png"),
                        QStringLiteral("-singlefile"), printer.outputFileName(), path(name)});
        const QImage page(path(name + QStringLiteral(".png")));
        // A failed render or an unreadable page gives -1, so the first check fails rather than
        // comparing counts that mean nothing.
        return rendered.exitCode == 0 && !page.isNull() ? pixelsNear(page, Red) : -1;
    };
    WrittenChart w;
    const int flatPrinted = printedRed(w.chart, QStringLiteral("flat"));
    QVERIFY(flatPrinted > 0);
    // The 40 and 30 degree angles are set after the flat printout, so that count is the baseline
    // for the 3-D one.
    w.chart.setView3D(true);
    w.chart.setViewAngles(40, 30);
    // The on-screen drawing is the reference: the saved file and the clipboard must match it pixel
    // for pixel.
    const QImage drawn = w.chart.toImage();

    w.chart.saveAs(path(QStringLiteral("deep.png")));
    // Converting to the reference's format first means only the pixels are compared, not how they
    // are stored.
    QCOMPARE(QImage(path(QStringLiteral("deep.png"))).convertToFormat(drawn.format()), drawn);
    QGuiApplication::clipboard()->clear();
    w.chart.copyToClipboard();
    QCOMPARE(QGuiApplication::clipboard()->image().convertToFormat(drawn.format()), drawn);
    // The printout has the ribbons: far more red than the flat chart's line.
    QVERIFY(printedRed(w.chart, QStringLiteral("deep")) > 3 * flatPrinted);
    // And the chart is still in its 3-D view at its angles on the screen.
    QVERIFY(w.chart.isView3D());
    QCOMPARE(w.chart.toImage(), drawn);
}

void TestChartOutput::seriesTextIsWrittenAndReadBack()
{
    Chart chart;
    chart.setSettings(graphLook(chart.settings()));
    auto first = series(QStringLiteral("Well 1"), Red, {0.512, Null, 0.3});
    // A title with a comma and a quote, and a point with milliseconds and a small value.
    auto second = std::make_unique<LineSeries>();
    second->setTitle(QStringLiteral("Well 2 - \"A\", control"));
    second->addPoint(at(0), 1.25);
    // 0.5 / 86400000 * 1000 is 500 milliseconds as a fraction of a day, so at(0.5), 10:00:30,
    // becomes 10:00:30.500, the time the file must show.
    second->addPoint(at(0.5) + 0.5 / 86400000 * 1000, 0.000125);
    chart.addSeries(first.get());
    chart.addSeries(second.get());
    const QString file = path(QStringLiteral("DataSheet.csv"));
    saveSeriesDataText(chart, file);
    // Each series gives a time and a value column, titled with the series title and the axis
    // title. A title containing a comma or quote is quoted, with inner quotes doubled, and every
    // line ends in CRLF. Rows past the shorter series, and the null value, are left empty.
    const QByteArray expected =
        "Well 1 Time,Well 1 Absorbance,\"Well 2 - \"\"A\"\", control Time\","
        "\"Well 2 - \"\"A\"\", control Absorbance\"\r\n"
        "2010-01-19 10:00:00,0.512,2010-01-19 10:00:00,1.25\r\n"
        "2010-01-19 10:01:00,,2010-01-19 10:00:30.500,0.000125\r\n"
        "2010-01-19 10:02:00,0.3,,\r\n";
    QCOMPARE(readFile(file), expected);

    // Without axis titles the columns are X and Y; a chart without series writes an empty
    // header line.
    ChartSettings plain = chart.settings();
    plain.bottomAxis.title.clear();
    plain.leftAxis.title.clear();
    chart.setSettings(plain);
    // Only Well 1 is left, so the header has two columns.
    chart.removeSeries(second.get());
    saveSeriesDataText(chart, file);
    QVERIFY(readFile(file).startsWith("Well 1 X,Well 1 Y\r\n2010-01-19 10:00:00,0.512\r\n"));
    Chart empty;
    // A chart with no series still writes a file: just the empty header line.
    saveSeriesDataText(empty, file);
    QCOMPARE(readFile(file), QByteArray("\r\n"));
}

void TestChartOutput::seriesTextIsTheSameInADecimalCommaLocale()
{
    // Keeps the current default locale so the German one can be undone before any comparison. A
    // failing QCOMPARE returns at once, which would leave the German locale in place for the cases
    // after it.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    Chart chart;
    // 1234.5 needs both a thousands mark and a decimal mark, so the two locales give different
    // text for it.
    auto s = series(QStringLiteral("Well 1"), Red, {1234.5, 0.25});
    chart.addSeries(s.get());
    const QString file = path(QStringLiteral("comma.csv"));
    saveSeriesDataText(chart, file);
    // The grid shows the workstation's marks; the file keeps its points and commas apart.
    ChartGridModel grid(&chart);
    // Read while the German locale is still the default, since the grid formats values when they
    // are asked for.
    const QString shown = grid.index(0, 1).data().toString();
    QLocale::setDefault(previous);
    // German uses '.' to group thousands and ',' for the decimal point; the file keeps "1234.5" so
    // its commas still only separate fields.
    QCOMPARE(shown, QStringLiteral("1.234,5"));
    QCOMPARE(readFile(file), QByteArray("Well 1 X,Well 1 Y\r\n"
                                        "2010-01-19 10:00:00,1234.5\r\n"
                                        "2010-01-19 10:01:00,0.25\r\n"));
}

void TestChartOutput::seriesTextRaisesWhenTheFileCannotBeWritten()
{
    Chart chart;
    auto s = series(QStringLiteral("Well 1"), Red, {0.2});
    chart.addSeries(s.get());
    const QString file = path(QStringLiteral("missing folder/DataSheet.csv"));
    // The parent folder does not exist, so the file cannot be created.
    QVERIFY_THROWS_EXCEPTION(Exception, saveSeriesDataText(chart, file));
    // The failing call is repeated to inspect the exception object. QVERIFY_THROWS_EXCEPTION only
    // checks the type, and the message must name the file.
    try {
        saveSeriesDataText(chart, file);
    } catch (const Exception &e) {
        QVERIFY2(e.message().contains(file), qPrintable(e.message()));
    }
}

void TestChartOutput::gridModelShowsEverySeriesAndFollowsTheChart()
{
    Chart chart;
    chart.setSettings(graphLook(chart.settings()));
    auto first = series(QStringLiteral("Well 1"), Red, {0.512, Null, 0.3});
    auto second = series(QStringLiteral("Well 9"), Blue, {0.25});
    // An inactive series still gets its columns in the grid: column 2 below belongs to it.
    second->setActive(false);
    chart.addSeries(first.get());
    chart.addSeries(second.get());
    ChartGridModel grid(&chart);
    // Column 0 then shows the raw time with four decimals, which the next checks can rebuild with
    // QString::number.
    grid.setXFormatter([](double x) { return QString::number(x, 'f', 4); });
    // Two columns per series: two series give 4 columns, and the longer series' 3 points give 3
    // rows.
    QCOMPARE(grid.columnCount(), 4);
    QCOMPARE(grid.rowCount(), 3);
    QCOMPARE(grid.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Well 1 Time"));
    QCOMPARE(grid.headerData(3, Qt::Horizontal).toString(), QStringLiteral("Well 9 Absorbance"));
    QCOMPARE(grid.seriesOfColumn(2), second.get());
    QCOMPARE(grid.index(0, 0).data().toString(), QString::number(at(0), 'f', 4));
    QCOMPARE(grid.index(0, 1).data().toString(), QStringLiteral("0.512"));
    // EditRole gives the number itself, while the display role gives its text.
    QCOMPARE(grid.index(0, 1).data(Qt::EditRole).toDouble(), 0.512);
    // The null point's value, and the rows past the shorter series, are empty.
    QCOMPARE(grid.index(1, 0).data().toString(), QString::number(at(1), 'f', 4));
    QVERIFY(!grid.index(1, 1).data().isValid());
    QVERIFY(!grid.index(1, 2).data().isValid());
    QVERIFY(!grid.index(2, 3).data().isValid());
    QVERIFY(!(grid.flags(grid.index(0, 1)) & Qt::ItemIsEditable));

    // New points reach a view as rows inserted at the end, once for a whole measurement's
    // points; other changes reset the model.
    QSignalSpy inserted(&grid, &QAbstractItemModel::rowsInserted);
    QSignalSpy reset(&grid, &QAbstractItemModel::modelReset);
    for (int i = 3; i < 10; ++i)
        first->addPoint(at(i), 0.4);
    // QTRY_COMPARE runs the event loop until the signal arrives, so the model may report new
    // points later than the calls. Seven added points must come as one insertion.
    QTRY_COMPARE(inserted.count(), 1);
    // rowsInserted carries the parent, first row and last row: rows 3 to 9 are the seven new
    // points after the three already there.
    QCOMPARE(inserted.first().at(1).toInt(), 3);
    QCOMPARE(inserted.first().at(2).toInt(), 9);
    QCOMPARE(grid.rowCount(), 10);
    QCOMPARE(reset.count(), 0);
    auto third = series(QStringLiteral("Well 12"), Red, {0.1});
    // A new series adds two columns, which a view only learns of through a reset.
    chart.addSeries(third.get());
    QTRY_COMPARE(reset.count(), 1);
    QCOMPARE(grid.columnCount(), 6);
    // Clearing a series and refilling it is not an append, so it must reset the model; one point
    // leaves one row.
    first->clear();
    first->addPoint(at(0), 0.7);
    QTRY_COMPARE(reset.count(), 2);
    QCOMPARE(grid.rowCount(), 1);
    QCOMPARE(grid.index(0, 1).data().toString(), QStringLiteral("0.7"));
}

void TestChartOutput::gridNavigatorMovesThroughTheRows()
{
    Chart chart;
    auto s = series(QStringLiteral("Well 1"), Red, {0.1, 0.2, 0.3, 0.4, 0.5});
    chart.addSeries(s.get());
    ChartGridModel grid(&chart);
    QTableView view;
    view.setModel(&grid);
    ChartGridNavigator navigator;
    navigator.setView(&view);
    // Before a cell is current only the forward buttons work; Next goes to the first row.
    QCOMPARE(enabledButtons(navigator), QList<bool>({false, false, true, true}));
    // With no current cell yet, Next goes to row 0 rather than to row 1.
    press(navigator, "btnNext");
    QCOMPARE(view.currentIndex().row(), 0);
    // Column 1 is made current so the later checks can show the column is kept while the row
    // moves.
    view.setCurrentIndex(grid.index(0, 1));
    press(navigator, "btnLast");
    QCOMPARE(view.currentIndex(), grid.index(4, 1));
    QCOMPARE(enabledButtons(navigator), QList<bool>({true, true, false, false}));
    press(navigator, "btnPrior");
    QCOMPARE(view.currentIndex(), grid.index(3, 1));
    QCOMPARE(enabledButtons(navigator), QList<bool>({true, true, true, true}));
    press(navigator, "btnFirst");
    QCOMPARE(view.currentIndex(), grid.index(0, 1));
    // New rows reach the buttons.
    press(navigator, "btnLast");
    // The current row was the last one; a sixth point makes it no longer last, so Next and Last
    // must turn back on.
    s->addPoint(at(5), 0.6);
    QTRY_COMPARE(enabledButtons(navigator), QList<bool>({true, true, true, true}));
}

void TestChartOutput::themesLeaveSeriesColoursAndTextsAlone_data()
{
    QTest::addColumn<int>("theme");
    for (int i = 0; i < chartThemes().size(); ++i)
        QTest::newRow(qPrintable(chartThemes()[i].name)) << i;
}

void TestChartOutput::themesLeaveSeriesColoursAndTextsAlone()
{
    QFETCH(int, theme);
    // The theme is taken by reference from the shared list, so the later field comparisons are
    // made against the list's own values.
    const ChartTheme &look = chartThemes()[theme];
    WrittenChart w;
    const ChartSettings before = w.chart.settings();
    ApplyChartTheme(look, &w.chart);
    const ChartSettings after = w.chart.settings();
    // Only colour fields are taken from the theme; the rest of the settings are checked against
    // the values from before the theme was applied.
    QCOMPARE(after.backgroundStart, look.backgroundStart);
    QCOMPARE(after.legend.textColor, look.legendText);
    QCOMPARE(after.leftAxis.gridColor, look.gridColor);
    // Texts, formats, switches and font sizes stay.
    QCOMPARE(after.title, before.title);
    QCOMPARE(after.bottomAxis.title, before.bottomAxis.title);
    // Size 9 and bold come from the look set by graphLook; a theme must not replace the fonts.
    QCOMPARE(after.leftAxis.titleFont.pointSize(), 9);
    QVERIFY(after.leftAxis.titleFont.bold());
    QCOMPARE(after.legend.title, before.legend.title);
    QCOMPARE(after.legend.checkBoxes, true);
    QCOMPARE(after.dateTimeFormat, before.dateTimeFormat);
    QCOMPARE(after.labelsMultiLine, true);
    // The series keep their colours, in the settings and in the picture.
    QCOMPARE(w.well1->color(), Red);
    QCOMPARE(w.well2->color(), Blue);
    const QImage image = w.chart.toImage();
    QVERIFY(pixelsNear(image, Red) > 20);
    QVERIFY(pixelsNear(image, Blue) > 20);
    // A tolerance of 6 in the top two rows: the new background must really be drawn, not only
    // stored in the settings.
    QVERIFY(pixelsNear(image, look.backgroundStart, QRect(0, 0, 640, 2), 6) > 1000);
}

void TestChartOutput::themeSelectorAnswersTheChosenTheme()
{
    WrittenChart w;
    const ChartSettings before = w.chart.settings();
    // Runs the dialog twice, accepting once and cancelling once. Either way the chart itself must
    // be left unchanged.
    for (const bool accept : {true, false}) {
        // What the dialog showed, checked once it is closed.
        int themes = 0;
        const ChartTheme *first = nullptr;
        QColor previewed;
        qsizetype previewSeries = 0;
        DialogScript dialogs;
        // The script answers the dialog while it is open. It only records what it sees, because
        // the checks come after the modal call returns.
        dialogs.expect<ChartThemeDialog>([&](ChartThemeDialog *dialog) {
            auto *list = dialog->findChild<QListWidget *>(QStringLiteral("lstThemes"));
            auto *preview = dialog->findChild<Chart *>(QStringLiteral("ThemePreview"));
            themes = list->count();
            first = dialog->selectedTheme();
            // Choosing row 5 must update the preview chart straight away, before the dialog is
            // closed.
            list->setCurrentRow(5);
            previewed = preview->settings().backgroundStart;
            // The preview shows two series, as many as the chart has.
            previewSeries = preview->series().size();
            if (accept)
                dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
            else
                dialog->reject();
        });
        // The selector returns the chosen theme, or nullptr on cancel; it does not apply the
        // theme.
        const ChartTheme *chosen = ChartThemeSelector(&w.chart);
        VERIFY_DIALOGS(dialogs);
        QCOMPARE(themes, int(chartThemes().size()));
        // The chart wears no theme yet: the first is offered.
        QCOMPARE(first, &chartThemes()[0]);
        QCOMPARE(previewed, chartThemes()[5].backgroundStart);
        QCOMPARE(previewSeries, 2);
        QCOMPARE(chosen, accept ? &chartThemes()[5] : nullptr);
        // Applying the choice is left to the caller, so the settings are still those from before.
        QCOMPARE(w.chart.settings(), before);
    }
    // Once the chart wears a theme, the dialog opens on it.
    ApplyChartTheme(chartThemes()[2], &w.chart);
    const ChartTheme *offered = nullptr;
    DialogScript dialogs;
    dialogs.expect<ChartThemeDialog>([&offered](ChartThemeDialog *dialog) {
        offered = dialog->selectedTheme();
        dialog->accept();
    });
    QCOMPARE(ChartThemeSelector(&w.chart), &chartThemes()[2]);
    VERIFY_DIALOGS(dialogs);
    QCOMPARE(offered, &chartThemes()[2]);
}

void TestChartOutput::commanderButtonSets()
{
    ChartCommander commander;
    // The bar from left to right: each button or label by name, a separator as "|".
    const auto entries = [&commander] {
        QStringList list;
        for (int i = 0; i < commander.layout()->count(); ++i) {
            const QWidget *widget = commander.layout()->itemAt(i)->widget();
            if (const auto *line = qobject_cast<const QFrame *>(widget);
                line && line->frameShape() == QFrame::VLine)
                list << QStringLiteral("|");
            else if (widget)
                list << widget->objectName();
        }
        return list.join(u' ');
    };
    // The full set adds Rotate, Zoom and 3-D; the compact set below has only Normal, the output
    // buttons and the label.
    commander.setButtons(ChartCommander::fullButtons());
    QCOMPARE(entries(), QStringLiteral("btnNormal | btnRotate btnZoom btn3D | btnPrintPreview "
                                       "btnCopy btnSave | lblCommander"));
    commander.setButtons(ChartCommander::compactButtons());
    QCOMPARE(entries(),
             QStringLiteral("btnNormal | btnPrintPreview btnCopy btnSave | lblCommander"));
    // Buttons left out of the set are not just hidden: asking for them gives nullptr.
    for (const auto kind : {ChartCommander::Button::Rotate, ChartCommander::Button::Zoom,
                            ChartCommander::Button::View3D})
        QCOMPARE(commander.button(kind), nullptr);
}

void TestChartOutput::commanderSwitchesTheMouseModeAndShowsTheLabel()
{
    ShownChart shown;
    Chart *chart = shown.chart;
    auto s = series(QStringLiteral("Well 4"), Red, {0.2, 0.6, 0.45});
    chart->addSeries(s.get());
    chart->replotNow();
    ChartCommander commander;
    commander.setChart(chart);
    // 640 pixels leaves the label room for whole texts, unlike the 193 in the next case.
    commander.resize(640, 31);
    commander.show();
    QVERIFY(QTest::qWaitForWindowExposed(&commander));
    struct Case
    {
        ChartCommander::Button button;
        Chart::MouseMode mode;
        const char *label;
    };
    const Case cases[] = {
        {ChartCommander::Button::Zoom, Chart::MouseMode::Zoom, "zoom in"},
        {ChartCommander::Button::Rotate, Chart::MouseMode::Rotate, "turn the 3-D view"},
        {ChartCommander::Button::Normal, Chart::MouseMode::Normal, "move the chart"},
    };
    // Each click must set the chart's mouse mode, check its own button and put that mode's hint in
    // the label.
    for (const Case &c : cases) {
        commander.button(c.button)->click();
        QCOMPARE(chart->mouseMode(), c.mode);
        QVERIFY(commander.button(c.button)->isChecked());
        QVERIFY2(commander.label()->text().contains(QLatin1String(c.label)),
                 qPrintable(commander.label()->text()));
    }

    // Rotating left the chart in its 3-D view; the label names a point where it is drawn.
    QVERIFY(chart->isView3D());
    chart->replotNow();
    // Point 1 of Well 4 is 0.6 at 10:01:00; hovering over where it is drawn must bring that time
    // and value into the label.
    QTest::mouseMove(chart->canvas(), chart->pixelOf(s.get(), 1).toPoint());
    QTRY_COMPARE(commander.label()->text(), QStringLiteral("Well 4: 10:01:00  0.6"));

    // A bar without the buttons of the chart's mode and view puts the chart back to panning
    // and flat: nothing on it could.
    for (const Chart::MouseMode mode : {Chart::MouseMode::Zoom, Chart::MouseMode::Rotate}) {
        chart->setMouseMode(mode);
        ChartCommander compact;
        compact.setButtons(ChartCommander::compactButtons());
        compact.setChart(chart);
        QCOMPARE(chart->mouseMode(), Chart::MouseMode::Normal);
        QVERIFY(!chart->isView3D());
    }
}

void TestChartOutput::commanderShowsItsLabelWholeOrNotAtAll()
{
    // As wide as a group panel of the graph window, the label has no room for its text: it
    // shows nothing rather than a cut "Drag", and its tool tip still tells.
    Chart chart;
    ChartCommander commander;
    commander.setChart(&chart);
    // 193 pixels is too narrow for the Normal hint, so the label must stay empty, while the tool
    // tip still holds the full text.
    commander.resize(193, 31);
    commander.show();
    QVERIFY(QTest::qWaitForWindowExposed(&commander));
    const QString normal = QStringLiteral("Drag to move the chart, turn the wheel to zoom");
    QLabel *label = commander.label();
    QCOMPARE(label->text(), QString());
    QCOMPARE(label->toolTip(), normal);
    commander.resize(640, 31);
    // Widening the bar must bring the text back, and the check below measures that it fits in
    // full.
    QTRY_COMPARE(label->text(), normal);
    QVERIFY(label->fontMetrics().horizontalAdvance(label->text()) <= label->contentsRect().width());
    // The text changes while the bar is narrow: still whole or nothing.
    commander.resize(193, 31);
    QTRY_COMPARE(label->text(), QString());
    // A mode change while the bar is narrow must also leave the text empty, while the tool tip
    // takes the new hint.
    chart.setMouseMode(Chart::MouseMode::Zoom);
    QCOMPARE(label->text(), QString());
    QVERIFY(label->toolTip().contains(QLatin1String("zoom in")));
}

void TestChartOutput::commanderSavesThroughItsDialog()
{
    WrittenChart w;
    ChartCommander commander;
    commander.setChart(&w.chart);
    struct Case
    {
        QString typed;
        QString filter;
        QString written;
        // IDNO keeps the old file and IDYES replaces it; -1 means no file exists beforehand, so no
        // question may be asked.
        int answer; // to the question about replacing, -1 when none is expected
        bool overwritten;
    };
    // A name without a known suffix gets the chosen type's; replacing a file under that
    // name is asked about first.
    const Case cases[] = {
        {QStringLiteral("typed.bmp"), QString(), QStringLiteral("typed.bmp"), -1, true},
        {QStringLiteral("named"), QStringLiteral("PDF document (*.pdf)"),
         QStringLiteral("named.pdf"), -1, true},
        {QStringLiteral("notes.txt"), QStringLiteral("JPEG picture (*.jpg *.jpeg)"),
         QStringLiteral("notes.txt.jpg"), -1, true},
        {QStringLiteral("kept"), QStringLiteral("PDF document (*.pdf)"), QStringLiteral("kept.pdf"),
         IDNO, false},
        {QStringLiteral("replaced"), QStringLiteral("PDF document (*.pdf)"),
         QStringLiteral("replaced.pdf"), IDYES, true},
    };
    for (const Case &c : cases) {
        MessageBoxRecorder boxes;
        const QString written = path(c.written);
        // A case with an answer first writes "old" to the target name and queues its answer for
        // the replace question.
        if (c.answer >= 0) {
            QFile old(written);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("old");
            boxes.answerNext(c.answer);
        }
        const QString folder = m_dir.path();
        QString dialogName;
        DialogScript dialogs;
        // Each case gets a fresh script, since a script answers the dialogs expected of it.
        dialogs.expect<QFileDialog>([&c, &dialogName, folder](QFileDialog *dialog) {
            dialogName = dialog->objectName();
            dialog->setDirectory(folder);
            if (!c.filter.isEmpty()) {
                // The user picks the file type in the dialog's list of types.
                auto *types = dialog->findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
                types->setCurrentIndex(types->findText(c.filter));
                // setCurrentIndex alone sends neither activated signal, and only a user's choice
                // does, so both are sent by hand as the dialog would get them.
                Q_EMIT types->activated(types->currentIndex());
                Q_EMIT types->textActivated(c.filter);
            }
            dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(c.typed);
            // Called through QDialog, whose accept is public; the call still runs the file
            // dialog's own accept.
            static_cast<QDialog *>(dialog)->accept();
        });
        commander.button(ChartCommander::Button::Save)->click();
        VERIFY_DIALOGS(dialogs);
        QCOMPARE(dialogName, QStringLiteral("SaveChartDialog"));
        // Exactly one message box when a file was already there, and none otherwise.
        QCOMPARE(boxes.count(), c.answer >= 0 ? 1 : 0);
        // A kept file must still hold "old"; a written PDF has the signature, and a written
        // picture has the chart's size.
        if (!c.overwritten)
            QCOMPARE(readFile(written), QByteArray("old"));
        else if (written.endsWith(QLatin1String(".pdf")))
            QVERIFY(readFile(written).startsWith("%PDF-"));
        else
            QCOMPARE(QImage(written).size(), QSize(640, 400));
    }
}

void TestChartOutput::commanderReportsAFailedSave()
{
    WrittenChart w;
    ChartCommander commander;
    commander.setChart(&w.chart);
    MessageBoxRecorder boxes;
    // A folder that vanishes between choosing it and writing into it.
    QTemporaryDir gone;
    const QString folder = gone.path();
    DialogScript dialogs;
    // The folder exists when the dialog opens and is removed just before the dialog is accepted,
    // so the failure happens during the write itself.
    dialogs.expect<QFileDialog>([folder, &gone](QFileDialog *dialog) {
        dialog->setDirectory(folder);
        dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))
            ->setText(QStringLiteral("chart.png"));
        gone.remove();
        static_cast<QDialog *>(dialog)->accept();
    });
    // save() is called directly, so no button has to be clicked, and the dialog and error box
    // still appear.
    commander.save();
    VERIFY_DIALOGS(dialogs);
    QCOMPARE(boxes.count(), 1);
    // The failure is shown to the user in a box titled Error that names the file, rather than
    // being passed on as an exception.
    QCOMPARE(boxes.last().title, QStringLiteral("Error"));
    QVERIFY(boxes.last().text.contains(QLatin1String("chart.png")));
}

void TestChartOutput::commanderPrintPreviewShowsTheChart()
{
    WrittenChart w;
    ChartCommander commander;
    commander.setChart(&w.chart);
    // A PDF target means no printer device is needed to build the preview.
    commander.printer()->setOutputFormat(QPrinter::PdfFormat);
    commander.printer()->setOutputFileName(path(QStringLiteral("preview.pdf")));
    int pages = -1;
    DialogScript dialogs;
    // The preview widget is looked up while the dialog is open; if it is not found, pages stays -1
    // and the check fails.
    dialogs.expect<QPrintPreviewDialog>([&pages](QPrintPreviewDialog *dialog) {
        if (auto *preview = dialog->findChild<QPrintPreviewWidget *>())
            pages = preview->pageCount();
        dialog->reject();
    });
    commander.button(ChartCommander::Button::PrintPreview)->click();
    VERIFY_DIALOGS(dialogs);
    // As with printing, the chart fits on a single page.
    QCOMPARE(pages, 1);
}

// QTEST_MAIN creates the application object the widgets, clipboard and dialogs need, then runs
// every private slot in order.
QTEST_MAIN(TestChartOutput)
#include "tst_chartoutput.moc"
