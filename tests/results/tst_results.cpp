/*
 * Drives the measurement table window, TResultForm, against a scripted server: each test queues
 * the request lines it expects with the row-set replies to send, opens the form, and checks the
 * message boxes, the grid's headers and cell texts, and the files, clipboard or printout its
 * commands produce. TableFixture connects and constructs the form, whose construction performs the
 * first load, so every script must be filled before open is called. measurementRow and reply build
 * the wire replies, while table, rowTexts, boxList and box turn what the form showed into
 * comparable strings. Global hooks for shell opening, saving and the log file are set per test and
 * cleared again in cleanup.
 */
#include "observer/results.h"
#include "net/securebf.h"
#include "observer/observer.h"
#include "platform/help/Help.h"
#include "platform/help/HelpWindow.h"
#include "platform/files/ShellOpen.h"
#include "platform/grid/Grid.h"
#include "platform/grid/GridExport.h"
#include "platform/grid/GridHtml.h"
#include "platform/grid/GridModel.h"
#include "platform/grid/GridPreviewDialog.h"
#include "platform/grid/GridSearchFooter.h"
#include "platform/grid/GridView.h"
#include "platform/system/Clock.h"
#include "tests/observer/ObserverFixture.h"
#include "tests/results/ResultsTestSupport.h"
#include "tests/support/DialogScript.h"
#include "tests/support/HalfLoad.h"
#include "tests/support/MessageBoxRecorder.h"
#include "tests/support/PassPhraseDialog.h"
#include "tests/support/TestFiles.h"
#include "tests/support/Component.h"
#include "tests/support/Paints.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDate>
#include <QDeadlineTimer>
#include <QGroupBox>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

// These declarations let QFETCH carry QList<QByteArray> and HalfLoad::Command as test data
// columns.
Q_DECLARE_METATYPE(QList<QByteArray>)
Q_DECLARE_METATYPE(HalfLoad::Command)

namespace {

// The primary request carries an empty PW=, while the secondary one says PW=YES and, as
// captionAndRequest_data shows, is followed by the pass phrase as a wire string.
const QByteArray primaryLine = "GET DBAPI=MEASUREMENT_RECORDS ID=17 PW= XTRA1=3 XTRA2=Primary";
const QByteArray secondarySecureLine =
    "GET DBAPI=MEASUREMENT_RECORDS ID=17 PW=YES XTRA1=3 XTRA2=Secondary";
// Pass phrase for the secure paths: it follows the secure request line and the PASS command, and
// is typed into the secure dialog.
const QByteArray phrase = "a pass phrase of thirty-two chars!";

// Box texts: loadingFailed is shown when a construction load finds an unreadable reply, noRecords
// when it finds no usable rows or a server code, and databaseFailed when a Refresh fails.
const QString loadingFailed = QStringLiteral("Error during loading...");
const QString noRecords = QStringLiteral("Error during database operation or no records found!");
const QString databaseFailed = QStringLiteral("Error during database operation!");

// A measurement row: filter 3, 19 January 2010 at 10:30, cassette "5,2", cover "37", an
// empty blank, the given wells and values.
QList<QByteArray> measurementRow(const QByteArray &values,
                                 const QByteArray &wells = "101;102;150",
                                 const QByteArray &filter = "3",
                                 const QByteArray &time = "10:30:00")
{
    // Twelve cells in the order the form reads them; wells and values are semicolon lists matched
    // by position, and the default wells 101, 102 and 150 show as the headers Well 1, Well 2 and
    // Well 50. A row cut to eleven cells fails the load.
    return {"71", "17", "3", filter, "Primary", "40197.5", time, "5,2", "37", "", wells, values};
}

QByteArray reply(const QList<QList<QByteArray>> &rows)
{
    return Wire::rowSet(rows);
}

GridModel *table(QObject *form)
{
    // The model behind the grid named ResultGrid1, which holds every column of the table.
    return component<Grid>(form, "ResultGrid1")->model();
}

// A row of the table as its cells read.
QStringList rowTexts(const GridModel *model, int row)
{
    // Uses model->text, the formatted text of each cell, not its stored number.
    QStringList texts;
    for (int column = 0; column < model->columnCount(); ++column)
        texts << model->text(row, column);
    return texts;
}

// Each box as "title | text | flags".
QStringList boxList(const MessageBoxRecorder &boxes)
{
    QStringList list;
    for (const MessageBoxCall &call : boxes.calls())
        list << QStringLiteral("%1 | %2 | 0x%3").arg(call.title, call.text).arg(call.flags, 0, 16);
    return list;
}

QString box(const QString &title, const QString &text, unsigned flags)
{
    return QStringLiteral("%1 | %2 | 0x%3").arg(title, text).arg(flags, 0, 16);
}

// The regional settings a test writes in, put back when it ends.
class LocaleScope
{
public:
    // setDefault affects QLocale objects made afterwards; the destructor restores UK English, the
    // locale initTestCase sets, not whatever was in force before.
    explicit LocaleScope(const QLocale &locale) { QLocale::setDefault(locale); }
    ~LocaleScope() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom)); }
};

// A main window on a scripted server, whose script a test fills before it opens the table.
class TableFixture : public ObserverFixture
{
public:
    std::unique_ptr<TResultForm>
    open(qint16 filter = 0, bool secure = false, const QString &passPhrase = QString())
    {
        // The connection is made first, because the form's constructor sends the request and reads
        // the reply at once.
        connect();
        // The form gets the fixture's main window as parent and is held by the returned pointer;
        // tests reset it to destroy the form.
        return std::make_unique<TResultForm>(
            owner.get(), MeasurementQuery::forChannel(QStringLiteral("17"), QStringLiteral("3"),
                                                      filter, secure, passPhrase));
    }

    // The construction's load: two rows of the wells 1, 2 and 50.
    void scriptLoad()
    {
        // These values give the table the tests treat as the old rows: 0.100 and 0.400 in the
        // first well column.
        server.expectLine(primaryLine)
            .send(reply({measurementRow("0.1;0.2;0.3"), measurementRow("0.4;0.5;0.6")}));
    }

    // A table loaded with those rows, and nothing more in the script.
    std::unique_ptr<TResultForm> openLoaded()
    {
        scriptLoad();
        // Nothing is queued after the load, so the script is played once the form is constructed.
        return open();
    }
};

} // namespace

// The measurement table against a scripted server: its requests, columns and formats, the
// failure table of its load and Refresh, and its commands through the grid kit.
class TestResults : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // UK English gives the formats most tests expect: dates as day/month/year and a point as
    // decimal sign.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom)); }

    void init()
    {
        // A fresh temporary folder per test; the previous one is deleted as the pointer is
        // replaced.
        m_dir = std::make_unique<QTemporaryDir>();
        m_opened.clear();
        // Opening a file only records its path and reports success, so tests can see which file
        // would be shown without launching anything.
        setShellOpenHook([this](const QString &file) {
            m_opened.append(file);
            return true;
        });
    }

    void cleanup()
    {
        // Hooks and the log file are cleared so that each later test starts with the program's own
        // behaviour.
        setShellOpenHook({});
        GridExport::setSaveDialogHook({});
        ExceptionLog::instance()->setLogFile(QString());
    }

    void captionAndRequest_data()
    {
        QTest::addColumn<qint16>("filter");
        QTest::addColumn<bool>("secure");
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<QString>("caption");
        // The expected bytes are the request line plus CR LF; for the secure row the pass phrase
        // follows as a wire string.
        QTest::newRow("primary") << qint16(0) << false << primaryLine + "\r\n"
                                 << "Results Primary Filter: 17   Device # 3";
        QTest::newRow("secondary, secure")
            << qint16(1) << true << secondarySecureLine + "\r\n" + Wire::string(phrase)
            << "Results Secondary Filter: 17   Device # 3";
    }
    void captionAndRequest()
    {
        QFETCH(qint16, filter);
        QFETCH(bool, secure);
        QFETCH(QByteArray, request);
        QFETCH(QString, caption);
        TableFixture fixture;
        // expect matches raw bytes, so the line ending and the pass phrase have to arrive exactly
        // as given.
        fixture.server.expect(request).send(reply({measurementRow("0.1;0.2;0.3")}));
        MessageBoxRecorder boxes;
        // The pass phrase is only handed over for the secure row.
        auto form = fixture.open(filter, secure, secure ? QString::fromLatin1(phrase) : QString());
        VERIFY_SCRIPT_PLAYED(fixture.server);
        QCOMPARE(boxes.count(), 0);
        QVERIFY(!form->LoadFailed);
        // ResultForm points at the table while it lives and is checked to be null again once the
        // form is destroyed.
        QCOMPARE(ResultForm, form.get());
        QCOMPARE(form->windowTitle(), caption);
        // The rows are asked for with the channel's word.
        QVERIFY(fixture.server.received().contains(filter == 0 ? QByteArray("XTRA2=Primary")
                                                               : QByteArray("XTRA2=Secondary")));
        // Refresh is only enabled after a load that did not fail.
        QVERIFY(component<QPushButton>(form.get(), "btnRefresh")->isEnabled());
        form.reset();
        QCOMPARE(ResultForm, nullptr);
    }

    void windowDesign()
    {
        TableFixture fixture;
        auto form = fixture.openLoaded();
        const QList<std::pair<const char *, QString>> buttons = {
            {"btnRefresh", QStringLiteral("Refresh")},
            {"btnOk", QStringLiteral("Close")},
            {"btnHelp", QStringLiteral("Help")},
            {"btnSearchResult", QStringLiteral("Search")},
            {"btnCopyResult", QStringLiteral("Copy")},
            {"btnPrintResult", QStringLiteral("Print...")},
            {"btnSetupResult", QStringLiteral("Setup...")},
            {"btnExportResult", QStringLiteral("Export...")},
        };
        // Each button's caption is compared by its object name.
        for (const auto &[name, caption] : buttons)
            QCOMPARE(component<QPushButton>(form.get(), name)->text(), caption);
        // Close is the default button, so Enter closes the window.
        QVERIFY(component<QPushButton>(form.get(), "btnOk")->isDefault());
        QCOMPARE(component<QPushButton>(form.get(), "btnCopyResult")->toolTip(),
                 QStringLiteral("Copy Sheet to Clipboard in Excel compatible format"));
        QCOMPARE(component<Grid>(form.get(), "ResultGrid1")->toolTip(),
                 QStringLiteral("Data Sheet"));
        QCOMPARE(component<QGroupBox>(form.get(), "GroupBox1")->title(),
                 QStringLiteral("Measurement Information"));
        // These children only have to exist under their names; their types are not checked.
        for (const char *name :
             {"Image1", "SizeGripPanel1", "SaveDialog1", "ResultGridPreviewDialog1",
              "ResultGridPrintSettingsDialog1", "ResultGridHTMLSettingsDialog1"})
            QVERIFY2(form->findChild<QObject *>(QLatin1String(name)), name);

        QStringList exportItems;
        for (QAction *item : component<QMenu>(form.get(), "ResultExportPopup1")->actions())
            exportItems << item->text();
        QCOMPARE(exportItems,
                 QStringList({QStringLiteral("Excel Format..."), QStringLiteral("CSV Format..."),
                              QStringLiteral("ASCII Format..."), QStringLiteral("RTF Format..."),
                              QStringLiteral("HTML Format..."), QStringLiteral("XML Format...")}));
        QStringList setupItems;
        for (QAction *item : component<QMenu>(form.get(), "ResultSetupPopup1")->actions())
            setupItems << item->text();
        QCOMPARE(setupItems,
                 QStringList({QStringLiteral("Page Setup..."), QStringLiteral("HTML Setup...")}));

        // The window can be maximised but not minimised, and cannot shrink below 717 by 458.
        QCOMPARE(form->minimumSize(), QSize(717, 458));
        QVERIFY(form->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
        QVERIFY(!form->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    }

    void columnsAndCells()
    {
        TableFixture fixture;
        // Filter 9 has no name; the second row has fewer values than wells, one unreadable
        // value and its filter's name; the third has a value past the last well.
        fixture.server.expectLine(primaryLine)
            .send(reply({measurementRow("0.1234;0,2;1.9995", "101;102;150", "9", "10:30"),
                         measurementRow("x;0.5", "101;102;150", "8", "23:59:59"),
                         measurementRow("1;2;3;4")}));
        MessageBoxRecorder boxes;
        auto form = fixture.open();
        QCOMPARE(boxes.count(), 0);
        const GridModel *model = table(form.get());
        // Six fixed columns come first, then one column for each well of the first row's list.
        QCOMPARE(model->headers(),
                 QStringList({QStringLiteral("Filter Type"), QStringLiteral("Date created"),
                              QStringLiteral("Time created"), QStringLiteral("Blank"),
                              QStringLiteral("Cover C\u00B0"), QStringLiteral("Cassette C\u00B0"),
                              QStringLiteral("Well 1"), QStringLiteral("Well 2"),
                              QStringLiteral("Well 50")}));
        QCOMPARE(model->rowCount(), 3);
        // The cover 37 shows as 37.0, the cassette "5,2" as 05.2 and the empty blank as 0.000, so
        // each number cell has a fixed format.
        QCOMPARE(rowTexts(model, 0),
                 QStringList({QString(), QStringLiteral("19/01/2010"), QStringLiteral("10:30:00"),
                              QStringLiteral("0.000"), QStringLiteral("37.0"),
                              QStringLiteral("05.2"), QStringLiteral("0.123"),
                              QStringLiteral("0.200"), QStringLiteral("2.000")}));
        QCOMPARE(
            rowTexts(model, 1),
            QStringList({QStringLiteral("#8: 420-580nm, Wideband"), QStringLiteral("19/01/2010"),
                         QStringLiteral("23:59:59"), QStringLiteral("0.000"),
                         QStringLiteral("37.0"), QStringLiteral("05.2"), QStringLiteral("0.000"),
                         QStringLiteral("0.500"), QString()}));
        // The fourth value has no well and is dropped, so the column count stays nine.
        QCOMPARE(rowTexts(model, 2).mid(6),
                 QStringList(
                     {QStringLiteral("1.000"), QStringLiteral("2.000"), QStringLiteral("3.000")}));
        QCOMPARE(model->columnCount(), 9);

        // The cells keep their numbers; only the filter names are texts.
        QVERIFY(model->isTextColumn(0));
        for (int column = 1; column < model->columnCount(); ++column)
            QVERIFY(!model->isTextColumn(column));
        // The stored value keeps its full precision, 0.1234 shown as 0.123, and the date column
        // stores the day number it was sent as.
        QCOMPARE(model->value(0, 6), 0.1234);
        QCOMPARE(model->value(0, 1), 40197.5);

        // The first three columns fit their texts; the others keep their width, and no
        // header is cut off.
        const GridView *view = component<Grid>(form.get(), "ResultGrid1")->view();
        const QFontMetrics metrics(view->font());
        // The first column is wider than its longest text; from the Blank column on each is at
        // least its header's advance plus 6, and the well columns are exactly 64 wide.
        QVERIFY(view->columnWidth(0) >
                metrics.horizontalAdvance(QStringLiteral("#8: 420-580nm, Wideband")));
        for (int column = 3; column < model->columnCount(); ++column) {
            QVERIFY(view->columnWidth(column) >=
                    metrics.horizontalAdvance(model->header(column)) + 6);
            if (column >= 6)
                QCOMPARE(view->columnWidth(column), 64);
        }
    }

    void decimalCommaLocale()
    {
        // With German rules the same table shows dotted dates and decimal commas, and the locale
        // goes back to UK English when the test ends.
        const LocaleScope german(QLocale(QLocale::German, QLocale::Germany));
        TableFixture fixture;
        fixture.server.expectLine(primaryLine)
            .send(reply({measurementRow("0.1;0,25;1.5"), measurementRow("2;3;4")}));
        MessageBoxRecorder boxes;
        auto form = fixture.open();
        const QStringList first = {QStringLiteral("#3: 450nm, Blue"),
                                   QStringLiteral("19.01.2010"),
                                   QStringLiteral("10:30:00"),
                                   QStringLiteral("0,000"),
                                   QStringLiteral("37,0"),
                                   QStringLiteral("05,2"),
                                   QStringLiteral("0,100"),
                                   QStringLiteral("0,250"),
                                   QStringLiteral("1,500")};
        QCOMPARE(rowTexts(table(form.get()), 0), first);

        // The comma-separated file keeps each decimal comma inside its cell.
        const QString path = m_dir->filePath(QStringLiteral("table.csv"));
        // The save hook returns the path at once, so no file dialog is shown.
        GridExport::setSaveDialogHook([&](QFileDialog &) { return path; });
        // Cancel answers the question whether to view the saved file, so nothing is opened.
        boxes.answerNext(IDCANCEL);
        component<QAction>(form.get(), "CSVFormat1")->trigger();
        // The file is read back as JSON rows: the header row, then the two data rows.
        const QJsonArray rows = ResultsReadBack::readBack("csv", path).array();
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows.at(0).toArray().at(4).toString(), QStringLiteral("Cover C\u00B0"));
        QStringList read;
        for (const auto &cell : rows.at(1).toArray())
            read << cell.toString();
        // The read-back row equals the shown texts cell for cell, so no decimal comma split a cell
        // in the file.
        QCOMPARE(read, first);
    }

    void constructorFailures_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("cutOff"); // the peer closes the connection after its answer
        QTest::addColumn<QStringList>("expected");
        // Most failures show the no-records box with flags 0x30; an unreadable reply shows the
        // loading box with flags 0.
        const QString noRecordsBox = box(QStringLiteral("Error"), noRecords, 0x30);
        const QString loadingBox = box(QStringLiteral("Error"), loadingFailed, 0);
        // A reply announcing no rows at all.
        QTest::newRow("no rows") << Wire::integer(0) << false << QStringList{noRecordsBox};
        // Only the first row is judged: a first row without values fails the load even with a good
        // second row.
        QTest::newRow("first row without values")
            << reply({measurementRow("(NULL)"), measurementRow("0.1;0.2;0.3")}) << false
            << QStringList{noRecordsBox};
        QTest::newRow("first row with empty values")
            << reply({measurementRow("")}) << false << QStringList{noRecordsBox};
        // A negative code from the server shows the network box with its own text first, then the
        // no-records box.
        QTest::newRow("server code")
            << Wire::integer(-203) << false
            << QStringList{box(QStringLiteral("Network Database"),
                               QStringLiteral("Server error incorrect parameters in DBAPI call"),
                               0x30),
                           noRecordsBox};
        QTest::newRow("letter as filter")
            << reply({measurementRow("0.1;0.2;0.3", "101;102;150", "A")}) << false
            << QStringList{loadingBox};
        QTest::newRow("time that is none")
            << reply({measurementRow("0.1", "101", "3", "half past ten")}) << false
            << QStringList{loadingBox};
        QTest::newRow("well that is no number")
            << reply({measurementRow("0.1;0.2", "101;1x2")}) << false << QStringList{loadingBox};
        // mid(0, 11) drops the last cell, the values, leaving a row one cell short.
        QTest::newRow("row of eleven cells") << reply({measurementRow("0.1;0.2;0.3").mid(0, 11)})
                                             << false << QStringList{loadingBox};
        // A reply that breaks off after its first cell while the peer closes the connection.
        QTest::newRow("connection closed in the reply")
            << Wire::integer(2) + Wire::integer(12) + Wire::string("71") << true
            << QStringList{loadingBox};
    }
    void constructorFailures()
    {
        QFETCH(QByteArray, answer);
        QFETCH(bool, cutOff);
        QFETCH(QStringList, expected);
        TableFixture fixture;
        // The answer is queued, and with cutOff a close after it, before the form is constructed
        // and reads them.
        fixture.server.expectLine(primaryLine).send(answer);
        if (cutOff)
            fixture.server.close();
        MessageBoxRecorder boxes;
        auto form = fixture.open();
        QVERIFY(form->LoadFailed);
        QCOMPARE(boxList(boxes), expected);
        // After a failed load Refresh stays disabled.
        QVERIFY(!component<QPushButton>(form.get(), "btnRefresh")->isEnabled());
    }

    void connectionResetDuringTheLoad()
    {
        TableFixture fixture;
        // The peer resets the connection after a single integer of the reply.
        fixture.server.expectLine(primaryLine).send(Wire::integer(1)).reset();
        MessageBoxRecorder boxes;
        auto form = fixture.open();
        QVERIFY(form->LoadFailed);
        // The connection's own report comes first, then the table's.
        QCOMPARE(boxes.count(), 2);
        QCOMPARE(boxes.calls().at(0).title, QStringLiteral("Socket Error"));
        QVERIFY(boxes.calls().at(0).text.startsWith(
            QStringLiteral("Exception while communicating (WSAECONNRESET): ")));
        QCOMPARE(boxList(boxes).at(1), box(QStringLiteral("Error"), noRecords, 0x30));
    }

    // After a good Refresh the well columns are rebuilt from the new reply; after a failed one the
    // old headers and rows stay.
    void refreshRules_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QStringList>("headers");     // the well columns' headers after it
        QTest::addColumn<QStringList>("firstColumn"); // the first well column, row by row
        const QStringList oldWells = {QStringLiteral("Well 1"), QStringLiteral("Well 2"),
                                      QStringLiteral("Well 50")};
        const QStringList oldRows = {QStringLiteral("0.100"), QStringLiteral("0.400")};
        const QStringList newWells = {QStringLiteral("Well 3"), QStringLiteral("Well 4")};
        const QList<QByteArray> newRow1 = measurementRow("1;2", "103;104");
        const QList<QByteArray> newRow2 = measurementRow("3;4", "103;104");
        const QList<QByteArray> newRow3 = measurementRow("5;6", "103;104");
        const QString failedBox = box(QStringLiteral("Error"), databaseFailed, 0x30);

        QTest::newRow("new rows and wells")
            << reply({newRow1, newRow2, newRow3}) << QStringList() << newWells
            << QStringList(
                   {QStringLiteral("1.000"), QStringLiteral("3.000"), QStringLiteral("5.000")});
        // A Refresh that meets a row without values keeps the three rows read before it and shows
        // the database box; the fifth row is never shown, unlike a construction load, where such a
        // first row fails it.
        QTest::newRow("fourth row without values")
            << reply({newRow1, newRow2, newRow3, measurementRow("(NULL)"), newRow1})
            << QStringList{failedBox} << newWells
            << QStringList(
                   {QStringLiteral("1.000"), QStringLiteral("3.000"), QStringLiteral("5.000")});
        // An empty reply to Refresh leaves the old table and shows the database box.
        QTest::newRow("no rows") << Wire::integer(0) << QStringList{failedBox} << oldWells
                                 << oldRows;
        QTest::newRow("server code")
            << Wire::integer(-201)
            << QStringList{box(QStringLiteral("Network Database"),
                               QStringLiteral("Server error database query"), 0x30),
                           failedBox}
            << oldWells << oldRows;
    }
    void refreshRules()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QStringList, expected);
        QFETCH(QStringList, headers);
        QFETCH(QStringList, firstColumn);
        TableFixture fixture;
        // The construction's load is queued first and the Refresh's reply after it, since the
        // script is played in order.
        fixture.scriptLoad();
        fixture.server.expectLine(primaryLine).send(answer);
        auto form = fixture.open();
        // The recorder is made after the form opens, so only boxes from the Refresh are counted.
        MessageBoxRecorder boxes;
        component<QPushButton>(form.get(), "btnRefresh")->click();
        VERIFY_SCRIPT_PLAYED(fixture.server);
        QCOMPARE(boxList(boxes), expected);
        const GridModel *model = table(form.get());
        QCOMPARE(model->headers().mid(6), headers);
        QStringList column;
        for (int row = 0; row < model->rowCount(); ++row)
            column << model->text(row, 6);
        QCOMPARE(column, firstColumn);
    }

    // A Refresh that breaks off with an error leaves the table it found, whole, and says that
    // it failed; the error itself goes to the log. Where the reply was still read to its
    // end, the next Refresh works.
    void refreshThatBreaksOff_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("ending");    // "close" or "reset" after the answer, or nothing
        QTest::addColumn<QStringList>("boxes"); // their titles
        QTest::addColumn<QByteArray>("logged"); // what the log learns, if anything
        const QList<QByteArray> good = measurementRow("1;2", "103;104");
        const QByteArray threeRows = reply({good, good, good});
        const QStringList error = {QStringLiteral("Error")};
        QTest::newRow("first row's filter unreadable")
            << reply({measurementRow("1;2", "103;104", "A"), good}) << QString() << error
            << QByteArray("'A' is not a valid integer value");
        QTest::newRow("first row's time unreadable")
            << reply({measurementRow("1;2", "103;104", "3", "half past ten"), good}) << QString()
            << error << QByteArray("half past ten");
        QTest::newRow("a later row's filter unreadable")
            << reply({good, good, measurementRow("1;2", "103;104", "B"), good}) << QString()
            << error << QByteArray("'B' is not a valid integer value");
        // The length of a two-row reply plus nine bytes, which ends the answer inside its third
        // row.
        const QByteArray cut = threeRows.left(reply({good, good}).size() + 9);
        QTest::newRow("connection closed in the third row")
            << cut << QStringLiteral("close") << error
            << QByteArray("Connection Closed Gracefully.");
        QTest::newRow("connection reset in the third row")
            << cut << QStringLiteral("reset")
            << QStringList{QStringLiteral("Socket Error"), QStringLiteral("Error")} << QByteArray();
    }
    void refreshThatBreaksOff()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QString, ending);
        QFETCH(QStringList, boxes);
        QFETCH(QByteArray, logged);
        TableFixture fixture;
        fixture.scriptLoad();
        fixture.server.expectLine(primaryLine).send(answer);
        // After a close or reset nothing more can be read; otherwise a reply for a second Refresh
        // is queued.
        if (ending == u"close")
            fixture.server.close();
        else if (ending == u"reset")
            fixture.server.reset();
        else
            fixture.server.expectLine(primaryLine).send(reply({measurementRow("7;8", "105;106")}));
        auto form = fixture.open();
        const GridModel *model = table(form.get());
        const QStringList headersBefore = model->headers();
        const QList<QStringList> rowsBefore = {rowTexts(model, 0), rowTexts(model, 1)};
        // The log goes to the temporary folder, set after the load so that only the Refresh's
        // error is written there.
        const QString log = m_dir->filePath(QStringLiteral("ZelException.txt"));
        ExceptionLog::instance()->setLogFile(log);
        MessageBoxRecorder recorder;
        // No box comes over part of a table.
        QList<QList<QStringList>> behindBoxes;
        // Each box takes a snapshot of headers and rows; they are compared after the click,
        // because a QCOMPARE inside this callback would only leave the callback.
        recorder.onEachBox([&](const MessageBoxCall &) {
            QList<QStringList> shown = {model->headers()};
            for (int row = 0; row < model->rowCount(); ++row)
                shown << rowTexts(model, row);
            behindBoxes << shown;
        });
        component<QPushButton>(form.get(), "btnRefresh")->click();
        for (const QList<QStringList> &behind : std::as_const(behindBoxes))
            QCOMPARE(behind, (QList<QStringList>{headersBefore} + rowsBefore));
        QStringList titles;
        for (const MessageBoxCall &call : recorder.calls())
            titles << call.title;
        QCOMPARE(titles, boxes);
        // Whatever comes before it, the last box is always the database box.
        QCOMPARE(boxList(recorder).last(), box(QStringLiteral("Error"), databaseFailed, 0x30));
        if (!logged.isEmpty())
            QVERIFY2(readFile(log).contains(logged), readFile(log).constData());
        QCOMPARE(model->headers(), headersBefore);
        QCOMPARE(model->rowCount(), 2);
        QCOMPARE((QList<QStringList>{rowTexts(model, 0), rowTexts(model, 1)}), rowsBefore);
        // A second Refresh is only tried where the reply was read to its end and the connection
        // still stands.
        if (!ending.isEmpty())
            return;

        component<QPushButton>(form.get(), "btnRefresh")->click();
        VERIFY_SCRIPT_PLAYED(fixture.server);
        // The count is still one, the box of the first Refresh, so the second Refresh showed none.
        QCOMPARE(recorder.count(), 1);
        QCOMPARE(model->headers().mid(6),
                 QStringList({QStringLiteral("Well 5"), QStringLiteral("Well 6")}));
        QCOMPARE(model->rowCount(), 1);
        QCOMPARE(rowTexts(model, 0).mid(6),
                 QStringList({QStringLiteral("7.000"), QStringLiteral("8.000")}));
    }

    // A Refresh of a shown table whose reply comes slowly: the rows that have come show under
    // the new header while the rest are awaited, and the rows shown before are gone.
    void refreshShowsTheRowsThatHaveCome()
    {
        QList<QList<QByteArray>> rows;
        // Six rows for the wells 103 and 104 whose first values are 0 to 5, so the first well
        // column reads 0.000 to 5.000.
        for (int row = 0; row < 6; ++row)
            rows << measurementRow(QByteArray::number(row) + ";1", "103;104");
        const QByteArray answer = reply(rows);
        // The reply stops a few bytes into its fourth row.
        const qsizetype cut = reply(rows.mid(0, 3)).size() + 5;
        TableFixture fixture;
        fixture.scriptLoad();
        // hold stops the script after the first part until release sends the rest.
        fixture.server.expectLine(primaryLine).send(answer.left(cut)).hold().send(answer.mid(cut));
        auto form = fixture.open();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        const GridModel *model = table(form.get());
        QWidget *tableRows = component<Grid>(form.get(), "ResultGrid1")->view()->viewport();
        // Counts the paint events of the grid's viewport.
        const EventCounter paints(tableRows, QEvent::Paint);

        // Once the first rows are in, the table is painted with them while the rest are
        // awaited (a time-out lets the reply go on should it never be).
        int paintsWhenRowsCame = -1;
        // The paint count is noted when rows arrive, so that a higher count shows they were
        // painted.
        QObject::connect(model, &QAbstractItemModel::rowsInserted, tableRows,
                         [&] { paintsWhenRowsCame = paints.count(); });
        QStringList seen;
        QDeadlineTimer deadline(5000);
        QTimer meanwhile;
        meanwhile.setInterval(1);
        // Every millisecond this checks that the server is holding and three rows are in, then
        // waits for a paint after their arrival or for the deadline, then notes the headers and
        // first well column and releases the rest of the reply.
        QObject::connect(&meanwhile, &QTimer::timeout, [&] {
            if (!fixture.server.holding() || model->rowCount() < 3)
                return;
            if (paints.count() == paintsWhenRowsCame && !deadline.hasExpired())
                return;
            meanwhile.stop();
            seen = model->headers().mid(6);
            for (int row = 0; row < model->rowCount(); ++row)
                seen << model->text(row, 6);
            fixture.server.release();
        });
        meanwhile.start();
        component<QPushButton>(form.get(), "btnRefresh")->click();
        VERIFY_SCRIPT_PLAYED(fixture.server);
        // Three new rows under the new headers and none of the old rows 0.100 and 0.400.
        QCOMPARE(seen, QStringList({QStringLiteral("Well 3"), QStringLiteral("Well 4"),
                                    QStringLiteral("0.000"), QStringLiteral("1.000"),
                                    QStringLiteral("2.000")}));
        // A deadline not yet expired means the release followed a paint rather than the time-out.
        QVERIFY2(!deadline.hasExpired(), "the rows that came were not painted");
        QCOMPARE(model->rowCount(), 6);
        QCOMPARE(model->text(5, 6), QStringLiteral("5.000"));
    }

    // Copy, each export and Print pressed while a Refresh still reads its reply: nothing is
    // written, copied or shown meanwhile; once the reply is whole the command runs on every
    // row the server sent, and after a Refresh that broke off it does not run at all.
    void commandsWaitForTheRefresh_data()
    {
        // One data row per grid command of the form, named with the "Result" prefix by HalfLoad.
        HalfLoad::addRows(HalfLoad::gridCommands(QStringLiteral("Result"), 1));
    }
    void commandsWaitForTheRefresh()
    {
        QFETCH(HalfLoad::Command, command);
        QFETCH(bool, whole);
        constexpr int Rows = 12;
        QList<QList<QByteArray>> rows;
        for (int k = 1; k <= Rows; ++k)
            rows << measurementRow(QByteArray::number(k) + ".25", "101");
        const QByteArray answer = reply(rows);
        // The reply stops a few bytes into its seventh row.
        const qsizetype cut = reply(rows.mid(0, 6)).size() + 5;
        TableFixture fixture;
        fixture.scriptLoad();
        // With whole the rest of the reply follows the hold; otherwise the connection is closed at
        // that point.
        fixture.server.expectLine(primaryLine).send(answer.left(cut)).hold();
        if (whole)
            fixture.server.send(answer.mid(cut));
        else
            fixture.server.close();
        auto form = fixture.open();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        // The broken Refresh logs its error, so the log is kept in the temporary folder.
        ExceptionLog::instance()->setLogFile(m_dir->filePath(QStringLiteral("ZelException.txt")));
        // Commands without a file suffix, such as Print, write a PDF.
        const QString path =
            m_dir->filePath(QStringLiteral("table.") +
                            (command.suffix.isEmpty() ? QStringLiteral("pdf") : command.suffix));
        const GridModel *model = table(form.get());
        HalfLoad::Trial trial(fixture.server, form.get(), command, path,
                              component<GridPreviewDialog>(form.get(), "ResultGridPreviewDialog1"),
                              whole, [&] { return model->rowCount() >= 6; });
        component<QPushButton>(form.get(), "btnRefresh")->click();
        VERIFY_SCRIPT_PLAYED(fixture.server);
        QVERIFY2(trial.waited(), qPrintable(trial.meanwhile()));
        if (whole) {
            // Waits until the scripted dialogs are done and the output differs from its untouched
            // state.
            QTRY_VERIFY(trial.dialogs.done() && trial.left() != trial.untouched());
            VERIFY_DIALOGS(trial.dialogs);
            // The output has to hold every one of the twelve rows, not only the six shown before
            // the wait.
            QCOMPARE(HalfLoad::markedRows(trial.left()), HalfLoad::wholeReply(Rows));
        } else {
            // The table is as it was; the pressed command is dropped with the broken Refresh.
            QCOMPARE(trial.boxTexts(), databaseFailed);
            // Two passes of the event loop give any command posted meanwhile a chance to run, so
            // its absence below means something.
            QCoreApplication::processEvents();
            QCoreApplication::processEvents();
            QCOMPARE(trial.dialogs.shown(), 0);
            QCOMPARE(trial.left(), trial.untouched());
            // The two rows of the construction's load remain.
            QCOMPARE(model->rowCount(), 2);
        }
    }

    void exportItemsNeedWellColumns_data()
    {
        QTest::addColumn<QByteArray>("wells");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("wells") << QByteArray("101;102;150") << true;
        // An empty well list gives a table with no well columns.
        QTest::newRow("no wells") << QByteArray("") << false;
    }
    void exportItemsNeedWellColumns()
    {
        QFETCH(QByteArray, wells);
        QFETCH(bool, enabled);
        TableFixture fixture;
        fixture.server.expectLine(primaryLine).send(reply({measurementRow("0.1", wells)}));
        auto form = fixture.open();
        QVERIFY(!form->LoadFailed);
        auto menu = component<QMenu>(form.get(), "ResultExportPopup1");
        // The items are checked while the menu is shown, with all six enabled or all disabled.
        menu->popup(QPoint(0, 0));
        for (QAction *item : menu->actions())
            QCOMPARE(item->isEnabled(), enabled);
        menu->close();
    }

    void exportItems_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QByteArray>("begins"); // the first bytes of the written file
        QTest::newRow("Excel") << "ExcelFormat1"
                               << "XLS files (*.xls)"
                               << "xls" << QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1");
        QTest::newRow("CSV") << "CSVFormat1"
                             << "CSV files (*.csv)"
                             << "csv"
                             << QByteArray("\xEF\xBB\xBF"
                                           "Filter Type,Date created");
        QTest::newRow("ASCII") << "ASCIIFormat1"
                               << "TXT files (*.txt)"
                               << "txt" << QByteArray("Filter Type");
        QTest::newRow("RTF") << "RTFFormat1"
                             << "RTF files (*.rtf)"
                             << "rtf" << QByteArray("{\\rtf1");
        QTest::newRow("HTML") << "HTMLFormat1"
                              << "HTML files (*.html)"
                              << "html" << QByteArray("<");
        QTest::newRow("XML") << "XMLFormat1"
                             << "XML files (*.xml)"
                             << "xml" << QByteArray("<?xml");
    }
    void exportItems()
    {
        QFETCH(QString, item);
        QFETCH(QString, filter);
        QFETCH(QString, suffix);
        QFETCH(QByteArray, begins);
        TableFixture fixture;
        auto form = fixture.openLoaded();
        const QString base = m_dir->filePath(QStringLiteral("table"));
        QString shownFilter;
        QString shownSuffix;
        QString shownTitle;
        GridExport::setSaveDialogHook([&](QFileDialog &dialog) {
            shownFilter = dialog.nameFilters().join(u';');
            shownSuffix = dialog.defaultSuffix();
            shownTitle = dialog.windowTitle();
            // The hook returns a name without suffix; the written file gets the dialog's default
            // suffix added.
            return base;
        });
        MessageBoxRecorder boxes;
        component<QAction>(form.get(), item.toLatin1().constData())->trigger();
        QCOMPARE(shownFilter, filter);
        QCOMPARE(shownSuffix, suffix);
        // The dialog's title ends with a space.
        QCOMPARE(shownTitle, QStringLiteral("Save "));
        const QString path = base + u'.' + suffix;
        const QByteArray written = readFile(path);
        QVERIFY2(written.startsWith(begins), written.left(40).constData());
        // The Well 50 header appears as plain text in every format except the XLS and XML files.
        QVERIFY(written.contains("Well 50") || suffix == QStringLiteral("xls") ||
                suffix == QStringLiteral("xml"));
        // Every file but XML is offered for viewing, and OK opens it.
        if (suffix == QStringLiteral("xml")) {
            QCOMPARE(boxes.count(), 0);
            QVERIFY(m_opened.isEmpty());
            // In XML each header is an element name, with its space written as _x0020_.
            QVERIFY(written.contains("<Well_x0020_50>0.300</Well_x0020_50>"));
        } else {
            // The view question comes with flags 0x21, and OK, the recorder's answer here, passes
            // the path to the shell-open hook.
            QCOMPARE(
                boxList(boxes),
                QStringList{box(QStringLiteral("View"),
                                QStringLiteral("Would you like to view the saved file?"), 0x21)});
            QCOMPARE(m_opened, QStringList{path});
        }
    }

    void spreadsheetSheetIsTheExperiment()
    {
        TableFixture fixture;
        auto form = fixture.openLoaded();
        const QString path = m_dir->filePath(QStringLiteral("table.xls"));
        GridExport::setSaveDialogHook([&](QFileDialog &) { return path; });
        MessageBoxRecorder boxes;
        // Cancel answers the view question, so nothing is opened.
        boxes.answerNext(IDCANCEL);
        component<QAction>(form.get(), "ExcelFormat1")->trigger();
        QVERIFY(m_opened.isEmpty());
        const QJsonObject book = ResultsReadBack::readBack("xls", path).object();
        // The only sheet is named after the experiment, the first argument of forChannel.
        QCOMPARE(book.value(QLatin1String("sheets")).toArray(), QJsonArray({QStringLiteral("17")}));
        const QJsonArray rows = book.value(QLatin1String("cells")).toArray();
        QCOMPARE(rows.size(), 3);
        // Numbers stay numbers: xlrd's type 2 with the value as shown.
        const QJsonArray well = rows.at(2).toArray().at(8).toArray();
        QCOMPARE(well.at(0).toInt(), 2);
        QCOMPARE(well.at(1).toDouble(), 0.6);
        QCOMPARE(rows.at(0).toArray().at(8).toArray().at(1).toString(), QStringLiteral("Well 50"));
    }

    void printWithPageAndHtmlSetup()
    {
        TableFixture fixture;
        auto form = fixture.openLoaded();
        // The printout is dated by the clock the program reads, set here to a known day.
        setClockHook([] { return QDateTime(QDate(2026, 12, 11), QTime(23, 59, 59)); });
        const auto realClock = qScopeGuard([] { setClockHook({}); });
        DialogScript dialogs;
        QString setupCaption;
        QString previewCaption;
        // The three windows are handled in order: Page Setup gets a title text, HTML Setup a page
        // title, and the preview prints and closes.
        dialogs
            .expectAny([&](QWidget *window) {
                setupCaption = window->windowTitle();
                component<QPlainTextEdit>(window, "TitleText")
                    ->setPlainText(QStringLiteral("Plate seventeen"));
                QMetaObject::invokeMethod(window, "accept");
            })
            .expectAny([](QWidget *window) {
                component<QLineEdit>(window, "PageTitle")->setText(QStringLiteral("Seventeen"));
                QMetaObject::invokeMethod(window, "accept");
            })
            .expectAny([&](QWidget *window) {
                previewCaption = window->windowTitle();
                component<QPushButton>(window, "btnPrint")->click();
                component<QPushButton>(window, "btnClose")->click();
            });
        component<QAction>(form.get(), "PageSetup1")->trigger();
        component<QAction>(form.get(), "HTMLSetup1")->trigger();
        const QString pdf = m_dir->filePath(QStringLiteral("table.pdf"));
        // The preview dialog's printer is sent to a PDF file, so pressing Print in the preview
        // writes it.
        QPrinter *printer =
            component<GridPreviewDialog>(form.get(), "ResultGridPreviewDialog1")->printer();
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(pdf);
        component<QPushButton>(form.get(), "btnPrintResult")->click();
        VERIFY_DIALOGS(dialogs);
        QCOMPARE(setupCaption, QStringLiteral("Page Setup"));
        QCOMPARE(previewCaption, QStringLiteral("Preview"));
        // The HTML page title typed into the setup is kept in the grid's settings.
        QCOMPARE(component<Grid>(form.get(), "ResultGrid1")->htmlSettings().title,
                 QStringLiteral("Seventeen"));
        const QString printed = ResultsReadBack::pdfText(pdf);
        for (const QString &text : {QStringLiteral("Plate seventeen"), QStringLiteral("Well 50"),
                                    QStringLiteral("#3: 450nm, Blue"), QStringLiteral("0.600"),
                                    QStringLiteral("11/12/2026"), QStringLiteral("1/1")})
            QVERIFY2(printed.contains(text), qPrintable(text + QStringLiteral(" in ") + printed));
    }

    void searchAndCopy()
    {
        TableFixture fixture;
        auto form = fixture.openLoaded();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        auto grid = component<Grid>(form.get(), "ResultGrid1");
        // The search footer is hidden until Search is pressed.
        QVERIFY(grid->searchFooter()->isHidden());
        component<QPushButton>(form.get(), "btnSearchResult")->click();
        QVERIFY(grid->searchFooter()->isVisible());
        QTest::keyClicks(grid->searchFooter()->searchEdit(), QStringLiteral("0.5"));
        // Typing 0.5 moves the current cell to row 1, column 7: Well 2 of the second row.
        QCOMPARE(grid->view()->currentIndex(), grid->model()->index(1, 7));

        component<QPushButton>(form.get(), "btnCopyResult")->click();
        const QMimeData *copied = QApplication::clipboard()->mimeData();
        QVERIFY(copied && copied->hasHtml());
        const QStringList lines = copied->text().split(QStringLiteral("\r\n"));
        QCOMPARE(lines.at(0),
                 QStringLiteral("Filter Type\tDate created\tTime created\tBlank\tCover "
                                "C\u00B0\tCassette C\u00B0\tWell 1\tWell 2\tWell 50"));
        QCOMPARE(lines.at(2), QStringLiteral("#3: 450nm, Blue\t19/01/2010\t10:30:00\t0.000\t37.0\t"
                                             "05.2\t0.400\t0.500\t0.600"));
    }

    void helpAndClose()
    {
        TableFixture fixture;
        auto form = fixture.openLoaded();
        HelpWindow *help = nullptr;
        DialogScript dialogs;
        // The script runs while exec shows the form: it presses Help, finds the help window among
        // the top-level windows, then presses Esc.
        dialogs.expect<TResultForm>([&](TResultForm *shown) {
            component<QPushButton>(shown, "btnHelp")->click();
            for (QWidget *w : QApplication::topLevelWidgets()) {
                if (auto *window = qobject_cast<HelpWindow *>(w))
                    help = window;
            }
            // Esc is Close.
            QTest::keyClick(shown, Qt::Key_Escape);
        });
        // Esc closes the table as Close does, and exec reports it as accepted.
        QCOMPARE(form->exec(), int(QDialog::Accepted));
        VERIFY_DIALOGS(dialogs);
        // The help window stays open after the table closes and is not kept on top; closeAll
        // closes it for later tests.
        QVERIFY(help && help->isVisible());
        QVERIFY2(help->browser()->source().path().endsWith(QStringLiteral("results.html")),
                 qPrintable(help->browser()->source().toString()));
        QVERIFY(!help->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        Help::closeAll();
    }

    // The control window's two Results items: the gate, then the table of the experiment.
    void resultItemsOpenTheTable_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<bool>("secure");
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<QString>("caption");
        QTest::newRow("primary") << "ResultFilter1" << false << primaryLine + "\r\n"
                                 << "Results Primary Filter: 17   Device # 3";
        QTest::newRow("secondary, secure")
            << "ResultFilter2" << true << secondarySecureLine + "\r\n" + Wire::string(phrase)
            << "Results Secondary Filter: 17   Device # 3";
    }
    void resultItemsOpenTheTable()
    {
        QFETCH(QString, item);
        QFETCH(bool, secure);
        QFETCH(QByteArray, request);
        QFETCH(QString, caption);
        TableFixture fixture;
        const auto setup = DeviceScript::setupRow("17", "running", "x", "1", secure ? "1" : "0");
        // The control window reads its device's setup row twice; the last field says whether the
        // experiment is secure.
        for (int i = 0; i < 2; ++i)
            fixture.server.expectLine(DeviceScript::deviceRow("xpsetup_tbl", 3))
                .send(DeviceScript::rows({setup}));
        if (secure)
            fixture.server.expectLine("PASS ID=17").expectString(phrase).send(Wire::integer(0));
        fixture.server.expect(request).send(reply({measurementRow("0.1;0.2;0.3")}));
        MessageBoxRecorder boxes;
        fixture.connect();
        TControlForm *control = fixture.controlForm(3);

        DialogScript dialogs;
        if (secure) {
            // The secure dialog comes before the table and gets the pass phrase typed in.
            dialogs.expect<TSecureForm>(
                [](TSecureForm *d) { typePassPhrase(d, QString::fromLatin1(phrase)); });
        }
        QString shownCaption;
        int shownRows = 0;
        dialogs.expect<TResultForm>([&](TResultForm *shown) {
            shownCaption = shown->windowTitle();
            shownRows = table(shown)->rowCount();
            component<QPushButton>(shown, "btnOk")->click();
        });
        // aboutToShow is emitted as if the Results menu opened, before its item is triggered.
        Q_EMIT component<QMenu>(control, "ResultPop1")->aboutToShow();
        component<QAction>(control, item.toLatin1().constData())->trigger();
        VERIFY_DIALOGS(dialogs);
        VERIFY_SCRIPT_PLAYED(fixture.server);
        QCOMPARE(boxes.count(), 0);
        QCOMPARE(shownCaption, caption);
        QCOMPARE(shownRows, 1);
        // The table went with its command.
        QCOMPARE(ResultForm, nullptr);
        QVERIFY(control->findChildren<TResultForm *>().isEmpty());
    }

    void aTableThatFailedToLoadIsNeverShown()
    {
        TableFixture fixture;
        for (int i = 0; i < 2; ++i)
            fixture.server.expectLine(DeviceScript::deviceRow("xpsetup_tbl", 3))
                .send(DeviceScript::rows({DeviceScript::setupRow("17", "running")}));
        fixture.server.expectLine(primaryLine).send(Wire::integer(0));
        MessageBoxRecorder boxes;
        fixture.connect();
        TControlForm *control = fixture.controlForm(3);
        // Any window shown would count as unexpected, so none may appear.
        DialogScript dialogs; // meets any window as unexpected
        component<QAction>(control, "ResultFilter1")->trigger();
        VERIFY_SCRIPT_PLAYED(fixture.server);
        QCOMPARE(dialogs.shown(), 0);
        // The no-records box is the only one shown, and no table remains.
        QCOMPARE(boxList(boxes), QStringList{box(QStringLiteral("Error"), noRecords, 0x30)});
        QCOMPARE(ResultForm, nullptr);
    }

private:
    // A fresh temporary folder for each test's files, made in init.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Paths passed to the shell-open hook during the current test.
    QStringList m_opened;
};

OBSERVER_TEST_MAIN(TestResults)
#include "tst_results.moc"
