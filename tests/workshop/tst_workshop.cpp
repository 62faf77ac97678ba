/*
 * Tests the workshop window, TWorkshopForm, against a server that WorkshopFixture scripts. Each
 * test queues the record and measurement replies, opens the form, then compares what its sheets,
 * chart, panels, menus and message boxes show. Helpers in the anonymous namespace turn what is on
 * screen into string lists, so a test can compare a whole screen, for example before and after a
 * failed reload. Each data-driven test has a _data function that adds columns, and a body that
 * QFETCHes them by the same names and types. init and cleanup install and remove the shell-open
 * hook, the save-dialog hook and the exception log file, so no test inherits another's.
 */
#include "common/WellColors.h"
#include "dialogs/editor.h"
#include "observer/graphdata.h"
#include "observer/labsummary.h"
#include "platform/DesktopAlert.h"
#include "platform/Errors.h"
#include "platform/ExceptionLog.h"
#include "platform/help/Help.h"
#include "platform/help/HelpWindow.h"
#include "platform/files/ShellOpen.h"
#include "platform/connection/TcpClient.h"
#include "platform/chart/Chart.h"
#include "platform/chart/ChartCommander.h"
#include "platform/chart/ChartNavigators.h"
#include "platform/chart/LineSeries.h"
#include "platform/grid/GridExport.h"
#include "platform/grid/GridPreviewDialog.h"
#include "platform/grid/GridSearchFooter.h"
#include "platform/grid/GridView.h"
#include "tests/results/ResultsTestSupport.h"
#include "tests/support/ColumnDrag.h"
#include "tests/support/Component.h"
#include "tests/support/DialogScript.h"
#include "tests/support/HalfLoad.h"
#include "tests/support/TestFiles.h"
#include "tests/workshop/WorkshopFixture.h"
#include "workshop/exptree.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QGuiApplication>
#include <QJsonArray>
#include <QLabel>
#include <QJsonObject>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

// Registers HalfLoad::Command as a metatype so it can be a QTest data column and be read back with
// QFETCH in commandsWaitForTheLoad.
Q_DECLARE_METATYPE(HalfLoad::Command)

using namespace WorkshopScript;
using namespace WorkshopLook;

namespace {

// Expected texts of the two error boxes most failure rows list. They are built with WorkshopLook's
// box(), so they compare equal to the entries boxes() returns for a recorded box.
const QString NoRecords =
    box("Error", 0x30, "Error during database operation or no records found!");
const QString LoadingFailed = box("Error", 0x30, "Error during loading...!");

// The boxes shown, a reset's report as "reset": the connection's report of a reset names the
// system's own error text.
QStringList boxesShown(const MessageBoxRecorder &recorder)
{
    // Starts from every recorded box as text, in the order the boxes were shown.
    QStringList texts = WorkshopLook::boxes(recorder);
    // Only this prefix is fixed. The rest of a reset report is the system's own message, which
    // differs between machines, so the test cannot spell it out.
    const QString reset =
        QStringLiteral("Socket Error|48|Exception while communicating (WSAECONNRESET): ");
    // Only the first box is checked. For example, [prefix + system message, NoRecords] becomes
    // ["reset", NoRecords], which is the form the _data rows write.
    if (!texts.isEmpty() && texts.first().startsWith(reset))
        texts.first() = QStringLiteral("reset");
    return texts;
}

// Shows a menu as one list, with "-" for each separator, so a menu's order and grouping can be
// checked with a single QCOMPARE.
QStringList itemTexts(const QMenu *menu)
{
    QStringList texts;
    for (const QAction *item : menu->actions())
        texts << (item->isSeparator() ? QStringLiteral("-") : item->text());
    return texts;
}

// The regional settings a test writes in, put back when it ends.
class LocaleScope
{
public:
    // Sets the process-wide default locale, which the form uses to format dates and decimals, for
    // as long as this object lives.
    explicit LocaleScope(const QLocale &locale) { QLocale::setDefault(locale); }
    // Restores the United Kingdom English default that initTestCase sets, not whatever locale was
    // in force before. A test that changed the default some other way would lose that change here.
    ~LocaleScope() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom)); }
};

// The set-up the default record row carries, with one list replaced.
ExperimentSetup setupWith(int item, const QByteArray &text)
{
    // Takes the cells of a default-constructed Record. SetupItemCell gives, for each set-up item,
    // the index of its cell in this row.
    const QList<QByteArray> row = Record().row();
    ExperimentSetup setup;
    // Copies every set-up item from its cell as Latin-1 text, so each set-up starts from the
    // default record's values.
    for (int i = 0; i < SetupItem::Count; ++i)
        setup.texts[size_t(i)] = QString::fromLatin1(row.at(SetupItemCell[size_t(i)]));
    // Replaces the one item under test after the copy. Doing it before the loop would let the loop
    // overwrite it.
    setup.texts[size_t(item)] = QString::fromLatin1(text);
    return setup;
}

// The lines of a set-up tree, shown or built, two blanks per level before each text.
template <typename Root> QStringList treeLines(const Root &root)
{
    // A template, so the same code reads a QTreeWidgetItem shown in a dialog and a tree built by
    // ExperimentSetupTree, and the two can be compared line for line.
    QStringList lines;
    // Filled by outline but never read here; only the text lines are returned.
    QStringList expanded;
    outline(root, 0, lines, expanded);
    return lines;
}

// What the Parameter Archive's links show of the experiment: the summary viewer's text and the
// set-up tree's lines.
struct ArchiveShown
{
    // The text the summary viewer showed, read before the test closed it.
    QString summary;
    // The lines of the tree dialog's first top-level item, in treeLines form.
    QStringList tree;
};

void showArchive(TWorkshopForm *form, ArchiveShown &shown)
{
    // The dialogs are expected in the order the anchors are clicked below: the summary viewer
    // first, then the tree. Each handler closes its dialog so the click that opened it can return.
    DialogScript dialogs;
    dialogs
        .expect<TSummaryForm>([&](TSummaryForm *viewer) {
            shown.summary = viewer->summaryText();
            viewer->close();
        })
        .expect<TExperimentTreeForm>([&](TExperimentTreeForm *tree) {
            shown.tree = treeLines(component<QTreeWidget>(tree, "ObjTreeView")->topLevelItem(0));
            component<QPushButton>(tree, "btnOk")->click();
        });
    AnchorPanel *archive = anchorPanel(form, "ParameterPanel1");
    // The Parameter Archive starts collapsed (windowDesign checks this), so its anchors have no
    // place to click until it is expanded.
    archive->expand();
    // Waits up to 5000 ms until the last anchor, "tree", has a valid rectangle. Only then is every
    // link laid out and clickable.
    QTRY_VERIFY_WITH_TIMEOUT(archive->anchorRect(QStringLiteral("tree")).isValid(), 5000);
    for (const char *anchor : {"summary", "tree"})
        clickAnchor(archive, QLatin1String(anchor));
    // Fails the test unless each expected dialog appeared and its handler ran.
    VERIFY_DIALOGS(dialogs);
}

// The workshop of the opening script on the screen, its two sheets, and a drag to move
// columns between them; taken apart by the test into those names.
struct SheetsShown
{
    // Members are initialised in declaration order, not in the order of this list. fixture
    // therefore exists before openShown is called on it, and form exists before the two grid
    // pointers are read from it.
    explicit SheetsShown(const Record &record = {})
        : form(fixture.openShown(record))
    {}

    // Declared first, so it is destroyed last, after the form that talks to its server.
    WorkshopFixture fixture;
    std::unique_ptr<TWorkshopForm> form;
    // Taken once at construction. The tests bind these members by position (fixture, form,
    // ResultGrid1, WorkGrid1, drag), so changing their order breaks every structured binding that
    // uses SheetsShown.
    Grid *const ResultGrid1 = dataSheet(form.get());
    Grid *const WorkGrid1 = workGrid(form.get());
    ColumnDrag drag;
};

// Everything the two sheets and the chart show, line by line: the channel's name; per sheet its
// headers, every row of cells, the column widths, the cell in focus and the scroll position; the
// time of each row; each curve of the chart with its state and points.
QStringList shownSheets(const QObject *form)
{
    // The first line is the channel label's text. The label shows which channel's rows the sheets
    // hold: "Primary" or "Secondary".
    QStringList lines = {QStringLiteral("channel: ") +
                         component<QLabel>(form, "SheetLabel1")->text()};
    // The Data Sheet first, then the Work Sheet. Each adds its name and '|'-joined headers, one
    // line per row, a widths line and a focus/scroll line.
    for (const Grid *grid : {dataSheet(form), workGrid(form)}) {
        const GridView *view = grid->view();
        lines << grid->objectName() + QStringLiteral(": ") + headers(grid).join(u'|');
        for (int row = 0; row < grid->model()->rowCount(); ++row)
            lines << rowTexts(grid, row).join(u'|');
        QStringList widths;
        for (int column = 0; column < grid->model()->columnCount(); ++column)
            widths << QString::number(view->columnWidth(column));
        lines << QStringLiteral("widths ") + widths.join(u' ');
        // For example "focus 24,1 scrolled 0,312". A reload that put back the cells but lost the
        // user's place would still differ here.
        lines << QStringLiteral("focus %1,%2 scrolled %3,%4")
                     .arg(view->currentIndex().row())
                     .arg(view->currentIndex().column())
                     .arg(view->horizontalScrollBar()->value())
                     .arg(view->verticalScrollBar()->value());
    }
    // The Work Sheet's row times are printed with 17 significant digits, so any change to a stored
    // double shows as a changed line.
    for (double time : workSheet(form)->rowTimes())
        lines << QStringLiteral("time ") + QString::number(time, 'g', 17);
    // One header line and one points line per series. Both the eight function curves and any drawn
    // data curves are covered, with whether each is active and in the legend.
    for (const LineSeries *series : component<Chart>(form, "Chart1")->series()) {
        lines << QStringLiteral("chart: %1, %2, %3: %4 points")
                     .arg(series->title(),
                          series->isActive() ? QStringLiteral("active") : QStringLiteral("idle"),
                          series->showInLegend() ? QStringLiteral("in legend")
                                                 : QStringLiteral("not in legend"))
                     .arg(series->count());
        lines << points(series).join(u' ');
    }
    return lines;
}

} // namespace

// The workshop against a scripted server: what its construction asks for and shows, every
// failure of its loads, the column drag between its sheets, its side panels' links and its grid
// commands. (The Work Sheet and its chart: tst_worksheet; the main window's Workshop command:
// tst_workshopcommand.)
class TestWorkshop : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // United Kingdom English makes dates read as day/month/year, for example "19/01/2010
    // 12:30:00", and decimals use a point. The expected texts in the tests depend on this.
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
        // Scales DesktopAlert's timing by 0.01.
        DesktopAlert::setTimeScale(0.01);
    }

    // A fresh temporary directory per test. Replacing the old QTemporaryDir deletes it, and with
    // it the previous test's log and export files.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_opened.clear();
        // Records each file the form asks the shell to open instead of opening it, and reports
        // success. exportsOfBothSheets checks that this list stays empty.
        setShellOpenHook([this](const QString &file) {
            m_opened.append(file);
            return true;
        });
    }

    // Clears both hooks and the exception log file, so a later test neither calls into this test's
    // captures nor logs into a directory init is about to delete.
    void cleanup()
    {
        setShellOpenHook({});
        GridExport::setSaveDialogHook({});
        ExceptionLog::instance()->setLogFile(QString());
    }

    // The set-up lists as the workshop checks them, without a window.
    void setupListChecks_data()
    {
        // Which set-up item gets replaced, as an int because QTest columns take the SetupItem
        // value that way.
        QTest::addColumn<int>("item");
        // The replacement list, as the raw bytes a record cell would carry, with items separated
        // by ';'.
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("error"); // the kind raised, or empty
        QTest::newRow("as recorded") << int(SetupItem::Notes) << QByteArray("-") << QString();
        // Four items is too short for a schedule list, so reading an index past the end raises
        // ListIndexError.
        QTest::newRow("schedule of four items")
            << int(SetupItem::ScheduleSettings) << QByteArray("0;12;0;1") << "ListIndexError";
        // Thirteen items. The next row's fourteen items get past the index check and fail only on
        // "x" in the thirteenth item, so the run length is the fourteenth item.
        QTest::newRow("timed schedule without its run length")
            << int(SetupItem::ScheduleSettings) << QByteArray("0;12;0;1;1;a;b;c;d;e;f;1;2")
            << "ListIndexError";
        QTest::newRow("timed schedule with minutes that are no number")
            << int(SetupItem::ScheduleSettings) << QByteArray("0;12;0;1;1;a;b;c;d;e;f;1;x;3")
            << "ConvertError";
        // Differs from the timed rows only in its fifth item, "01" instead of "1". Its "x" items
        // are never converted, so no error is raised.
        QTest::newRow("untimed schedule keeps its later items unread")
            << int(SetupItem::ScheduleSettings) << QByteArray("0;12;0;1;01;a;b;c;d;e;f;x;x;x")
            << QString();
        QTest::newRow("primary filter that is no number")
            << int(SetupItem::FilterSettings) << QByteArray("blue;0") << "ConvertError";
        QTest::newRow("secondary filter that is no number")
            << int(SetupItem::FilterSettings) << QByteArray("3;1;green") << "ConvertError";
        QTest::newRow("temperature variation without its items")
            << int(SetupItem::TemperatureSettings) << QByteArray("37;1;0;0;1;38;1;0;2;30")
            << "ListIndexError";
        // Eleven items is too short for shaking. The fourteen-item row below gets past the length
        // check and fails on "high" in its ninth item.
        QTest::newRow("shaking of eleven items")
            << int(SetupItem::ShakingSettings) << QByteArray("x;0;x;0;x;Orbital;0;0;1;0;cmd")
            << "ListIndexError";
        // A shaking cell marked empty is still read as a list and found too short.
        // constructionFailures checks what the window shows for the same text.
        QTest::newRow("shaking marked empty")
            << int(SetupItem::ShakingSettings) << QByteArray("[none]") << "ListIndexError";
        QTest::newRow("shaking intensity that is no number")
            << int(SetupItem::ShakingSettings)
            << QByteArray("x;0;x;0;x;Orbital;0;0;high;0;cmd;100;5;0") << "ConvertError";
        // Nine items without a legend raise ListIndexError, as does the four-item list below whose
        // fourth item turns low-value ignoring on.
        QTest::newRow("graph settings without a legend")
            << int(SetupItem::GraphSettings) << QByteArray("0;;0;0;0;0;0;0;0") << "ListIndexError";
        QTest::newRow("ignoring low values without the limit")
            << int(SetupItem::GraphSettings) << QByteArray("0;;0;1") << "ListIndexError";
    }
    // Checks the set-up reading on its own: ReadWorkshopSetup is called on an ExperimentSetup,
    // with no window and no server.
    void setupListChecks()
    {
        QFETCH(int, item);
        QFETCH(QByteArray, text);
        QFETCH(QString, error);
        const ExperimentSetup setup = setupWith(item, text);
        // Stays empty unless an Exception is caught, so a row whose error is empty passes only if
        // nothing was thrown.
        QString raised;
        WorkshopSetupLists lists;
        try {
            lists = ReadWorkshopSetup(setup);
        } catch (const Exception &e) {
            raised = e.kind();
        }
        QCOMPARE(raised, error);
        if (error.isEmpty()) {
            // On success the lists come from the default record: three wells "1;2;3" and the
            // legend "A,0,B", whatever item the row replaced.
            QCOMPARE(lists.wellCount, 3);
            QCOMPARE(lists.wellsText, QStringLiteral("1;2;3"));
            QCOMPARE(lists.customLegendText, QStringLiteral("A,0,B"));
        }
    }

    // The record's cells, not the opener's flag, decide the pass phrase and the secondary
    // links.
    void recordDecidesPassPhraseAndLinks_data()
    {
        // The secure flag handed to fixture.open. The rows set it opposite to the record's cell,
        // to show the flag is ignored.
        QTest::addColumn<bool>("openerSecure");
        QTest::addColumn<QByteArray>("secureCell");
        QTest::addColumn<QByteArray>("secondaryCell");
        QTest::addColumn<QStringList>("anchors");
        const QStringList primary = textList({"primary", "primarygraph"});
        const QStringList both =
            textList({"primary", "secondary", "primarygraph", "secondarygraph"});
        // Secure cell "1" with secondary cell "0": the pass phrase is sent and only the primary
        // links appear.
        QTest::newRow("secure record, opener not told")
            << false << QByteArray("1") << QByteArray("0") << primary;
        QTest::newRow("plain record, opener thought secure")
            << true << QByteArray("0") << QByteArray("1") << both;
        // "(NULL)" in the secure cell sends no phrase. An empty secondary cell still gives both
        // secondary links, as "1" does.
        QTest::newRow("empty secondary cell")
            << false << QByteArray("(NULL)") << QByteArray("") << both;
    }
    void recordDecidesPassPhraseAndLinks()
    {
        QFETCH(bool, openerSecure);
        QFETCH(QByteArray, secureCell);
        QFETCH(QByteArray, secondaryCell);
        QFETCH(QStringList, anchors);
        WorkshopFixture fixture;
        Record record;
        record.secure = secureCell;
        record.secondary = secondaryCell;
        fixture.scriptOpen(record);
        MessageBoxRecorder boxes;
        // Opens with the opener's flag. Construction loads the record and the first measurement
        // rows over the scripted connection.
        auto form = fixture.open(openerSecure);
        VERIFY_SCRIPT_PLAYED(fixture.server);
        QVERIFY(!form->LoadFailed);
        QCOMPARE(boxes.count(), 0);
        // The exact bytes the client must send: the record request, then the primary measurement
        // request, whose secure argument follows the cell rather than openerSecure.
        QByteArray sent =
            Wire::line(recordLine()) + Wire::line(measurementLine("Primary", secureCell == "1"));
        // A secure record's request is followed by the pass phrase as a wire string, after the
        // measurement line.
        if (secureCell == "1")
            sent += Wire::string("phrase of the experiment, 32 characters long");
        QCOMPARE(fixture.server.received(), sent);
        // The Data Toolbox's links depend only on the record: the two primary links, plus
        // "secondary" and "secondarygraph" unless the secondary cell is "0".
        QCOMPARE(component<AnchorPanel>(form.get(), "DataPanel1")->anchors(), anchors);
        QCOMPARE(component<AnchorPanel>(form.get(), "ParameterPanel1")->anchors(),
                 textList({"summary", "notes", "tree"}));
        // WorkshopForm points at the open form while it lives. Destroying the form must set it
        // back to null, which the next two lines check.
        QCOMPARE(WorkshopForm, form.get());
        form.reset();
        QCOMPARE(WorkshopForm, nullptr);
    }

    void dataSheetHeadersAndCells()
    {
        // The opening script's three rows exercise a value past the last well, a missing value, an
        // empty item, a comma used as the decimal mark, and midnight.
        WorkshopFixture fixture;
        // Values past the last well are not shown, missing ones leave their cell empty, an
        // empty item reads as 0; a day number's fraction gives way to the time of day, and
        // midnight shows the date alone.
        fixture.scriptOpen({}, rows({measurement("0.1234;;1,5;9"), measurement("0.2", "00:00:00"),
                                     measurement("0.3;0.4;0.5", "10:30")}));
        MessageBoxRecorder boxes;
        auto form = fixture.open();
        Grid *ResultGrid1 = dataSheet(form.get());
        Grid *WorkGrid1 = workGrid(form.get());
        WorkSheet *sheet = workSheet(form.get());
        QCOMPARE(boxes.count(), 0);
        // The well headers join the well number to its legend piece: "A,0,B" gives "- A" for well
        // 1, nothing for well 2 ("0") and "- B" for well 3.
        QCOMPARE(headers(ResultGrid1), textList({"Time", "Well 1 - A", "Well 2", "Well 3 - B"}));
        // Row 0 is "0.1234;;1,5;9". 0.1234 shows with three decimals as 0.123, the empty item as
        // 0.000, and "1,5" as 1.500. The fourth value, 9, has no well and is dropped.
        QCOMPARE(rowTexts(ResultGrid1, 0),
                 textList({"19/01/2010 12:30:00", "0.123", "0.000", "1.500"}));
        QCOMPARE(rowTexts(ResultGrid1, 1), textList({"19/01/2010", "0.200", "", ""}));
        QCOMPARE(rowTexts(ResultGrid1, 2),
                 textList({"19/01/2010 10:30:00", "0.300", "0.400", "0.500"}));
        // The model keeps the full 0.1234; only the displayed text is rounded to three decimals.
        QCOMPARE(ResultGrid1->model()->value(0, 1), 0.1234);
        // The Work Sheet: the same rows, the time alone.
        QCOMPARE(headers(WorkGrid1), textList({"Time"}));
        QCOMPARE(columnTexts(WorkGrid1, 0), columnTexts(ResultGrid1, 0));
        // Row times are day numbers whose fraction is the time of day. 12:30 adds 12.5/24 ≈
        // 0.520833 to 40197, midnight adds nothing, and 10:30 adds 10.5/24 = 0.4375.
        const std::vector<double> times = {40197 + 12.5 / 24, 40197, 40197 + 10.5 / 24};
        QCOMPARE(sheet->rowTimes().size(), times.size());
        // Compared within 1e-9, because the fractions are not exact in binary.
        for (size_t i = 0; i < times.size(); ++i)
            QVERIFY(qAbs(sheet->rowTimes()[i] - times[i]) < 1e-9);
        QCOMPARE(component<QLabel>(form.get(), "SheetLabel1")->text(), QStringLiteral("Primary"));
        // A column per well; the record's summary and name are kept.
        QCOMPARE(ResultGrid1->model()->columnCount() - 1, 3);
        // The Parameter Archive's anchors need a shown, exposed window before they can be laid out
        // and clicked.
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        ArchiveShown archive;
        showArchive(form.get(), archive);
        QCOMPARE(archive.summary, QStringLiteral("Summary of VX-7"));
        QCOMPARE(archive.tree.mid(3, 2), textList({"  Experiment Name", "    Growth curves"}));
        // The time column is wide enough for its texts.
        const QFontMetrics metrics(ResultGrid1->view()->font());
        // Must exceed the text's advance: a column exactly as wide as the text would clip it once
        // padding is added.
        QVERIFY(ResultGrid1->view()->columnWidth(0) >
                metrics.horizontalAdvance(QStringLiteral("19/01/2010 12:30:00")));
    }

    void decimalCommaLocale()
    {
        // German for this test only. The scope restores the United Kingdom default when the test
        // ends, even on a failed QCOMPARE.
        const LocaleScope german(QLocale(QLocale::German, QLocale::Germany));
        WorkshopFixture fixture;
        fixture.scriptOpen({}, rows({measurement("0.1234;2;0,5")}));
        auto form = fixture.open();
        // Dates become "19.01.2010" and decimals use a comma: 2 shows as "2,000". The wire's "0,5"
        // is still read as 0.5 here, as "1,5" was read as 1.5 under United Kingdom English.
        QCOMPARE(rowTexts(dataSheet(form.get()), 0),
                 textList({"19.01.2010 12:30:00", "0,123", "2,000", "0,500"}));
    }

    void constructionFailures_data()
    {
        // The reply to the record request. Empty means the default record's own reply, built from
        // the row's shaking and legend.
        QTest::addColumn<QByteArray>("recordReply");
        // The record's shaking cell, sent only when recordReply is empty.
        QTest::addColumn<QByteArray>("shaking");
        // The record's custom legend cell, sent only when recordReply is empty.
        QTest::addColumn<QByteArray>("legend");
        QTest::addColumn<QByteArray>("measurements"); // empty: no measurement request
        // "", "reset", "closed", "unconnected", or "rows reset", "rows closed" in the
        // measurements
        QTest::addColumn<QString>("ending");
        // Every box the construction shows, in order, with a reset report reduced to "reset" by
        // boxesShown.
        QTest::addColumn<QStringList>("boxes");
        // Expected value of the form's LoadFailed after construction.
        QTest::addColumn<bool>("loadFailed");
        // The Data Sheet's row count after construction. 1 stands for the single blank row of a
        // window that loaded nothing.
        QTest::addColumn<int>("rows");
        const QByteArray good = Record().reply();
        const QByteArray shaking = Record().shaking;
        const QByteArray legend = Record().legend;
        // A reply of 0 for the record reports that no record was found. No measurement request
        // follows.
        QTest::newRow("no record") << Wire::integer(0) << shaking << legend << QByteArray()
                                   << QString() << QStringList{NoRecords} << true << 1;
        // A negative code from the server adds its own box before the shared "no records" box.
        QTest::newRow("server code for the record")
            << Wire::integer(-201) << shaking << legend << QByteArray() << QString()
            << QStringList{box("Network Database", 0x30, "Server error database query"), NoRecords}
            << true << 1;
        // The reply begins, then the server waits 50 ms and resets the connection. A reset shows
        // the connection's report and then NoRecords.
        QTest::newRow("connection reset in the record")
            << Wire::integer(1) + Wire::integer(21) << shaking << legend << QByteArray() << "reset"
            << QStringList{QStringLiteral("reset"), NoRecords} << true << 1;
        // The same unfinished reply, but the server closes instead of resetting: only the loading
        // box appears, with no connection report.
        QTest::newRow("connection closed in the record")
            << Wire::integer(1) + Wire::integer(21) << shaking << legend << QByteArray() << "closed"
            << QStringList{LoadingFailed} << true << 1;
        QTest::newRow("not connected") << QByteArray() << shaking << legend << QByteArray()
                                       << "unconnected" << QStringList{LoadingFailed} << true << 1;
        // A record row cut to its first 20 cells fails loading as a whole, with LoadingFailed.
        QTest::newRow("record of twenty cells")
            << Wire::rowSet({Record().row().mid(0, 20)}) << shaking << legend << QByteArray()
            << QString() << QStringList{LoadingFailed} << true << 1;
        // The shaking cell marked empty. setupListChecks shows reading it raises ListIndexError,
        // and here the window reports LoadingFailed.
        QTest::newRow("shaking marked empty")
            << QByteArray() << QByteArray("[none]") << legend << QByteArray() << QString()
            << QStringList{LoadingFailed} << true << 1;
        // Three wells but a legend in which one piece is empty. This has its own box, unlike the
        // "0" piece of the default legend "A,0,B", which stands for no legend.
        QTest::newRow("legend of two pieces for three wells")
            << QByteArray() << shaking << QByteArray("A,,B") << QByteArray() << QString()
            << QStringList{box("Error", 0x30,
                               "Workshop found a corrupted Custom Legend record.  Loading "
                               "aborted...")}
            << true << 1;
        // The record loads but the measurement request gets 0 rows, which shows NoRecords.
        QTest::newRow("no measurements") << QByteArray() << shaking << legend << Wire::integer(0)
                                         << QString() << QStringList{NoRecords} << true << 1;
        // A first load that breaks off leaves the sheets of a window that has loaded nothing.
        const QByteArray cut = threeRows().left(rows({measurement("0.1;0.2;0.3")}).size() + 30);
        QTest::newRow("connection closed in the rows")
            << QByteArray() << shaking << legend << cut << "rows closed"
            << QStringList{LoadingFailed} << true << 1;
        // A reset in the rows shows the connection report and NoRecords, while a close shows only
        // LoadingFailed. Both leave the single blank row.
        QTest::newRow("connection reset in the rows")
            << QByteArray() << shaking << legend << cut << "rows reset"
            << QStringList{QStringLiteral("reset"), NoRecords} << true << 1;
        // Rows announced as eleven cells fail the load with LoadingFailed, even though their
        // values would fit.
        QTest::newRow("rows of eleven cells")
            << QByteArray() << shaking << legend
            << Wire::rowSet({measurement("0.1"), measurement("0.2")}, 11) << QString()
            << QStringList{LoadingFailed} << true << 1;
        // The row without values ends the load. The two rows before it stay on the sheet, yet the
        // load still counts as failed and NoRecords is shown.
        QTest::newRow("third row without values")
            << QByteArray() << shaking << legend
            << rows({measurement("0.1"), measurement("0.2"), measurement(""), measurement("0.4")})
            << QString() << QStringList{NoRecords} << true << 2;
        // An unreadable time shows one error box, but LoadFailed stays false and two rows remain.
        QTest::newRow("a row whose time is none")
            << QByteArray() << shaking << legend
            << rows({measurement("0.1"), measurement("0.2", "half past"), measurement("0.3")})
            << QString() << QStringList{box("Error", 0x10, "Error while loading...")} << false << 2;
    }
    void constructionFailures()
    {
        QFETCH(QByteArray, recordReply);
        QFETCH(QByteArray, shaking);
        QFETCH(QByteArray, legend);
        QFETCH(QByteArray, measurements);
        QFETCH(QString, ending);
        QFETCH(QStringList, boxes);
        QFETCH(bool, loadFailed);
        QFETCH(int, rows);
        WorkshopFixture fixture;
        Record record;
        record.shaking = shaking;
        record.legend = legend;
        // "unconnected" queues no exchange and never connects, so every request the form makes
        // finds no connection.
        if (ending != u"unconnected") {
            // The queued steps follow the order the form talks: record request and reply, an
            // optional 50 ms stall and break, then the measurement request, then an optional break
            // after its reply.
            fixture.server.expectLine(recordLine())
                .send(recordReply.isEmpty() ? record.reply() : recordReply);
            if (ending == u"reset")
                fixture.server.stall(50).reset();
            else if (ending == u"closed")
                fixture.server.stall(50).close();
            if (!measurements.isEmpty())
                fixture.server.expectLine(measurementLine()).send(measurements);
            if (ending == u"rows reset")
                fixture.server.reset();
            else if (ending == u"rows closed")
                fixture.server.close();
            fixture.connect();
        }
        MessageBoxRecorder shown;
        // Constructed directly rather than through fixture.open, so the test watches
        // construction's own loads and boxes without any of the fixture's own checks.
        TWorkshopForm form(fixture.owner.get(), false, QString(), QStringLiteral("VX-7"));
        QCOMPARE(boxesShown(shown), boxes);
        QCOMPARE(form.LoadFailed, loadFailed);
        QCOMPARE(dataSheet(&form)->model()->rowCount(), rows);
        // With one row, both sheets hold only the time column and one empty cell, never a part of
        // what was loaded.
        if (rows == 1) {
            // Never a part: the sheets as a window shows them that has loaded nothing.
            for (const Grid *grid : {dataSheet(&form), workGrid(&form)}) {
                QCOMPARE(headers(grid), textList({"Time"}));
                QCOMPARE(rowTexts(grid, 0), textList({""}));
            }
        }
        // The Work Sheet has row times only when two rows survived. The single blank row of a
        // failed load has none.
        QCOMPARE(int(workSheet(&form)->rowTimes().size()),
                 dataSheet(&form)->model()->rowCount() == 2 ? 2 : 0);
        // Each failure path must restore the cursor it overrode while loading.
        QVERIFY(!QGuiApplication::overrideCursor());
        // Only a queued script can be checked for having been fully played.
        if (ending != u"unconnected")
            VERIFY_SCRIPT_PLAYED(fixture.server);
    }

    void windowDesign()
    {
        WorkshopFixture fixture;
        // openShown runs the default opening script and shows the window, so sizes and layouts are
        // the ones the user would see.
        auto form = fixture.openShown();
        QScrollBar *LegendBar1 = component<QScrollBar>(form.get(), "LegendBar1");
        AnchorPanel *DataPanel1 = component<AnchorPanel>(form.get(), "DataPanel1");
        AnchorPanel *ParameterPanel1 = component<AnchorPanel>(form.get(), "ParameterPanel1");
        Chart *Chart1 = component<Chart>(form.get(), "Chart1");
        ChartCommander *TC1 = component<ChartCommander>(form.get(), "TC1");
        QCOMPARE(form->windowTitle(), QStringLiteral("Workshop"));
        // The size is 3 pixels taller than the minimum size.
        QCOMPARE(form->size(), QSize(895, 666));
        QCOMPARE(form->minimumSize(), QSize(895, 663));
        QVERIFY(form->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
        QVERIFY(!form->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
        QStringList menus;
        for (QAction *menu : component<QMenuBar>(form.get(), "MainMenu1")->actions())
            menus << menu->text() + u':' + itemTexts(menu->menu()).join(u',');
        // Menu titles keep their '&' shortcut markers, and items follow the ':' separated by
        // commas.
        QCOMPARE(menus, textList({"&File:E&xit", "Help:Help"}));

        const QList<std::pair<const char *, const char *>> buttons = {
            {"btnSearchResult", "Search"},
            {"btnCopyResult", "Copy"},
            {"btnPrintResult", "Print..."},
            {"btnSetupResult", "Setup..."},
            {"btnExportResult", "Export..."},
            {"btnNewWork", "New"},
            {"btnFunctionsWork", "Functions..."},
            {"btnSearchWork", "Search"},
            {"btnCopyWork", "Copy"},
            {"btnPrintWork", "Print..."},
            {"btnSetupWork", "Setup..."},
            {"btnExportWork", "Export..."},
            {"btnOptions", "Options..."},
            {"btnDraw", "Draw"},
            {"btnCancel", "Close"},
            {"btnHelp", "Help"}};
        // Checks each button's caption and that the button is wide enough for it, one at a time,
        // with the caption as the failure message.
        for (const auto &[name, caption] : buttons) {
            const QPushButton *button = WorkshopLook::button(form.get(), name);
            QCOMPARE(button->text(), QLatin1String(caption));
            // Every caption can be read whole.
            QVERIFY2(button->width() >= button->fontMetrics().horizontalAdvance(button->text()),
                     caption);
        }
        QCOMPARE(component<QPushButton>(form.get(), "btnNewWork")->toolTip(),
                 QStringLiteral("Reloads initial values and clears the graph"));
        QCOMPARE(component<QPushButton>(form.get(), "btnDraw")->toolTip(),
                 QStringLiteral("Updates the graph with data and selections from Work Sheet"));
        QCOMPARE(LegendBar1->toolTip(), QStringLiteral("Scroll to view Legend items"));
        QCOMPARE(dataSheet(form.get())->toolTip(), QStringLiteral("Data Sheet"));
        QCOMPARE(workGrid(form.get())->toolTip(), QStringLiteral("Work Sheet"));
        QCOMPARE(component<QLabel>(form.get(), "Label1")->text(), QStringLiteral("Data Sheet:"));

        QCOMPARE(DataPanel1->caption(), QStringLiteral("Data Toolbox"));
        QCOMPARE(ParameterPanel1->caption(), QStringLiteral("Parameter Archive"));
        QVERIFY(!DataPanel1->isCollapsed());
        // The Data Toolbox opens expanded and the Parameter Archive collapsed, which is why
        // showArchive and summaryNotesAndTree expand it first.
        QVERIFY(ParameterPanel1->isCollapsed());
        // Every link of the open panel is in view.
        for (const QString &anchor : DataPanel1->anchors())
            QVERIFY2(DataPanel1->rect().contains(DataPanel1->anchorRect(anchor)),
                     qPrintable(anchor));

        QCOMPARE(itemTexts(component<QMenu>(form.get(), "Chart1Popup1")),
                 textList({"Show Marks", "Show Points", "Show Page Navigation", "-",
                           "Select Theme...", "-", "Graph Data Sheet..."}));
        // Only Show Points starts checked.
        QVERIFY(!component<QAction>(form.get(), "ShowMarks1")->isChecked() &&
                component<QAction>(form.get(), "ShowPoints1")->isChecked() &&
                !component<QAction>(form.get(), "ShowPageNavigation1")->isChecked());
        QCOMPARE(itemTexts(component<QMenu>(form.get(), "WorkFunctionsPopup1")),
                 textList({"Average", "Correlation", "Cumulative", "Curve Fitting", "Median",
                           "Standard Deviation", "Subtract", "Variance"}));
        // The Data Sheet's and Work Sheet's export menus list the same six formats in the same
        // order.
        for (QMenu *menu : {component<QMenu>(form.get(), "ResultExportPopup1"),
                            component<QMenu>(form.get(), "WorkExportPopup1")})
            QCOMPARE(itemTexts(menu),
                     textList({"Excel Format...", "CSV Format...", "ASCII Format...",
                               "RTF Format...", "HTML Format...", "XML Format..."}));
        for (QMenu *menu : {component<QMenu>(form.get(), "ResultSetupPopup1"),
                            component<QMenu>(form.get(), "WorkSetupPopup1")})
            QCOMPARE(itemTexts(menu), textList({"Page Setup...", "HTML Setup..."}));

        // The chart: the graph window's template under an empty title, the page navigator
        // hidden, the eight functions on it from the start, idle and out of the legend.
        const ChartSettings look = Chart1->settings();
        QCOMPARE(look.title, QString());
        QVERIFY(look.titleVisible);
        QCOMPARE(look.bottomAxis.title, QStringLiteral("Time"));
        QCOMPARE(look.leftAxis.title, QStringLiteral("Absorbance"));
        QVERIFY(look.leftAxis.titleFont.bold() && look.leftAxis.titleFont.pointSize() == 9);
        QCOMPARE(look.legend.title, QStringLiteral("Wells"));
        QVERIFY(look.legend.checkBoxes);
        QCOMPARE(look.dateTimeFormat, QStringLiteral("hh:mm:ss"));
        QCOMPARE(look.backgroundStart, QColor(0xBC, 0xDB, 0xFF));
        // The chart commander drives Chart1 and shows the full button set.
        QCOMPARE(TC1->chart(), Chart1);
        QCOMPARE(TC1->buttons(), ChartCommander::fullButtons());
        QVERIFY(!Chart1->isView3D());
        QVERIFY(component<ChartPageNavigator>(form.get(), "CPN1")->isHidden());
        // The legend scroll bar's range ends at 99, with nothing in the legend yet.
        QCOMPARE(LegendBar1->maximum(), 99);
        // The eight function curves exist from the start. A drawn data curve adds to them, which
        // is why other tests expect 9 after Draw.
        QCOMPARE(Chart1->series().size(), 8);
        QStringList titles;
        for (LineSeries *series : Chart1->series()) {
            titles << series->title();
            QVERIFY(!series->isActive() && !series->showInLegend());
            // All eight function curves share pure green.
            QCOMPARE(series->color(), QColor(0, 255, 0));
        }
        QCOMPARE(titles, textList({"Average", "Correlation", "Cumulative", "Curve Fitting",
                                   "Median", "Std. Deviation", "Subtract", "Variance"}));
        QVERIFY(Chart1->legendEntries().isEmpty());
    }

    // The Data Toolbox's result links reload the Data Sheet of their channel; New reloads the
    // one shown and clears the chart.
    void resultLinksAndNew()
    {
        WorkshopFixture fixture;
        Record record;
        // A secondary cell other than "0" gives the secondary links, so "secondary" can be
        // clicked.
        record.secondary = "8";
        fixture.scriptOpen(record);
        // Queued in click order: the secondary link, then New while Secondary is shown, then the
        // primary link. The opening script has already served Primary.
        fixture.server.expectLine(measurementLine("Secondary"))
            .send(rows({measurement("1;2;3"), measurement("4;5;6", "14:00:00")}));
        fixture.server.expectLine(measurementLine("Secondary"))
            .send(rows({measurement("7;8;9", "15:00:00")}));
        fixture.server.expectLine(measurementLine("Primary")).send(threeRows());
        auto form = fixture.open();
        Chart *Chart1 = component<Chart>(form.get(), "Chart1");
        AnchorPanel *DataPanel1 = component<AnchorPanel>(form.get(), "DataPanel1");
        QLabel *SheetLabel1 = component<QLabel>(form.get(), "SheetLabel1");
        Grid *ResultGrid1 = dataSheet(form.get());
        Grid *WorkGrid1 = workGrid(form.get());
        WorkSheet *sheet = workSheet(form.get());
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        ColumnDrag drag;
        // Moving well 1 and drawing adds one data curve to the eight function curves: 8 + 1 = 9.
        QCOMPARE(drag.dragColumn(ResultGrid1, 1, WorkGrid1, 0), Qt::MoveAction);
        component<QPushButton>(form.get(), "btnDraw")->click();
        QCOMPARE(Chart1->series().size(), 9);

        // The other channel: both sheets start again, the chart stays as drawn.
        clickAnchor(DataPanel1, QStringLiteral("secondary"));
        QCOMPARE(SheetLabel1->text(), QStringLiteral("Secondary"));
        QCOMPARE(headers(ResultGrid1), textList({"Time", "Well 1 - A", "Well 2", "Well 3 - B"}));
        // Well 3 of the two secondary rows, "1;2;3" and "4;5;6", shows as 3.000 and 6.000.
        QCOMPARE(columnTexts(ResultGrid1, 3), textList({"3.000", "6.000"}));
        QCOMPARE(headers(WorkGrid1), textList({"Time"}));
        QCOMPARE(WorkGrid1->model()->rowCount(), 2);
        QCOMPARE(sheet->rowTimes().size(), size_t(2));
        // Switching channel resets both sheets but leaves the chart as drawn, still 9 curves.
        QCOMPARE(Chart1->series().size(), 9);

        // New: the channel shown, from the server again; the chart loses its curves.
        component<QPushButton>(form.get(), "btnNewWork")->click();
        // New reloads the channel shown, Secondary, and receives the one-row "7;8;9" reply.
        QCOMPARE(columnTexts(ResultGrid1, 1), textList({"7.000"}));
        // New takes off the drawn curve, leaving the eight function curves.
        QCOMPARE(Chart1->series().size(), 8);
        QVERIFY(sheet->dataSeries().empty());

        // Consumes the last queued reply, threeRows(), under the primary channel.
        clickAnchor(DataPanel1, QStringLiteral("primary"));
        QCOMPARE(SheetLabel1->text(), QStringLiteral("Primary"));
        QCOMPARE(ResultGrid1->model()->rowCount(), 3);
        VERIFY_SCRIPT_PLAYED(fixture.server);
    }

    // A load of the shown window that fails leaves both sheets as they were before it: every
    // cell, header and column width, the wells the user moved to the Work Sheet, where each
    // sheet was scrolled to, the rows' times, the channel's name and the chart drawn from them.
    // The user is told once, and no box comes over part of a table; an error that broke the
    // load off also goes to the log. Only a whole reply with a row without values keeps the
    // rows before that row, as the server holds them.
    void reloadThatFails_data()
    {
        // Which action starts the failing load: the New button, or the "primary" or "secondary"
        // link.
        QTest::addColumn<QString>("how");       // "New", or the anchor of a result link
        // The bytes the server sends back to the measurement request, when a request is expected
        // at all.
        QTest::addColumn<QByteArray>("answer"); // to the measurement request, if one is sent
        QTest::addColumn<QString>("ending");    // "close" or "reset" after the answer,
                                                // "malformed" when the client closes,
                                                // "unconnected" before the request, or nothing
        QTest::addColumn<QStringList>("boxes");
        // A text the exception log must contain after the failure. Empty means the log is not
        // checked.
        QTest::addColumn<QByteArray>("logged"); // what the log learns, if anything
        // How many new rows the sheets must show after the failed load. 0 means the whole screen
        // must be unchanged.
        QTest::addColumn<int>("rowsKept");      // new rows the sheets keep; 0: they are as before
        QList<QList<QByteArray>> rowList;
        // Twelve rows of three wells. Row r carries 5.rr;6.rr;7.rr at 14:(r+10). For example, row
        // 3 is "5.03;6.03;7.03" at 14:13:00.
        for (int row = 0; row < 12; ++row) {
            rowList << measurement(
                QStringLiteral("5.%1;6.%1;7.%1").arg(row, 2, 10, QLatin1Char('0')).toLatin1(),
                QStringLiteral("14:%1:00").arg(row + 10).toLatin1());
        }
        const QByteArray whole = rows(rowList);
        // Half way: a few bytes into the seventh row.
        const QByteArray half = whole.left(rows(rowList.mid(0, 6)).size() + 11);
        // Six rows, then a cell longer than any row may be.
        const QByteArray tooLong =
            whole.left(rows(rowList.mid(0, 6)).size()) + Wire::integer(0x7fffffff);
        QList<QList<QByteArray>> withoutValues = rowList;
        // The third row (index 2) carries "(NULL)" in place of values. Only this row keeps rows:
        // the two before it.
        withoutValues[2] = measurement("(NULL)");
        const QString failed = box("Error", 0x30, "Error during database operation!");
        const QString serverCode = box("Network Database", 0x30, "Server error database query");
        // Each of the eight failures is tried for all three actions, giving rows named like
        // "secondary: no rows".
        for (const char *how : {"New", "primary", "secondary"}) {
            // Starts each row with its name and the how column, so the calls below add only the
            // remaining five columns.
            const auto row = [how](const char *name) -> QTestData & {
                return QTest::addRow("%s: %s", how, name) << QString::fromLatin1(how);
            };
            row("closed half way") << half << "close" << QStringList{failed}
                                   << QByteArray("Connection Closed Gracefully.") << 0;
            row("reset half way") << half << "reset"
                                  << QStringList{QStringLiteral("reset"), NoRecords} << QByteArray()
                                  << 0;
            row("a row too long to read") << tooLong << "malformed" << QStringList{failed}
                                          << QByteArray("MalformedReply") << 0;
            row("rows of eleven cells")
                << Wire::rowSet(rowList, 11) << QString() << QStringList{failed}
                << QByteArray("List index out of bounds (11)") << 0;
            row("server error code") << Wire::integer(-201) << QString()
                                     << QStringList{serverCode, NoRecords} << QByteArray() << 0;
            row("no rows") << Wire::integer(0) << QString() << QStringList{NoRecords}
                           << QByteArray() << 0;
            row("not connected") << QByteArray() << "unconnected" << QStringList{failed}
                                 << QByteArray("No Connection") << 0;
            row("third row without values")
                << rows(withoutValues) << QString() << QStringList{NoRecords} << QByteArray() << 2;
        }
    }
    void reloadThatFails()
    {
        QFETCH(QString, how);
        QFETCH(QByteArray, answer);
        QFETCH(QString, ending);
        QFETCH(QStringList, boxes);
        QFETCH(QByteArray, logged);
        QFETCH(int, rowsKept);
        // Only the secondary link loads Secondary. New reloads the channel shown, which after
        // opening is Primary.
        const QByteArray channel = how == u"secondary" ? "Secondary" : "Primary";
        WorkshopFixture fixture;
        Record record;
        // A secondary cell other than "0" gives the secondary link the rows click.
        record.secondary = "8";
        QList<QList<QByteArray>> opening;
        // Thirty opening rows, so row 24 exists and the sheets can be scrolled. Row r carries
        // 0.rr;1.rr;2.rr at 12:(r+10).
        for (int row = 0; row < 30; ++row) {
            opening << measurement(
                QStringLiteral("0.%1;1.%1;2.%1").arg(row, 2, 10, QLatin1Char('0')).toLatin1(),
                QStringLiteral("12:%1:00").arg(row + 10).toLatin1());
        }
        fixture.scriptOpen(record, rows(opening));
        // With no connection, no request reaches the server, so none is queued.
        if (ending != u"unconnected")
            fixture.server.expectLine(measurementLine(channel)).send(answer);
        // After the answer, the server closes, resets, or expects the client to close on a reply
        // it cannot read.
        if (ending == u"close")
            fixture.server.close();
        else if (ending == u"reset")
            fixture.server.reset();
        else if (ending == u"malformed")
            fixture.server.expectClosed();
        // Where the reply was read to its end, the connection is in step for the next load.
        const bool readWhole = ending.isEmpty();
        // After a load that kept rows, the channel shown is the one just loaded. Otherwise it
        // stays Primary, so that is the channel the next New asks for.
        const QByteArray nextChannel = rowsKept > 0 ? channel : QByteArray("Primary");
        // A one-row reply, "9", for the New at the end. It is queued only when the failing reply
        // was read to its end.
        if (readWhole)
            fixture.server.expectLine(measurementLine(nextChannel)).send(rows({measurement("9")}));
        auto form = fixture.open();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        Grid *ResultGrid1 = dataSheet(form.get());
        Grid *WorkGrid1 = workGrid(form.get());

        // The user's sheets: Well 2 moved to the Work Sheet, Well 3 copied beside it, drawn with
        // their average, and both sheets scrolled down with a cell in focus.
        ColumnDrag drag;
        // Moves Well 2 into the Work Sheet. Well 3 - B is then column 2 of the Data Sheet and is
        // copied with Ctrl beside it, giving "Time|Well 2|Well 3 - B".
        QCOMPARE(drag.dragColumn(ResultGrid1, 2, WorkGrid1, 1), Qt::MoveAction);
        QCOMPARE(drag.dragColumn(ResultGrid1, 2, WorkGrid1, 2, Qt::ControlModifier),
                 Qt::CopyAction);
        // Draws the average of the two Work Sheet columns as the Average curve: active, in the
        // legend, one point per opening row, 30 points.
        component<QAction>(form.get(), "Average1")->trigger();
        for (Grid *grid : {ResultGrid1, WorkGrid1}) {
            // Row 24, column 1 of each sheet gets the focus and is centred, so each vertical
            // scroll bar moves off 0.
            const QModelIndex cell = grid->model()->index(24, 1);
            grid->view()->setCurrentIndex(cell);
            grid->view()->scrollTo(cell, QAbstractItemView::PositionAtCenter);
            QVERIFY(grid->view()->verticalScrollBar()->value() > 0);
        }
        const QStringList before = shownSheets(form.get());
        QVERIFY(before.contains(QStringLiteral("WorkGrid1: Time|Well 2|Well 3 - B")));
        QVERIFY(before.contains(QStringLiteral("chart: Average, active, in legend: 30 points")));

        // Set after opening, so the log holds only what the failing load writes.
        const QString log = m_dir->filePath(QStringLiteral("ZelException.txt"));
        ExceptionLog::instance()->setLogFile(log);
        // Breaks the connection just before the action, for the "unconnected" rows.
        if (ending == u"unconnected")
            fixture.session.client.closeConnection();
        MessageBoxRecorder recorder;
        // What the sheets show behind each box.
        QList<QStringList> behindBoxes;
        // Takes a snapshot of both sheets each time a box is shown, to check the failure never
        // shows a box over half-rebuilt sheets.
        recorder.onEachBox([&](const MessageBoxCall &) { behindBoxes << shownSheets(form.get()); });
        if (how == u"New")
            component<QPushButton>(form.get(), "btnNewWork")->click();
        else
            clickAnchor(anchorPanel(form.get(), "DataPanel1"), how);

        QCOMPARE(boxesShown(recorder), boxes);
        if (!logged.isEmpty())
            QVERIFY2(readFile(log).contains(logged), readFile(log).constData());
        QVERIFY(!QGuiApplication::overrideCursor());
        QVERIFY(form->isVisible());
        if (rowsKept == 0) {
            // The entire shownSheets record must match: cells, headers, widths, focus, scroll,
            // times and chart.
            QCOMPARE(shownSheets(form.get()), before);
            // No box comes over part of a table.
            for (const QStringList &behind : std::as_const(behindBoxes))
                QCOMPARE(behind, before);
        } else {
            // The rows before the one without values, under the channel they came from.
            QCOMPARE(component<QLabel>(form.get(), "SheetLabel1")->text(),
                     QString::fromLatin1(channel));
            QCOMPARE(headers(ResultGrid1),
                     textList({"Time", "Well 1 - A", "Well 2", "Well 3 - B"}));
            // Well 3 of the twelve-row reply's first two rows: 7.00 and 7.01, shown with three
            // decimals.
            QCOMPARE(columnTexts(ResultGrid1, 3), textList({"7.000", "7.010"}));
            QCOMPARE(headers(WorkGrid1), textList({"Time"}));
            QCOMPARE(columnTexts(WorkGrid1, 0), columnTexts(ResultGrid1, 0));
            QCOMPARE(workSheet(form.get())->rowTimes().size(), size_t(rowsKept));
            // New clears the chart of the rows that went; a link leaves it as drawn.
            QCOMPARE(workSheet(form.get())->dataSeries().size(), size_t(how == u"New" ? 0 : 2));
        }
        // A reply cut short leaves the connection out of step, and no further exchange is queued,
        // so the test ends here.
        if (!readWhole)
            return;

        // The next load finds the connection in step.
        const int boxesBefore = recorder.count();
        // The one-row "9" reply must arrive as queued, with no box, proving the failed load read
        // its reply to the end.
        component<QPushButton>(form.get(), "btnNewWork")->click();
        VERIFY_SCRIPT_PLAYED(fixture.server);
        QCOMPARE(recorder.count(), boxesBefore);
        QCOMPARE(columnTexts(ResultGrid1, 1), textList({"9.000"}));
    }

    // ---- the column drag between the two sheets ----------------------------------------

    void plainDragMovesCtrlDragCopies()
    {
        // Binds the five members of a temporary SheetsShown, whose lifetime is extended to the end
        // of the test. The names must follow the member order.
        auto &&[fixture, form, ResultGrid1, WorkGrid1, drag] = SheetsShown();
        // Ctrl held: the Data Sheet keeps the well, which can go over twice.
        for (int i = 0; i < 2; ++i) {
            // Each copy of Well 2 goes to column 1, so the later copy sits before the earlier one.
            // The Data Sheet keeps its column each time.
            QCOMPARE(drag.dragColumn(ResultGrid1, 2, WorkGrid1, 1, Qt::ControlModifier),
                     Qt::CopyAction);
        }
        QCOMPARE(headers(ResultGrid1), textList({"Time", "Well 1 - A", "Well 2", "Well 3 - B"}));
        QCOMPARE(headers(WorkGrid1), textList({"Time", "Well 2", "Well 2"}));
        // A plain drag moves the whole column, cells and all, next to the time.
        QCOMPARE(drag.dragColumn(ResultGrid1, 3, WorkGrid1, 0), Qt::MoveAction);
        QCOMPARE(headers(ResultGrid1), textList({"Time", "Well 1 - A", "Well 2"}));
        QCOMPARE(headers(WorkGrid1), textList({"Time", "Well 3 - B", "Well 2", "Well 2"}));
        // The column arrives with its cells: Well 3 of the three default rows is 0.3, 0.6 and 0.9.
        QCOMPARE(columnTexts(WorkGrid1, 1), textList({"0.300", "0.600", "0.900"}));
        QCOMPARE(columnTexts(WorkGrid1, 2), textList({"0.200", "0.500", "0.800"}));

        // And back again, the same way.
        QCOMPARE(drag.dragColumn(WorkGrid1, 1, ResultGrid1, 3), Qt::MoveAction);
        QCOMPARE(headers(ResultGrid1), textList({"Time", "Well 1 - A", "Well 2", "Well 3 - B"}));
        QCOMPARE(columnTexts(ResultGrid1, 3), textList({"0.300", "0.600", "0.900"}));
        QCOMPARE(headers(WorkGrid1), textList({"Time", "Well 2", "Well 2"}));

        // Each copy is a curve of its own, coloured by its place on the sheet.
        component<QPushButton>(form.get(), "btnDraw")->click();
        QCOMPARE(workSheet(form.get())->dataSeries().size(), size_t(2));
        // The colours come from each column's position on the Work Sheet, WellColor(0) and
        // WellColor(1), not from the well number. The two copies of Well 2 therefore get different
        // colours.
        QCOMPARE(workSheet(form.get())->dataSeries()[0]->color(), WellColor(0));
        QCOMPARE(workSheet(form.get())->dataSeries()[1]->color(), WellColor(1));
        QCOMPARE(points(workSheet(form.get())->dataSeries()[1]),
                 textList({"0.200", "0.500", "0.800"}));
    }

    void dropPlaces_data()
    {
        QTest::addColumn<int>("target");
        QTest::addColumn<QStringList>("workSheet");
        // The Data Sheet's column 1 is dragged three times. Well 1 - A lands at Work Sheet column
        // 1 and Well 2 at column 2, then Well 3 - B goes to the row's target.
        QTest::newRow("on the time")
            << 0 << textList({"Time", "Well 3 - B", "Well 1 - A", "Well 2"});
        QTest::newRow("on the first well")
            << 1 << textList({"Time", "Well 3 - B", "Well 1 - A", "Well 2"});
        // Dropping on column 2 places the new column before Well 1's neighbour: Well 3 - B goes
        // between Well 1 - A and Well 2.
        QTest::newRow("on the second well")
            << 2 << textList({"Time", "Well 1 - A", "Well 3 - B", "Well 2"});
        // Target 3 is one past the Work Sheet's last column, so the column is appended.
        QTest::newRow("after the last")
            << 3 << textList({"Time", "Well 1 - A", "Well 2", "Well 3 - B"});
    }
    void dropPlaces()
    {
        QFETCH(int, target);
        QFETCH(QStringList, workSheet);
        auto &&[fixture, form, ResultGrid1, WorkGrid1, drag] = SheetsShown();
        QCOMPARE(drag.dragColumn(ResultGrid1, 1, WorkGrid1, 1), Qt::MoveAction);
        QCOMPARE(drag.dragColumn(ResultGrid1, 1, WorkGrid1, 2), Qt::MoveAction);
        QCOMPARE(drag.dragColumn(ResultGrid1, 1, WorkGrid1, target), Qt::MoveAction);
        QCOMPARE(headers(WorkGrid1), workSheet);
        // After three moves the Data Sheet keeps only its time column.
        QCOMPARE(headers(ResultGrid1), textList({"Time"}));
    }

    // Drags that do not start, and drops that are refused, change nothing.
    void refusedDrags()
    {
        auto &&[fixture, form, ResultGrid1, WorkGrid1, drag] = SheetsShown();
        const QStringList dataSheet = headers(ResultGrid1);
        const auto unchanged = [&] {
            QCOMPARE(headers(ResultGrid1), dataSheet);
            QCOMPARE(headers(WorkGrid1), textList({"Time"}));
        };
        // From the time's header, or from a data row: no drag at all.
        QCOMPARE(drag.dragColumn(ResultGrid1, 0, WorkGrid1, 1), Qt::IgnoreAction);
        GridView *view = ResultGrid1->view();
        // The centre of the cell in row 1, column 2. Pressing inside the rows and dragging must
        // not start a column drag.
        const QPoint cell = view->visualRect(ResultGrid1->model()->index(1, 2)).center();
        QCOMPARE(drag.drag(view->viewport(), cell, ColumnDrag::header(WorkGrid1),
                           ColumnDrag::headerPoint(WorkGrid1, 0)),
                 Qt::IgnoreAction);
        // Neither attempt started a drag, as ColumnDrag counts them.
        QCOMPARE(drag.started(), 0);
        unchanged();
        // Onto the sheet it came from, or onto the other sheet's rows rather than its header.
        QCOMPARE(drag.dragColumn(ResultGrid1, 2, ResultGrid1, 1), Qt::IgnoreAction);
        // The Work Sheet's rows area, not its header. A drop there is refused although the drag
        // started.
        QWidget *rowsOfWork = WorkGrid1->view()->viewport();
        QCOMPARE(drag.drag(ColumnDrag::header(ResultGrid1), ColumnDrag::headerPoint(ResultGrid1, 2),
                           rowsOfWork, QPoint(20, 20)),
                 Qt::IgnoreAction);
        // The two attempts since the last check started but were refused, so the count reaches 2.
        QCOMPARE(drag.started(), 2);
        unchanged();
    }

    // While the rows of New are still coming, no column leaves the Data Sheet and none lands
    // on the Work Sheet, so every later row's values stay under their own wells; once the
    // load is over, drags work again.
    void noColumnDragWhileRowsAreComing()
    {
        WorkshopFixture fixture;
        QList<QList<QByteArray>> measurements;
        // Eight rows: row r carries 1.r;2.r;3.r at 12:(r+10). For example, row 3 is "1.3;2.3;3.3"
        // at 12:13.
        for (int row = 0; row < 8; ++row) {
            measurements << measurement(QStringLiteral("1.%1;2.%1;3.%1").arg(row).toLatin1(),
                                        QStringLiteral("12:%1:00").arg(row + 10).toLatin1());
        }
        const QByteArray reply = rows(measurements);
        // The reply stops a few bytes into its fifth row.
        const qsizetype cut = rows(measurements.mid(0, 4)).size() + 7;
        fixture.scriptOpen();
        // The server sends the first part, then waits until released, then sends the rest of the
        // reply to New's request.
        fixture.server.expectLine(measurementLine())
            .send(reply.left(cut))
            .hold()
            .send(reply.mid(cut));
        auto form = fixture.open();
        Grid *ResultGrid1 = dataSheet(form.get());
        Grid *WorkGrid1 = workGrid(form.get());
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        ColumnDrag drag;

        // Set to values the checks below must see replaced, so the checks fail if the timer never
        // fired.
        Qt::DropAction dragged = Qt::CopyAction;
        bool dropTaken = true;
        int rowsMeanwhile = 0;
        QTimer meanwhile;
        // Fires every 1 ms while New's click is still loading. The load runs the event loop while
        // it reads, which lets the timer fire.
        meanwhile.setInterval(1);
        QObject::connect(&meanwhile, &QTimer::timeout, [&] {
            // Acts only once the server is holding and the four whole rows have arrived.
            if (!fixture.server.holding() || ResultGrid1->model()->rowCount() < 4)
                return;
            // Stopped first, so the drags below run only once.
            meanwhile.stop();
            rowsMeanwhile = ResultGrid1->model()->rowCount();
            dragged = drag.dragColumn(ResultGrid1, 2, WorkGrid1, 1);
            // A drag begun before New, dropped now.
            GridColumnMimeData column(ResultGrid1, 2);
            QWidget *target = ColumnDrag::header(WorkGrid1);
            const QPoint at = ColumnDrag::headerPoint(WorkGrid1, 0);
            QDropEvent drop(at, Qt::MoveAction | Qt::CopyAction, &column, Qt::LeftButton, {});
            // Ignored up front, so isAccepted below reports only what the header's drop handling
            // decided.
            drop.ignore();
            QApplication::sendEvent(target, &drop);
            dropTaken = drop.isAccepted();
            // Lets the rest of the reply go, so New can finish loading.
            fixture.server.release();
        });
        meanwhile.start();
        component<QPushButton>(form.get(), "btnNewWork")->click();
        VERIFY_SCRIPT_PLAYED(fixture.server);

        // Exactly the four whole rows were shown when the drags were tried.
        QCOMPARE(rowsMeanwhile, 4);
        QCOMPARE(dragged, Qt::IgnoreAction);
        QVERIFY(!dropTaken);
        // Every cell of both sheets is the server's.
        QCOMPARE(headers(ResultGrid1), textList({"Time", "Well 1 - A", "Well 2", "Well 3 - B"}));
        QCOMPARE(headers(WorkGrid1), textList({"Time"}));
        QCOMPARE(ResultGrid1->model()->rowCount(), 8);
        QCOMPARE(WorkGrid1->model()->rowCount(), 8);
        for (int row = 0; row < 8; ++row) {
            const QString time = ResultGrid1->model()->text(row, 0);
            QVERIFY2(time.contains(QStringLiteral("12:%1").arg(row + 10)), qPrintable(time));
            QCOMPARE(WorkGrid1->model()->text(row, 0), time);
            for (int well = 1; well <= 3; ++well) {
                // Well w of row r reads w.r with three decimals, written as r*100 padded to three
                // digits. For example, row 3, well 2 gives "2.300".
                QCOMPARE(ResultGrid1->model()->text(row, well),
                         QStringLiteral("%1.%2").arg(well).arg(row * 100, 3, 10, QLatin1Char('0')));
            }
        }

        // The load is over: Well 2 goes over whole.
        QCOMPARE(drag.dragColumn(ResultGrid1, 2, WorkGrid1, 1), Qt::MoveAction);
        QCOMPARE(headers(WorkGrid1), textList({"Time", "Well 2"}));
        QCOMPARE(columnTexts(WorkGrid1, 1), textList({"2.000", "2.100", "2.200", "2.300", "2.400",
                                                      "2.500", "2.600", "2.700"}));
        QCOMPARE(columnTexts(ResultGrid1, 2), textList({"3.000", "3.100", "3.200", "3.300", "3.400",
                                                        "3.500", "3.600", "3.700"}));
    }

    // Every command that reads the sheets, pressed while New still reads its reply: nothing
    // is written, copied, drawn or shown meanwhile; once the reply is whole the command runs
    // on every row the server sent, and after a load that broke off it does not run at all.
    // (The Work Sheet's exports and the statistics functions are not among them: a load leaves
    // the Work Sheet with its time column alone, so their menus disable them while it runs.)
    void commandsWaitForTheLoad_data()
    {
        // The Data Sheet's grid commands from HalfLoad, plus Copy and Print of the Work Sheet,
        // Draw, and the chart's data sheet window. addRows gives each row the command and whole
        // columns read below.
        HalfLoad::addRows(HalfLoad::gridCommands(QStringLiteral("Result"), 1) +
                          QList<HalfLoad::Command>{
                              {QStringLiteral("btnCopyWork"), HalfLoad::Output::Clipboard, {}},
                              {QStringLiteral("btnPrintWork"), HalfLoad::Output::Printout, {}},
                              {QStringLiteral("btnDraw"), HalfLoad::Output::Box, {}},
                              {QStringLiteral("DataSheet1"), HalfLoad::Output::Window, {}}});
    }
    void commandsWaitForTheLoad()
    {
        QFETCH(HalfLoad::Command, command);
        QFETCH(bool, whole);
        // Twelve rows. Row k carries k.25 in its first well, so HalfLoad::markedRows can tell from
        // an output which rows it holds.
        constexpr int Rows = 12;
        // Row k carries the value k.25 in its first well and the time 13:k.
        QList<QList<QByteArray>> measurements;
        for (int k = 1; k <= Rows; ++k) {
            measurements << measurement(
                QByteArray::number(k) + ".25;0.5;0.5",
                QStringLiteral("13:%1:00").arg(k, 2, 10, QLatin1Char('0')).toLatin1());
        }
        const QByteArray reply = rows(measurements);
        // The reply stops a few bytes into its seventh row.
        const qsizetype cut = rows(measurements.mid(0, 6)).size() + 7;
        WorkshopFixture fixture;
        fixture.scriptOpen();
        // The server holds after the first part. Then it sends the rest for a whole load, or
        // closes for a load that breaks off.
        fixture.server.expectLine(measurementLine()).send(reply.left(cut)).hold();
        if (whole)
            fixture.server.send(reply.mid(cut));
        else
            fixture.server.close();
        auto form = fixture.open();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        // A curve drawn before New: Draw and the chart data sheet have something to go by.
        ColumnDrag drag;
        // Moves well 1 and draws it, so Draw and the chart's data sheet have a curve from before
        // New.
        QCOMPARE(drag.dragColumn(dataSheet(form.get()), 1, workGrid(form.get()), 1),
                 Qt::MoveAction);
        button(form.get(), "btnDraw")->click();
        // Log set after opening and drawing, so only what happens during New can appear in it.
        ExceptionLog::instance()->setLogFile(m_dir->filePath(QStringLiteral("ZelException.txt")));
        // Commands named with a "Work" ending act on the Work Sheet, and print through its preview
        // dialog.
        const bool ofWork = command.name.endsWith(u"Work");
        // Output goes to sheet.<suffix>, or to sheet.pdf for commands with no suffix, such as
        // printing.
        const QString path =
            m_dir->filePath(QStringLiteral("sheet.") +
                            (command.suffix.isEmpty() ? QStringLiteral("pdf") : command.suffix));
        const GridModel *dataRows = dataSheet(form.get())->model();
        HalfLoad::Trial trial(
            fixture.server, form.get(), command, path,
            component<GridPreviewDialog>(form.get(), ofWork ? "WorkGridPreviewDialog1"
                                                            : "ResultGridPreviewDialog1"),
            whole, [&] { return dataRows->rowCount() >= 6; });
        // The chart data sheet window may appear only after a whole load, and its handler closes
        // it.
        if (whole && command.output == HalfLoad::Output::Window)
            trial.dialogs.expect<TGraphDataForm>([](TGraphDataForm *sheet) { sheet->close(); });
        const QString noValues = QStringLiteral("The Work Sheet has no values!");
        // Starts New. The command is pressed during the load, while the server holds.
        component<QPushButton>(form.get(), "btnNewWork")->click();
        VERIFY_SCRIPT_PLAYED(fixture.server);
        QVERIFY2(trial.waited(), qPrintable(trial.meanwhile()));
        if (!whole) {
            // The command is dropped with the load that broke off.
            QCoreApplication::processEvents();
            QCoreApplication::processEvents();
            QCOMPARE(trial.dialogs.shown(), 0);
            QVERIFY2(!trial.boxTexts().contains(noValues), qPrintable(trial.boxTexts()));
            QCOMPARE(trial.left(), trial.untouched());
            return;
        }
        // Which rows a sheet's output holds: the Data Sheet's by their first well, the Work
        // Sheet's (the time alone after New) by their time.
        const auto rowsIn = [&](const QString &text) {
            if (!ofWork)
                return HalfLoad::markedRows(text);
            QList<int> minutes;
            static const QRegularExpression time(QStringLiteral("13:(\\d\\d):00"));
            for (auto it = time.globalMatch(text); it.hasNext();)
                minutes << it.next().captured(1).toInt();
            return minutes;
        };
        switch (command.output) {
        case HalfLoad::Output::Box:
            // Draw runs on the sheet New left: the time column alone.
            QTRY_VERIFY2(trial.boxTexts().contains(noValues), qPrintable(trial.boxTexts()));
            break;
        case HalfLoad::Output::Window:
            QTRY_VERIFY(trial.dialogs.done());
            break;
        default:
            QTRY_VERIFY(trial.dialogs.done() && trial.left() != trial.untouched());
            // The output must hold all twelve rows, not the six present when the command was
            // pressed.
            QCOMPARE(rowsIn(trial.left()), HalfLoad::wholeReply(Rows));
            break;
        }
        VERIFY_DIALOGS(trial.dialogs);
    }

    void summaryNotesAndTree()
    {
        WorkshopFixture fixture;
        Record record;
        // A secure record, so the tree built from it must show the experiment as secure.
        record.secure = "1";
        auto form = fixture.openShown(record);
        AnchorPanel *ParameterPanel1 = component<AnchorPanel>(form.get(), "ParameterPanel1");
        QString summary;
        QStringList notesShown;
        QStringList treeShown;
        DialogScript dialogs;
        // The dialogs are expected in click order: the summary, the notes twice, then the tree.
        dialogs
            .expect<TSummaryForm>([&](TSummaryForm *viewer) {
                summary = viewer->summaryText();
                viewer->close();
            })
            .expect<TEditForm>([&](TEditForm *editor) {
                auto text = component<QPlainTextEdit>(editor, "QERichEdit1");
                notesShown << text->toPlainText();
                QCOMPARE(editor->windowTitle(), QStringLiteral("Notes"));
                // The first notes editor is edited and confirmed with OK. The second shows the
                // notes again and is cancelled.
                text->setPlainText(QStringLiteral("Edited in the workshop"));
                component<QPushButton>(editor, "btnOk")->click();
            })
            .expect<TEditForm>([&](TEditForm *editor) {
                notesShown << component<QPlainTextEdit>(editor, "QERichEdit1")->toPlainText();
                component<QPushButton>(editor, "btnCancel")->click();
            })
            .expect<TExperimentTreeForm>([&](TExperimentTreeForm *tree) {
                treeShown = treeLines(component<QTreeWidget>(tree, "ObjTreeView")->topLevelItem(0));
                component<QPushButton>(tree, "btnOk")->click();
            });
        ParameterPanel1->expand();
        QTRY_VERIFY(ParameterPanel1->anchorRect(QStringLiteral("tree")).isValid());
        // The notes link is clicked twice, to see whether the edit made in the first editor
        // survives.
        for (const char *anchor : {"summary", "notes", "notes", "tree"})
            clickAnchor(ParameterPanel1, QLatin1String(anchor));
        VERIFY_DIALOGS(dialogs);
        QCOMPARE(summary, QStringLiteral("Summary of VX-7"));
        // What the user typed is kept nowhere.
        QCOMPARE(notesShown, textList({"Plate sealed at 07:30.", "Plate sealed at 07:30."}));
        // The tree shows the record's set-up, its notes as recorded, and the experiment secure.
        QVERIFY(treeShown.contains(QStringLiteral("    Plate sealed at 07:30.")));
        // Built from the default record with the notes as recorded and secure set, then compared
        // line for line with the shown tree.
        ExperimentSetup recorded = setupWith(SetupItem::Notes, Record().notes);
        recorded.secure = true;
        QCOMPARE(treeShown, treeLines(ExperimentSetupTree(recorded)));
        VERIFY_SCRIPT_PLAYED(fixture.server);
        // The received bytes contain the request text "GET DBAPI" exactly twice over the whole
        // test.
        QCOMPARE(fixture.server.received().count("GET DBAPI"), 2);
    }

    void treeThatCannotBeBuiltGoesToTheLog()
    {
        WorkshopFixture fixture;
        // The workshop reads no contacts; the tree reads the first as a number.
        Record record;
        // The first contact item is not a number, which the tree reads as one.
        record.contact = "yes:lab@vastel.example";
        auto form = fixture.openShown(record);
        AnchorPanel *ParameterPanel1 = component<AnchorPanel>(form.get(), "ParameterPanel1");
        const QString log = m_dir->filePath(QStringLiteral("ZelException.txt"));
        ExceptionLog::instance()->setLogFile(log);
        // Expects no dialog. The failed tree must not open a window or a box.
        DialogScript dialogs; // no window at all
        ParameterPanel1->expand();
        QTRY_VERIFY(ParameterPanel1->anchorRect(QStringLiteral("tree")).isValid());
        clickAnchor(ParameterPanel1, QStringLiteral("tree"));
        VERIFY_DIALOGS(dialogs);
        // The conversion error is written to the log, and the failure message shows the log's
        // contents.
        QVERIFY2(readFile(log).contains("'yes' is not a valid integer value"),
                 readFile(log).constData());
        QVERIFY(form->isVisible());
    }

    // The Work Sheet's exports wait for a value column; the Data Sheet's stay with its time.
    void exportItemsEnabled()
    {
        WorkshopFixture fixture;
        auto form = fixture.openShown();
        QMenu *WorkExportPopup1 = component<QMenu>(form.get(), "WorkExportPopup1");
        QMenu *ResultExportPopup1 = component<QMenu>(form.get(), "ResultExportPopup1");
        Grid *ResultGrid1 = dataSheet(form.get());
        const auto enabled = [](QMenu *menu) {
            // Pops the menu up, so each item's enabled state is the one it has when shown, then
            // closes it again.
            menu->popup(QPoint(0, 0));
            QList<bool> states;
            for (QAction *item : menu->actions())
                states << item->isEnabled();
            menu->close();
            return states;
        };
        const QList<bool> all(6, true);
        const QList<bool> none(6, false);
        // Disabled while the Work Sheet holds only its time column.
        QCOMPARE(enabled(WorkExportPopup1), none);
        QCOMPARE(enabled(ResultExportPopup1), all);
        ColumnDrag drag;
        // Column 9 is past the Work Sheet's end, so each well is appended. Three moves empty the
        // Data Sheet down to its time column.
        for (int i = 0; i < 3; ++i)
            QCOMPARE(drag.dragColumn(ResultGrid1, 1, workGrid(form.get()), 9), Qt::MoveAction);
        QCOMPARE(headers(ResultGrid1), textList({"Time"}));
        QCOMPARE(enabled(WorkExportPopup1), all);
        // The Data Sheet's exports stay enabled with only the time column left.
        QCOMPARE(enabled(ResultExportPopup1), all);
    }

    // Both sheets write one sheet named after the experiment, headers included; the XML
    // fields are named after the Work Sheet's headers.
    void exportsOfBothSheets()
    {
        Record record;
        // Wells 3, 5 and 7 take the legend pieces in order, giving "Well 3 - A", "Well 5" and
        // "Well 7 - B".
        record.wells = "3;5;7";
        auto &&[fixture, form, ResultGrid1, WorkGrid1, drag] = SheetsShown(record);
        QCOMPARE(drag.dragColumn(ResultGrid1, 1, WorkGrid1, 1), Qt::MoveAction);
        QCOMPARE(drag.dragColumn(ResultGrid1, 1, WorkGrid1, 2), Qt::MoveAction);
        QCOMPARE(headers(WorkGrid1), textList({"Time", "Well 3 - A", "Well 5"}));

        QString path;
        // Answers the save dialog with the path set for the current export.
        GridExport::setSaveDialogHook([&path](QFileDialog &) { return path; });
        MessageBoxRecorder boxes;
        // ExcelFormat1 exports the Data Sheet (time and Well 7 - B), and ExcelFormat2 the Work
        // Sheet (time, Well 3 - A and Well 5).
        for (const char *item : {"ExcelFormat1", "ExcelFormat2"}) {
            path = m_dir->filePath(QLatin1String(item) + QStringLiteral(".xls"));
            // The next box is answered with Cancel. m_opened staying empty at the end shows that
            // no exported file was opened.
            boxes.answerNext(IDCANCEL);
            form->findChild<QAction *>(QLatin1String(item))->trigger();
            const QJsonObject book = ResultsReadBack::readBack("xls", path).object();
            QCOMPARE(book.value(QLatin1String("sheets")).toArray(),
                     QJsonArray({QStringLiteral("Growth curves")}));
            const QJsonArray cells = book.value(QLatin1String("cells")).toArray();
            // Four rows: the headers, then the three default rows.
            QCOMPARE(cells.size(), 4);
            const QJsonArray header = cells.at(0).toArray();
            // Each cell entry is an array whose item 1 is the cell's text.
            QCOMPARE(header.at(0).toArray().at(1).toString(), QStringLiteral("Time"));
            QCOMPARE(header.at(1).toArray().at(1).toString(),
                     QString::fromLatin1(item) == u"ExcelFormat1" ? QStringLiteral("Well 7 - B")
                                                                  : QStringLiteral("Well 3 - A"));
        }
        path = m_dir->filePath(QStringLiteral("work.xml"));
        form->findChild<QAction *>(QStringLiteral("XMLFormat2"))->trigger();
        const QByteArray xml = readFile(path);
        // The XML field names are the Work Sheet's headers with each space written as _x0020_, and
        // values formatted as on screen.
        QVERIFY2(
            xml.contains("  <Time>19/01/2010 12:30:00</Time>\n"
                         "  <Well_x0020_3_x0020_-_x0020_A>0.100</Well_x0020_3_x0020_-_x0020_A>\n"
                         "  <Well_x0020_5>0.200</Well_x0020_5>\n"),
            xml.constData());
        QVERIFY(m_opened.isEmpty());
    }

    // Search, Copy and Print... act on their own sheet.
    void searchCopyAndPrintPerSheet()
    {
        auto &&[fixture, form, ResultGrid1, WorkGrid1, drag] = SheetsShown();
        // Leaves Time, Well 1 - A and Well 3 - B on the Data Sheet, and Time and Well 2 on the
        // Work Sheet.
        QCOMPARE(drag.dragColumn(ResultGrid1, 2, WorkGrid1, 1), Qt::MoveAction);

        component<QPushButton>(form.get(), "btnSearchWork")->click();
        QVERIFY(WorkGrid1->searchFooter()->isVisible());
        QVERIFY(ResultGrid1->searchFooter()->isHidden());
        component<QPushButton>(form.get(), "btnSearchResult")->click();
        QVERIFY(ResultGrid1->searchFooter()->isVisible());

        component<QPushButton>(form.get(), "btnCopyWork")->click();
        // The Work Sheet is copied whole: a header line, then each row tab-separated, with CRLF
        // line ends.
        QCOMPARE(QApplication::clipboard()->mimeData()->text(),
                 QStringLiteral("Time\tWell 2\r\n19/01/2010 12:30:00\t0.200\r\n"
                                "19/01/2010 12:45:00\t0.500\r\n19/01/2010 13:00:00\t0.800\r\n"));
        component<QPushButton>(form.get(), "btnCopyResult")->click();
        QVERIFY(QApplication::clipboard()->mimeData()->text().startsWith(
            QStringLiteral("Time\tWell 1 - A\tWell 3 - B\r\n")));

        const QString pdf = m_dir->filePath(QStringLiteral("work.pdf"));
        // The Work Sheet's own preview dialog prints to a PDF file, so the printout can be read
        // back as text.
        QPrinter *printer =
            component<GridPreviewDialog>(form.get(), "WorkGridPreviewDialog1")->printer();
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(pdf);
        DialogScript dialogs;
        // Presses Print and then Close on the preview that Print... opens.
        dialogs.expectAny([](QWidget *preview) {
            QCOMPARE(preview->windowTitle(), QStringLiteral("Preview"));
            preview->findChild<QPushButton *>(QStringLiteral("btnPrint"))->click();
            preview->findChild<QPushButton *>(QStringLiteral("btnClose"))->click();
        });
        component<QPushButton>(form.get(), "btnPrintWork")->click();
        VERIFY_DIALOGS(dialogs);
        const QString printed = ResultsReadBack::pdfText(pdf);
        // The printout holds the Work Sheet's well and values, and nothing of the Data Sheet's
        // Well 1.
        QVERIFY2(printed.contains(QStringLiteral("Well 2")) &&
                     printed.contains(QStringLiteral("0.800")) &&
                     !printed.contains(QStringLiteral("Well 1")),
                 qPrintable(printed));
    }

    void helpAndClosing_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Close") << "Close";
        QTest::newRow("Esc") << "Esc";
        QTest::newRow("File > Exit") << "Exit";
    }
    void helpAndClosing()
    {
        QFETCH(QString, how);
        WorkshopFixture fixture;
        fixture.scriptOpen();
        auto form = fixture.open();
        WorkSheet *sheet = workSheet(form.get());
        HelpWindow *help = nullptr;
        DialogScript dialogs;
        // Runs while exec shows the form modally. The script's handler does everything inside that
        // modal loop.
        dialogs.expect<TWorkshopForm>([&](TWorkshopForm *shown) {
            // Help > Help presses the Help button.
            component<QAction>(shown, "Help2")->trigger();
            // The help window is found among the top-level widgets, because the test holds no
            // pointer to it.
            for (QWidget *w : QApplication::topLevelWidgets()) {
                if (auto *window = qobject_cast<HelpWindow *>(w))
                    help = window;
            }
            ColumnDrag drag;
            QCOMPARE(drag.dragColumn(dataSheet(shown), 1, workGrid(shown), 1), Qt::MoveAction);
            component<QPushButton>(shown, "btnDraw")->click();
            QCOMPARE(component<Chart>(shown, "Chart1")->series().size(), 9);
            // Each row closes the form a different way, and each must end exec with Rejected.
            if (how == u"Close")
                component<QPushButton>(shown, "btnCancel")->click();
            else if (how == u"Esc")
                QTest::keyClick(shown, Qt::Key_Escape);
            else
                component<QAction>(shown, "Exit1")->trigger();
        });
        QCOMPARE(form->exec(), int(QDialog::Rejected));
        VERIFY_DIALOGS(dialogs);
        // Closing takes every series off the chart.
        QVERIFY(component<Chart>(form.get(), "Chart1")->series().isEmpty());
        QVERIFY(sheet->dataSeries().empty() && sheet->functionSeries().empty());
        // The help window opened inside the modal loop is still shown after the form has closed.
        QVERIFY(help && help->isVisible());
        QVERIFY2(help->browser()->source().path().endsWith(QStringLiteral("workshop.html")),
                 qPrintable(help->browser()->source().toString()));
        QVERIFY(help->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        // Closes the help windows so none stays open into later tests.
        Help::closeAll();
    }

private:
    // Replaced in init for each test. Logs and exports are written here.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Files the shell-open hook was asked to open during the current test.
    QStringList m_opened;
};

// Runs the TestWorkshop slots. The moc include below supplies the Q_OBJECT code for a class
// defined in this .cpp.
OBSERVER_TEST_MAIN(TestWorkshop)
#include "tst_workshop.moc"
