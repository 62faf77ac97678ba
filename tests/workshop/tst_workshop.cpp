#include "dialogs/editor.h"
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
#include "tests/support/TestFiles.h"
#include "tests/workshop/WorkshopFixture.h"
#include "workshop/exptree.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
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
#include <QTreeWidget>

using namespace WorkshopScript;
using namespace WorkshopLook;

namespace {

const QString NoRecords =
    box("Error", 0x30, "Error during database operation or no records found!");
const QString LoadingFailed = box("Error", 0x30, "Error during loading...!");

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
    explicit LocaleScope(const QLocale &locale) { QLocale::setDefault(locale); }
    ~LocaleScope() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom)); }
};

// The set-up the default record row carries, with one list replaced.
ExperimentSetup setupWith(int item, const QByteArray &text)
{
    const QList<QByteArray> row = Record().row();
    ExperimentSetup setup;
    for (int i = 0; i < SetupItem::Count; ++i)
        setup.texts[size_t(i)] = QString::fromLatin1(row.at(SetupItemCell[size_t(i)]));
    setup.texts[size_t(item)] = QString::fromLatin1(text);
    return setup;
}

} // namespace

// The workshop against a scripted server: what its construction asks for and shows, every
// failure of its loads, its side panels' links and its grid commands. (The Work Sheet and the
// chart: tst_worksheet.)
class TestWorkshop : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
        DesktopAlert::setTimeScale(0.01);
    }

    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_opened.clear();
        setShellOpenHook([this](const QString &file) {
            m_opened.append(file);
            return true;
        });
    }

    void cleanup()
    {
        setShellOpenHook({});
        GridExport::setSaveDialogHook({});
        ExceptionLog::instance()->setLogFile(QString());
    }

    // The set-up lists as the workshop checks them, without a window.
    void setupListChecks_data()
    {
        QTest::addColumn<int>("item");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("error"); // the kind raised, or empty
        QTest::newRow("as recorded") << int(SetupItem::Notes) << QByteArray("-") << QString();
        QTest::newRow("schedule of four items")
            << int(SetupItem::ScheduleSettings) << QByteArray("0;12;0;1") << "ListIndexError";
        QTest::newRow("timed schedule without its run length")
            << int(SetupItem::ScheduleSettings) << QByteArray("0;12;0;1;1;a;b;c;d;e;f;1;2")
            << "ListIndexError";
        QTest::newRow("timed schedule with minutes that are no number")
            << int(SetupItem::ScheduleSettings) << QByteArray("0;12;0;1;1;a;b;c;d;e;f;1;x;3")
            << "ConvertError";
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
        QTest::newRow("shaking of eleven items")
            << int(SetupItem::ShakingSettings) << QByteArray("x;0;x;0;x;Orbital;0;0;1;0;cmd")
            << "ListIndexError";
        QTest::newRow("shaking marked empty")
            << int(SetupItem::ShakingSettings) << QByteArray("[none]") << "ListIndexError";
        QTest::newRow("shaking intensity that is no number")
            << int(SetupItem::ShakingSettings)
            << QByteArray("x;0;x;0;x;Orbital;0;0;high;0;cmd;100;5;0") << "ConvertError";
        QTest::newRow("graph settings without a legend")
            << int(SetupItem::GraphSettings) << QByteArray("0;;0;0;0;0;0;0;0") << "ListIndexError";
        QTest::newRow("ignoring low values without the limit")
            << int(SetupItem::GraphSettings) << QByteArray("0;;0;1") << "ListIndexError";
    }
    void setupListChecks()
    {
        QFETCH(int, item);
        QFETCH(QByteArray, text);
        QFETCH(QString, error);
        const ExperimentSetup setup = setupWith(item, text);
        QString raised;
        WorkshopSetupLists lists;
        try {
            lists = ReadWorkshopSetup(setup);
        } catch (const Exception &e) {
            raised = e.kind();
        }
        QCOMPARE(raised, error);
        if (error.isEmpty()) {
            QCOMPARE(lists.wellCount, 3);
            QCOMPARE(lists.wellsText, QStringLiteral("1;2;3"));
            QCOMPARE(lists.customLegendText, QStringLiteral("A,0,B"));
        }
    }

    // The record's cells, not the opener's flag, decide the pass phrase and the secondary
    // links.
    void recordDecidesPassPhraseAndLinks_data()
    {
        QTest::addColumn<bool>("openerSecure");
        QTest::addColumn<QByteArray>("secureCell");
        QTest::addColumn<QByteArray>("secondaryCell");
        QTest::addColumn<QStringList>("anchors");
        const QStringList primary = strings({"primary", "primarygraph"});
        const QStringList both =
            strings({"primary", "secondary", "primarygraph", "secondarygraph"});
        QTest::newRow("secure record, opener not told")
            << false << QByteArray("1") << QByteArray("0") << primary;
        QTest::newRow("plain record, opener thought secure")
            << true << QByteArray("0") << QByteArray("1") << both;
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
        auto form = fixture.open(openerSecure);
        VERIFY_SCRIPT_PLAYED(fixture.server);
        QVERIFY(!form->LoadFailed);
        QCOMPARE(boxes.count(), 0);
        QCOMPARE(form->Secure, secureCell == "1");
        QByteArray sent =
            Wire::line(recordLine()) + Wire::line(measurementLine("Primary", secureCell == "1"));
        if (secureCell == "1")
            sent += Wire::string("phrase of the experiment, 32 characters long");
        QCOMPARE(fixture.server.received(), sent);
        QCOMPARE(form->DataPanel1->anchors(), anchors);
        QCOMPARE(form->ParameterPanel1->anchors(), strings({"summary", "notes", "tree"}));
        QCOMPARE(WorkshopForm, form.get());
        form.reset();
        QCOMPARE(WorkshopForm, nullptr);
    }

    void dataSheetHeadersAndCells()
    {
        WorkshopFixture fixture;
        // Values past the last well are not shown, missing ones leave their cell empty, an
        // empty item reads as 0; a day number's fraction gives way to the time of day, and
        // midnight shows the date alone.
        fixture.scriptOpen({}, rows({measurement("0.1234;;1,5;9"), measurement("0.2", "00:00:00"),
                                     measurement("0.3;0.4;0.5", "10:30")}));
        MessageBoxRecorder boxes;
        auto form = fixture.open();
        QCOMPARE(boxes.count(), 0);
        QCOMPARE(headers(form->ResultGrid1),
                 strings({"Time", "Well 1 - A", "Well 2", "Well 3 - B"}));
        QCOMPARE(rowTexts(form->ResultGrid1, 0),
                 strings({"19/01/2010 12:30:00", "0.123", "0.000", "1.500"}));
        QCOMPARE(rowTexts(form->ResultGrid1, 1), strings({"19/01/2010", "0.200", "", ""}));
        QCOMPARE(rowTexts(form->ResultGrid1, 2),
                 strings({"19/01/2010 10:30:00", "0.300", "0.400", "0.500"}));
        QCOMPARE(form->ResultGrid1->model()->value(0, 1), 0.1234);
        // The Work Sheet: the same rows, the time alone.
        QCOMPARE(headers(form->WorkGrid1), strings({"Time"}));
        QCOMPARE(columnTexts(form->WorkGrid1, 0), columnTexts(form->ResultGrid1, 0));
        const std::vector<double> times = {40197 + 12.5 / 24, 40197, 40197 + 10.5 / 24};
        QCOMPARE(form->RowTimes.size(), times.size());
        for (size_t i = 0; i < times.size(); ++i)
            QVERIFY(qAbs(form->RowTimes[i] - times[i]) < 1e-9);
        QCOMPARE(form->SheetLabel1->text(), QStringLiteral("Primary"));
        QCOMPARE(form->WellCount, 3);
        QCOMPARE(form->Summary, QStringLiteral("Summary of VX-7"));
        QCOMPARE(form->Setup.text(SetupItem::Name), QStringLiteral("Growth curves"));
        // The time column is wide enough for its texts.
        const QFontMetrics metrics(form->ResultGrid1->view()->font());
        QVERIFY(form->ResultGrid1->view()->columnWidth(0) >
                metrics.horizontalAdvance(QStringLiteral("19/01/2010 12:30:00")));
    }

    void decimalCommaLocale()
    {
        const LocaleScope german(QLocale(QLocale::German, QLocale::Germany));
        WorkshopFixture fixture;
        fixture.scriptOpen({}, rows({measurement("0.1234;2;0,5")}));
        auto form = fixture.open();
        QCOMPARE(rowTexts(form->ResultGrid1, 0),
                 strings({"19.01.2010 12:30:00", "0,123", "2,000", "0,500"}));
    }

    void constructionFailures_data()
    {
        QTest::addColumn<QByteArray>("recordReply");
        QTest::addColumn<QByteArray>("shaking");
        QTest::addColumn<QByteArray>("legend");
        QTest::addColumn<QByteArray>("measurements"); // empty: no measurement request
        QTest::addColumn<QString>("ending");          // "", "reset", "closed", "unconnected"
        QTest::addColumn<QStringList>("boxes");
        QTest::addColumn<bool>("loadFailed");
        QTest::addColumn<int>("rows");
        const QByteArray good = Record().reply();
        const QByteArray shaking = Record().shaking;
        const QByteArray legend = Record().legend;
        QTest::newRow("no record") << Wire::integer(0) << shaking << legend << QByteArray()
                                   << QString() << QStringList{NoRecords} << true << 1;
        QTest::newRow("server code for the record")
            << Wire::integer(-201) << shaking << legend << QByteArray() << QString()
            << QStringList{box("Network Database", 0x30, "Server error database query"), NoRecords}
            << true << 1;
        QTest::newRow("connection reset in the record")
            << Wire::integer(1) + Wire::integer(21) << shaking << legend << QByteArray() << "reset"
            << QStringList{QStringLiteral("reset"), NoRecords} << true << 1;
        QTest::newRow("connection closed in the record")
            << Wire::integer(1) + Wire::integer(21) << shaking << legend << QByteArray() << "closed"
            << QStringList{LoadingFailed} << true << 1;
        QTest::newRow("not connected") << QByteArray() << shaking << legend << QByteArray()
                                       << "unconnected" << QStringList{LoadingFailed} << true << 1;
        QTest::newRow("record of twenty cells")
            << Wire::rowSet({Record().row().mid(0, 20)}) << shaking << legend << QByteArray()
            << QString() << QStringList{LoadingFailed} << true << 1;
        QTest::newRow("shaking marked empty")
            << QByteArray() << QByteArray("[none]") << legend << QByteArray() << QString()
            << QStringList{LoadingFailed} << true << 1;
        QTest::newRow("legend of two pieces for three wells")
            << QByteArray() << shaking << QByteArray("A,,B") << QByteArray() << QString()
            << QStringList{box("Error", 0x30,
                               "Workshop found a corrupted Custom Legend record.  Loading "
                               "aborted...")}
            << true << 0;
        QTest::newRow("no measurements") << QByteArray() << shaking << legend << Wire::integer(0)
                                         << QString() << QStringList{NoRecords} << true << 0;
        QTest::newRow("third row without values")
            << QByteArray() << shaking << legend
            << rows({measurement("0.1"), measurement("0.2"), measurement(""), measurement("0.4")})
            << QString() << QStringList{NoRecords} << true << 2;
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
        if (ending != u"unconnected") {
            fixture.server.expectLine(recordLine())
                .send(recordReply.isEmpty() ? record.reply() : recordReply);
            if (ending == u"reset")
                fixture.server.stall(50).reset();
            else if (ending == u"closed")
                fixture.server.stall(50).close();
            if (!measurements.isEmpty())
                fixture.server.expectLine(measurementLine()).send(measurements);
            fixture.connect();
        }
        MessageBoxRecorder shown;
        TWorkshopForm form(fixture.zel.get(), false, QString(), QStringLiteral("VX-7"));
        QStringList texts = WorkshopLook::boxes(shown);
        // The connection's own report of a reset names the system's error text.
        if (!texts.isEmpty() &&
            texts.first().startsWith(QStringLiteral("Socket Error|48|Exception while communicating "
                                                    "(WSAECONNRESET): ")))
            texts.first() = QStringLiteral("reset");
        QCOMPARE(texts, boxes);
        QCOMPARE(form.LoadFailed, loadFailed);
        QCOMPARE(form.ResultGrid1->model()->rowCount(), rows);
        QCOMPARE(int(form.RowTimes.size()), form.ResultGrid1->model()->rowCount() == 2 ? 2 : 0);
        QVERIFY(!QGuiApplication::overrideCursor());
        if (ending != u"unconnected")
            VERIFY_SCRIPT_PLAYED(fixture.server);
    }

    void windowDesign()
    {
        WorkshopFixture fixture;
        auto form = fixture.openShown();
        QCOMPARE(form->windowTitle(), QStringLiteral("Workshop"));
        QCOMPARE(form->size(), QSize(895, 666));
        QCOMPARE(form->minimumSize(), QSize(895, 663));
        QVERIFY(form->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
        QVERIFY(!form->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
        QStringList menus;
        for (QAction *menu : form->MainMenu1->actions())
            menus << menu->text() + u':' + itemTexts(menu->menu()).join(u',');
        QCOMPARE(menus, strings({"&File:E&xit", "Help:Help"}));

        const QList<std::pair<QPushButton *, const char *>> buttons = {
            {form->btnSearchResult, "Search"},
            {form->btnCopyResult, "Copy"},
            {form->btnPrintResult, "Print..."},
            {form->btnSetupResult, "Setup..."},
            {form->btnExportResult, "Export..."},
            {form->btnNewWork, "New"},
            {form->btnFunctionsWork, "Functions..."},
            {form->btnSearchWork, "Search"},
            {form->btnCopyWork, "Copy"},
            {form->btnPrintWork, "Print..."},
            {form->btnSetupWork, "Setup..."},
            {form->btnExportWork, "Export..."},
            {form->btnOptions, "Options..."},
            {form->btnDraw, "Draw"},
            {form->btnCancel, "Close"},
            {form->btnHelp, "Help"}};
        for (const auto &[button, caption] : buttons) {
            QCOMPARE(button->text(), QLatin1String(caption));
            // Every caption can be read whole.
            QVERIFY2(button->width() >= button->fontMetrics().horizontalAdvance(button->text()),
                     caption);
        }
        QCOMPARE(form->btnNewWork->toolTip(),
                 QStringLiteral("Reloads initial values and clears the graph"));
        QCOMPARE(form->btnDraw->toolTip(),
                 QStringLiteral("Updates the graph with data and selections from Work Sheet"));
        QCOMPARE(form->LegendBar1->toolTip(), QStringLiteral("Scroll to view Legend items"));
        QCOMPARE(form->ResultGrid1->toolTip(), QStringLiteral("Data Sheet"));
        QCOMPARE(form->WorkGrid1->toolTip(), QStringLiteral("Work Sheet"));
        QCOMPARE(form->Label1->text(), QStringLiteral("Data Sheet:"));

        QCOMPARE(form->DataPanel1->caption(), QStringLiteral("Data Toolbox"));
        QCOMPARE(form->ParameterPanel1->caption(), QStringLiteral("Parameter Archive"));
        QVERIFY(!form->DataPanel1->isCollapsed());
        QVERIFY(form->ParameterPanel1->isCollapsed());
        // Every link of the open panel is in view.
        for (const QString &anchor : form->DataPanel1->anchors())
            QVERIFY2(form->DataPanel1->rect().contains(form->DataPanel1->anchorRect(anchor)),
                     qPrintable(anchor));

        QCOMPARE(itemTexts(form->Chart1Popup1),
                 strings({"Show Marks", "Show Points", "Show Page Navigation", "-",
                          "Select Theme...", "-", "Graph Data Sheet..."}));
        QVERIFY(!form->ShowMarks1->isChecked() && form->ShowPoints1->isChecked() &&
                !form->ShowPageNavigation1->isChecked());
        QCOMPARE(itemTexts(form->WorkFunctionsPopup1),
                 strings({"Average", "Correlation", "Cumulative", "Curve Fitting", "Median",
                          "Standard Deviation", "Subtract", "Variance"}));
        for (QMenu *menu : {form->ResultExportPopup1, form->WorkExportPopup1})
            QCOMPARE(itemTexts(menu),
                     strings({"Excel Format...", "CSV Format...", "ASCII Format...",
                              "RTF Format...", "HTML Format...", "XML Format..."}));
        for (QMenu *menu : {form->ResultSetupPopup1, form->WorkSetupPopup1})
            QCOMPARE(itemTexts(menu), strings({"Page Setup...", "HTML Setup..."}));

        // The chart: the graph window's template under an empty title, the page navigator
        // hidden, the eight functions on it from the start, idle and out of the legend.
        const ChartSettings look = form->Chart1->settings();
        QCOMPARE(look.title, QString());
        QVERIFY(look.titleVisible);
        QCOMPARE(look.bottomAxis.title, QStringLiteral("Time"));
        QCOMPARE(look.leftAxis.title, QStringLiteral("Absorbance"));
        QVERIFY(look.leftAxis.titleFont.bold() && look.leftAxis.titleFont.pointSize() == 9);
        QCOMPARE(look.legend.title, QStringLiteral("Wells"));
        QVERIFY(look.legend.checkBoxes);
        QCOMPARE(look.dateTimeFormat, QStringLiteral("hh:mm:ss"));
        QCOMPARE(look.backgroundStart, QColor(0xBC, 0xDB, 0xFF));
        QCOMPARE(form->TC1->chart(), form->Chart1);
        QCOMPARE(form->TC1->buttons(), ChartCommander::fullButtons());
        QVERIFY(!form->Chart1->isView3D());
        QVERIFY(form->CPN1->isHidden());
        QCOMPARE(form->LegendBar1->maximum(), 99);
        QCOMPARE(form->Chart1->series().size(), 8);
        QStringList titles;
        for (LineSeries *series : form->Chart1->series()) {
            titles << series->title();
            QVERIFY(!series->isActive() && !series->showInLegend());
            QCOMPARE(series->color(), QColor(0, 255, 0));
        }
        QCOMPARE(titles, strings({"Average", "Correlation", "Cumulative", "Curve Fitting", "Median",
                                  "Std. Deviation", "Subtract", "Variance"}));
        QVERIFY(form->Chart1->legendEntries().isEmpty());
    }

    // The Data Toolbox's result links reload the Data Sheet of their channel; New reloads the
    // one shown and clears the chart.
    void resultLinksAndNew()
    {
        WorkshopFixture fixture;
        Record record;
        record.secondary = "8";
        fixture.scriptOpen(record);
        fixture.server.expectLine(measurementLine("Secondary"))
            .send(rows({measurement("1;2;3"), measurement("4;5;6", "14:00:00")}));
        fixture.server.expectLine(measurementLine("Secondary"))
            .send(rows({measurement("7;8;9", "15:00:00")}));
        fixture.server.expectLine(measurementLine("Primary")).send(threeRows());
        auto form = fixture.open();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        ColumnDrag drag;
        QCOMPARE(drag.dragColumn(form->ResultGrid1, 1, form->WorkGrid1, 0), Qt::MoveAction);
        form->btnDraw->click();
        QCOMPARE(form->Chart1->series().size(), 9);

        // The other channel: both sheets start again, the chart stays as drawn.
        clickAnchor(form->DataPanel1, QStringLiteral("secondary"));
        QCOMPARE(form->SheetLabel1->text(), QStringLiteral("Secondary"));
        QCOMPARE(headers(form->ResultGrid1),
                 strings({"Time", "Well 1 - A", "Well 2", "Well 3 - B"}));
        QCOMPARE(columnTexts(form->ResultGrid1, 3), strings({"3.000", "6.000"}));
        QCOMPARE(headers(form->WorkGrid1), strings({"Time"}));
        QCOMPARE(form->WorkGrid1->model()->rowCount(), 2);
        QCOMPARE(form->RowTimes.size(), size_t(2));
        QCOMPARE(form->Chart1->series().size(), 9);

        // New: the channel shown, from the server again; the chart loses its curves.
        form->btnNewWork->click();
        QCOMPARE(columnTexts(form->ResultGrid1, 1), strings({"7.000"}));
        QCOMPARE(form->Chart1->series().size(), 8);
        QVERIFY(form->DataSeries.empty());

        clickAnchor(form->DataPanel1, QStringLiteral("primary"));
        QCOMPARE(form->SheetLabel1->text(), QStringLiteral("Primary"));
        QCOMPARE(form->ResultGrid1->model()->rowCount(), 3);
        VERIFY_SCRIPT_PLAYED(fixture.server);
    }

    // A later load that fails tells the user and leaves the window open with the headers;
    // one that raises (the connection gone) goes to the log.
    void laterLoadFailures()
    {
        WorkshopFixture fixture;
        Record record;
        record.secondary = "8";
        fixture.scriptOpen(record);
        fixture.server.expectLine(measurementLine("Secondary")).send(Wire::integer(0));
        auto form = fixture.open();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        const QString log = m_dir->filePath(QStringLiteral("ZelException.txt"));
        ExceptionLog::instance()->setLogFile(log);
        MessageBoxRecorder boxes;
        clickAnchor(form->DataPanel1, QStringLiteral("secondary"));
        QCOMPARE(WorkshopLook::boxes(boxes), QStringList{NoRecords});
        QVERIFY(form->isVisible());
        QCOMPARE(headers(form->ResultGrid1),
                 strings({"Time", "Well 1 - A", "Well 2", "Well 3 - B"}));
        QCOMPARE(form->ResultGrid1->model()->rowCount(), 0);
        VERIFY_SCRIPT_PLAYED(fixture.server);

        fixture.zel->connection().closeConnection();
        clickAnchor(form->DataPanel1, QStringLiteral("primary"));
        QCOMPARE(boxes.count(), 1);
        QVERIFY2(readFile(log).contains("No Connection"), readFile(log).constData());
        QCOMPARE(form->SheetLabel1->text(), QStringLiteral("Primary"));
        QCOMPARE(headers(form->ResultGrid1).size(), 4);
        QCOMPARE(form->ResultGrid1->model()->rowCount(), 0);
        QCOMPARE(form->WorkGrid1->model()->rowCount(), 0);
    }

    void summaryNotesAndTree()
    {
        WorkshopFixture fixture;
        Record record;
        record.secure = "1";
        auto form = fixture.openShown(record);
        QString summary;
        QStringList notesShown;
        ExperimentSetup treeSetup;
        DialogScript dialogs;
        dialogs
            .expect<TSummaryForm>([&](TSummaryForm *viewer) {
                summary = viewer->summaryText();
                viewer->close();
            })
            .expect<TEditForm>([&](TEditForm *editor) {
                auto text = component<QPlainTextEdit>(editor, "QERichEdit1");
                notesShown << text->toPlainText();
                QCOMPARE(editor->windowTitle(), QStringLiteral("Notes"));
                text->setPlainText(QStringLiteral("Edited in the workshop"));
                component<QPushButton>(editor, "btnOk")->click();
            })
            .expect<TEditForm>([&](TEditForm *editor) {
                notesShown << component<QPlainTextEdit>(editor, "QERichEdit1")->toPlainText();
                component<QPushButton>(editor, "btnCancel")->click();
            })
            .expect<TExperimentTreeForm>([&](TExperimentTreeForm *tree) {
                treeSetup = tree->Setup;
                tree->btnOk->click();
            });
        form->ParameterPanel1->expand();
        QTRY_VERIFY(form->ParameterPanel1->anchorRect(QStringLiteral("tree")).isValid());
        for (const char *anchor : {"summary", "notes", "notes", "tree"})
            clickAnchor(form->ParameterPanel1, QLatin1String(anchor));
        VERIFY_DIALOGS(dialogs);
        QCOMPARE(summary, QStringLiteral("Summary of VX-7"));
        // What the user typed is kept nowhere.
        QCOMPARE(notesShown, strings({"Plate sealed at 07:30.", "Plate sealed at 07:30."}));
        QCOMPARE(form->Setup.text(SetupItem::Notes), QStringLiteral("Plate sealed at 07:30."));
        QCOMPARE(treeSetup.texts, form->Setup.texts);
        QVERIFY(treeSetup.secure);
        VERIFY_SCRIPT_PLAYED(fixture.server);
        QCOMPARE(fixture.server.received().count("GET DBAPI"), 2);
    }

    void treeThatCannotBeBuiltGoesToTheLog()
    {
        WorkshopFixture fixture;
        // The workshop reads no contacts; the tree reads the first as a number.
        Record record;
        record.contact = "yes:lab@vastel.example";
        auto form = fixture.openShown(record);
        const QString log = m_dir->filePath(QStringLiteral("ZelException.txt"));
        ExceptionLog::instance()->setLogFile(log);
        DialogScript dialogs; // no window at all
        form->ParameterPanel1->expand();
        QTRY_VERIFY(form->ParameterPanel1->anchorRect(QStringLiteral("tree")).isValid());
        clickAnchor(form->ParameterPanel1, QStringLiteral("tree"));
        VERIFY_DIALOGS(dialogs);
        QVERIFY2(readFile(log).contains("'yes' is not a valid integer value"),
                 readFile(log).constData());
        QVERIFY(form->isVisible());
    }

    // The Work Sheet's exports wait for a value column; the Data Sheet's stay with its time.
    void exportItemsEnabled()
    {
        WorkshopFixture fixture;
        auto form = fixture.openShown();
        const auto enabled = [](QMenu *menu) {
            menu->popup(QPoint(0, 0));
            QList<bool> states;
            for (QAction *item : menu->actions())
                states << item->isEnabled();
            menu->close();
            return states;
        };
        const QList<bool> all(6, true);
        const QList<bool> none(6, false);
        QCOMPARE(enabled(form->WorkExportPopup1), none);
        QCOMPARE(enabled(form->ResultExportPopup1), all);
        ColumnDrag drag;
        for (int i = 0; i < 3; ++i)
            QCOMPARE(drag.dragColumn(form->ResultGrid1, 1, form->WorkGrid1, 9), Qt::MoveAction);
        QCOMPARE(headers(form->ResultGrid1), strings({"Time"}));
        QCOMPARE(enabled(form->WorkExportPopup1), all);
        QCOMPARE(enabled(form->ResultExportPopup1), all);
    }

    // Both sheets write one sheet named after the experiment, headers included; the XML
    // fields are named after the Work Sheet's headers.
    void exportsOfBothSheets()
    {
        WorkshopFixture fixture;
        Record record;
        record.wells = "3;5;7";
        auto form = fixture.openShown(record);
        ColumnDrag drag;
        QCOMPARE(drag.dragColumn(form->ResultGrid1, 1, form->WorkGrid1, 1), Qt::MoveAction);
        QCOMPARE(drag.dragColumn(form->ResultGrid1, 1, form->WorkGrid1, 2), Qt::MoveAction);
        QCOMPARE(headers(form->WorkGrid1), strings({"Time", "Well 3 - A", "Well 5"}));

        QString path;
        GridExport::setSaveDialogHook([&path](QFileDialog &) { return path; });
        MessageBoxRecorder boxes;
        for (const char *item : {"ExcelFormat1", "ExcelFormat2"}) {
            path = m_dir->filePath(QLatin1String(item) + QStringLiteral(".xls"));
            boxes.answerNext(IDCANCEL);
            form->findChild<QAction *>(QLatin1String(item))->trigger();
            const QJsonObject book = ResultsReadBack::readBack("xls", path).object();
            QCOMPARE(book.value(QLatin1String("sheets")).toArray(),
                     QJsonArray({QStringLiteral("Growth curves")}));
            const QJsonArray cells = book.value(QLatin1String("cells")).toArray();
            QCOMPARE(cells.size(), 4);
            const QJsonArray header = cells.at(0).toArray();
            QCOMPARE(header.at(0).toArray().at(1).toString(), QStringLiteral("Time"));
            QCOMPARE(header.at(1).toArray().at(1).toString(),
                     QString::fromLatin1(item) == u"ExcelFormat1" ? QStringLiteral("Well 7 - B")
                                                                  : QStringLiteral("Well 3 - A"));
        }
        path = m_dir->filePath(QStringLiteral("work.xml"));
        form->findChild<QAction *>(QStringLiteral("XMLFormat2"))->trigger();
        const QByteArray xml = readFile(path);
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
        WorkshopFixture fixture;
        auto form = fixture.openShown();
        ColumnDrag drag;
        QCOMPARE(drag.dragColumn(form->ResultGrid1, 2, form->WorkGrid1, 1), Qt::MoveAction);

        form->btnSearchWork->click();
        QVERIFY(form->WorkGrid1->searchFooter()->isVisible());
        QVERIFY(form->ResultGrid1->searchFooter()->isHidden());
        form->btnSearchResult->click();
        QVERIFY(form->ResultGrid1->searchFooter()->isVisible());

        form->btnCopyWork->click();
        QCOMPARE(QApplication::clipboard()->mimeData()->text(),
                 QStringLiteral("Time\tWell 2\r\n19/01/2010 12:30:00\t0.200\r\n"
                                "19/01/2010 12:45:00\t0.500\r\n19/01/2010 13:00:00\t0.800\r\n"));
        form->btnCopyResult->click();
        QVERIFY(QApplication::clipboard()->mimeData()->text().startsWith(
            QStringLiteral("Time\tWell 1 - A\tWell 3 - B\r\n")));

        const QString pdf = m_dir->filePath(QStringLiteral("work.pdf"));
        QPrinter *printer = form->WorkGridPreviewDialog1->printer();
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(pdf);
        DialogScript dialogs;
        dialogs.expectAny([](QWidget *preview) {
            QCOMPARE(preview->windowTitle(), QStringLiteral("Preview"));
            preview->findChild<QPushButton *>(QStringLiteral("btnPrint"))->click();
            preview->findChild<QPushButton *>(QStringLiteral("btnClose"))->click();
        });
        form->btnPrintWork->click();
        VERIFY_DIALOGS(dialogs);
        const QString printed = ResultsReadBack::pdfText(pdf);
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
        HelpWindow *help = nullptr;
        DialogScript dialogs;
        dialogs.expect<TWorkshopForm>([&](TWorkshopForm *shown) {
            // Help > Help presses the Help button.
            shown->Help2->trigger();
            for (QWidget *w : QApplication::topLevelWidgets()) {
                if (auto *window = qobject_cast<HelpWindow *>(w))
                    help = window;
            }
            ColumnDrag drag;
            QCOMPARE(drag.dragColumn(shown->ResultGrid1, 1, shown->WorkGrid1, 1), Qt::MoveAction);
            shown->btnDraw->click();
            QCOMPARE(shown->Chart1->series().size(), 9);
            if (how == u"Close")
                shown->btnCancel->click();
            else if (how == u"Esc")
                QTest::keyClick(shown, Qt::Key_Escape);
            else
                shown->Exit1->trigger();
        });
        QCOMPARE(form->exec(), int(QDialog::Rejected));
        VERIFY_DIALOGS(dialogs);
        // Closing takes every series off the chart.
        QVERIFY(form->Chart1->series().isEmpty());
        QVERIFY(form->DataSeries.empty() && form->FunctionSeries.empty());
        QVERIFY(help && help->isVisible());
        QVERIFY2(help->browser()->source().path().endsWith(QStringLiteral("workshop.html")),
                 qPrintable(help->browser()->source().toString()));
        QVERIFY(help->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        Help::closeAll();
    }

    // The main window's Workshop command: the picker, then the workshop of the experiment
    // chosen, after the alert.
    void workshopCommandOpensTheChosenExperiment()
    {
        WorkshopFixture fixture;
        fixture.server.expectLine("GET DBAPI=EXPERIMENTS_DONE_RECORDS ID= PW= XTRA1= XTRA2= ")
            .send(Record().reply());
        fixture.scriptOpen();
        fixture.connect();
        QString shownRow;
        DialogScript dialogs;
        dialogs
            .expectAny([](QWidget *picker) {
                auto *list = picker->findChild<QTreeWidget *>(QStringLiteral("OpenEditView1"));
                list->setCurrentItem(list->topLevelItem(0));
                picker->findChild<QPushButton *>(QStringLiteral("btnOk"))->click();
            })
            .expect<TWorkshopForm>([&](TWorkshopForm *workshop) {
                shownRow = rowTexts(workshop->ResultGrid1, 0).join(u' ');
                workshop->btnCancel->click();
            });
        fixture.zel->findChild<QAction *>(QStringLiteral("GraphsChartsWorkshop1"))->trigger();
        VERIFY_DIALOGS(dialogs);
        QCOMPARE(shownRow, QStringLiteral("19/01/2010 12:30:00 0.100 0.200 0.300"));
        QCOMPARE(fixture.zel->findChild<QLabel *>(QStringLiteral("StatusLabel1"))->text(),
                 QStringLiteral("Experiment ID: VX-7"));
        QCOMPARE(WorkshopForm, nullptr);
        VERIFY_SCRIPT_PLAYED(fixture.server);
    }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QStringList m_opened;
};

OBSERVER_TEST_MAIN(TestWorkshop)
#include "tst_workshop.moc"
