#include "app/zel.h"
#include "net/securebf.h"
#include "observer/graphdata.h"
#include "observer/graphseries.h"
#include "observer/graphview.h"
#include "observer/labsummary.h"
#include "platform/DesktopAlert.h"
#include "platform/ExceptionLog.h"
#include "platform/connection/TcpClient.h"
#include "tests/observer/ObserverFixture.h"
#include "tests/support/DialogScript.h"
#include "tests/support/MessageBoxRecorder.h"
#include "tests/support/NetserverProcess.h"
#include "common/ExperimentRecord.h"
#include "common/ParseDecimal.h"
#include "common/SplitDelimited.h"
#include "platform/grid/Grid.h"
#include "platform/grid/GridExport.h"
#include "platform/grid/GridModel.h"
#include "platform/chart/Chart.h"
#include "platform/chart/LineSeries.h"
#include "platform/widgets/AnchorPanel.h"
#include "tests/results/ResultsTestSupport.h"
#include "tests/support/ColumnDrag.h"
#include "tests/support/PassPhraseDialog.h"
#include "tests/workshop/WorkshopFixture.h"
#include "workshop/openworkshop.h"
#include "workshop/workshop.h"

#include <QAbstractButton>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

#include <functional>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>

#include <sqlite3.h>

namespace {

// The server's database, read beside the running server. Each session of the server opens
// the database on its first request and closes it when the client goes; the first and the last
// connection create and remove the write-ahead log, and a reader that comes at that moment is
// told "database is locked". So a read here waits for the lock as the server's own connections
// do, and a read that fails says why instead of answering nothing.
class StoredDatabase
{
public:
    explicit StoredDatabase(const QString &path)
    {
        if (sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READONLY, nullptr) !=
            SQLITE_OK) {
            fail(QStringLiteral("open ") + path);
            return;
        }
        sqlite3_busy_timeout(m_db, 10000);
    }
    ~StoredDatabase() { sqlite3_close(m_db); }
    StoredDatabase(const StoredDatabase &) = delete;
    StoredDatabase &operator=(const StoredDatabase &) = delete;

    // Runs sql with the texts bound to ?1, ?2 ..., each row to onRow; false once a step failed,
    // and then error() says which and why.
    bool query(const char *sql,
               const QList<QByteArray> &texts,
               const std::function<void(sqlite3_stmt *)> &onRow)
    {
        if (!m_error.isEmpty())
            return false;
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v2(m_db, sql, -1, &statement, nullptr) != SQLITE_OK)
            return fail(QString::fromLatin1(sql));
        for (int i = 0; i < texts.size(); ++i)
            sqlite3_bind_text(statement, i + 1, texts.at(i).constData(), -1, SQLITE_STATIC);
        int step = SQLITE_ROW;
        while ((step = sqlite3_step(statement)) == SQLITE_ROW)
            onRow(statement);
        sqlite3_finalize(statement);
        return step == SQLITE_DONE || fail(QString::fromLatin1(sql));
    }

    // What failed, with SQLite's reason; empty while nothing has.
    const QString &error() const { return m_error; }

    // A text cell; the server keeps its texts in the wire's single-byte form.
    static QString text(sqlite3_stmt *row, int column)
    {
        return QString::fromLatin1(
            reinterpret_cast<const char *>(sqlite3_column_text(row, column)));
    }

private:
    bool fail(const QString &what)
    {
        m_error = what + QStringLiteral(": ") + QString::fromUtf8(sqlite3_errmsg(m_db));
        return false;
    }

    sqlite3 *m_db = nullptr;
    QString m_error;
};

// What the server's database holds for each experiment the picker should list, as the picker
// shows it: "ID: device, status, secure" in the order of the IDs; and each one's summary.
struct Stored
{
    QStringList rows;
    QMap<QString, QString> summaries;
    QString error;
};

Stored storedExperiments(const QString &databasePath)
{
    Stored stored;
    StoredDatabase db(databasePath);
    db.query("SELECT experimentid, deviceid, state, secure, summary FROM experiment_tbl "
             "WHERE state IN ('finished', 'stopped')",
             {}, [&](sqlite3_stmt *row) {
                 const auto text = [row](int column) { return StoredDatabase::text(row, column); };
                 stored.rows << QStringLiteral("%1: %2, %3, %4")
                                    .arg(text(0), text(1), text(2),
                                         text(3) == u"1" ? QStringLiteral("Yes")
                                                         : QStringLiteral("No"));
                 stored.summaries.insert(text(0), text(4));
             });
    stored.rows.sort();
    stored.error = db.error();
    return stored;
}

// The picker's rows as "ID: device, status, secure", in the order of the IDs.
QStringList listedExperiments(const TOpenWorkshopForm *picker)
{
    const auto *list = component<QTreeWidget>(picker, "OpenEditView1");
    QStringList rows;
    for (int r = 0; r < list->topLevelItemCount(); ++r) {
        const QTreeWidgetItem *item = list->topLevelItem(r);
        rows << QStringLiteral("%1: %2, %3, %4")
                    .arg(item->text(TOpenWorkshopForm::ExperimentIdColumn),
                         item->text(TOpenWorkshopForm::DeviceColumn),
                         item->text(TOpenWorkshopForm::StatusColumn),
                         item->text(TOpenWorkshopForm::SecureColumn));
    }
    rows.sort();
    return rows;
}

void select(TOpenWorkshopForm *picker, const char *id)
{
    const auto found = component<QTreeWidget>(picker, "OpenEditView1")
                           ->findItems(QString::fromLatin1(id), Qt::MatchExactly,
                                       TOpenWorkshopForm::ExperimentIdColumn);
    QCOMPARE(found.size(), 1);
    component<QTreeWidget>(picker, "OpenEditView1")->setCurrentItem(found.first());
}

void typePhrase(TSecureForm *dialog, const QByteArray &phrase)
{
    typePassPhrase(dialog, QString::fromLatin1(phrase));
}

// One experiment as the server's database holds it: its name, the titles of its wells, and the
// absorbance lists of one channel's measurements in the order the server sends them.
struct StoredExperiment
{
    QString name;
    QStringList wellTitles;
    QList<QStringList> values;
    QString error;
};

StoredExperiment
storedExperiment(const QString &databasePath, const char *experimentId, const char *channel)
{
    StoredExperiment stored;
    StoredDatabase db(databasePath);
    db.query(
        "SELECT name, selectedwells, graphsettings FROM experiment_tbl WHERE experimentid = ?1",
        {experimentId}, [&](sqlite3_stmt *row) {
            stored.name = StoredDatabase::text(row, 0);
            QStringList wells;
            SplitDelimited(StoredDatabase::text(row, 1), u';', wells);
            stored.wellTitles =
                WellTitles(wells,
                           SetupList(StoredDatabase::text(row, 2)).text(GraphItem::CustomLegend))
                    .value_or(QStringList());
        });
    db.query("SELECT absorbance FROM xpmeasure_tbl WHERE experimentid = ?1 AND channel = ?2 "
             "ORDER BY measureid",
             {experimentId, channel}, [&](sqlite3_stmt *row) {
                 QStringList items;
                 SplitDelimited(StoredDatabase::text(row, 0), u';', items);
                 stored.values << items;
             });
    stored.error = db.error();
    return stored;
}

} // namespace

// From the Workshop command through the picker, against the real stand-in server's demo.
class TestWorkshopDemo : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
        DesktopAlert::setTimeScale(0.01);
        QVERIFY2(m_server.start(), m_server.errorOutput().constData());
    }

    void cleanupTestCase() { m_server.stop(); }

    void pickASecureExperimentAfterReadingASummary()
    {
        MessageBoxRecorder boxes;
        TZelForm zel;
        QVERIFY(m_server.connectAndLogOn(zel.connection()));
        const Stored stored = storedExperiments(m_server.databasePath());
        QVERIFY2(stored.error.isEmpty(), qPrintable(stored.error));
        const QString secureRow = QStringLiteral("VX-2026-0103: 8, finished, Yes");
        QVERIFY2(stored.rows.contains(secureRow), qPrintable(stored.rows.join(u'\n')));

        QString shownSummary;
        DialogScript dialogs;
        dialogs
            .expect<TOpenWorkshopForm>([&](TOpenWorkshopForm *picker) {
                // Every finished or stopped experiment, with its device, final state and flag.
                QCOMPARE(listedExperiments(picker), stored.rows);
                QHeaderView *header = component<QTreeWidget>(picker, "OpenEditView1")->header();
                QTest::mouseClick(
                    header->viewport(), Qt::LeftButton, {},
                    QPoint(header->sectionViewportPosition(TOpenWorkshopForm::NameColumn) + 10,
                           header->height() / 2));
                QStringList devices;
                for (int r = 0;
                     r < component<QTreeWidget>(picker, "OpenEditView1")->topLevelItemCount(); ++r)
                    devices << component<QTreeWidget>(picker, "OpenEditView1")
                                   ->topLevelItem(r)
                                   ->text(0);
                QStringList sorted = devices;
                std::sort(sorted.begin(), sorted.end());
                QCOMPARE(devices, sorted);

                select(picker, "VX-2026-0110");
                component<QPushButton>(picker, "btnSummary")->click();
                select(picker, "VX-2026-0103");
                component<QPushButton>(picker, "btnOk")->click();
            })
            .expect<TSummaryForm>([&](TSummaryForm *viewer) {
                shownSummary = viewer->summaryText();
                viewer->close();
            })
            .expect<TSecureForm>([](TSecureForm *dialog) {
                typePhrase(dialog, "not the pass phrase of this demo, at all");
            })
            .expect<TSecureForm>(
                [](TSecureForm *dialog) { typePhrase(dialog, NetserverProcess::passPhrase()); })
            .expect<TWorkshopForm>([](TWorkshopForm *workshop) {
                component<QPushButton>(workshop, "btnCancel")->click();
            });
        zel.findChild<QAbstractButton *>(QStringLiteral("WorkshopPanelButton1"))->click();
        VERIFY_DIALOGS(dialogs);
        QCOMPARE(shownSummary, stored.summaries.value(QStringLiteral("VX-2026-0110")));
        QVERIFY(!shownSummary.isEmpty());
        QCOMPARE(zel.findChild<QLabel *>(QStringLiteral("StatusLabel1"))->text(),
                 QStringLiteral("Experiment ID: VX-2026-0103"));
        QCOMPARE(WorkshopLook::boxes(boxes), QStringList());
    }

    // From the Workshop command through the picker and the pass phrase to the workshop of a
    // secure experiment with two filters: its secondary Data Sheet, two wells dragged onto the
    // Work Sheet, drawn, and the Work Sheet exported and read back by readers not our own.
    void exportAWorkSheetOfASecureExperiment()
    {
        MessageBoxRecorder boxes;
        TZelForm zel;
        QVERIFY(m_server.connectAndLogOn(zel.connection()));
        const StoredExperiment stored =
            storedExperiment(m_server.databasePath(), "VX-2026-0103", "Secondary");
        QVERIFY2(stored.error.isEmpty(), qPrintable(stored.error));
        QCOMPARE(stored.wellTitles.size(), 30);
        QVERIFY2(stored.values.size() > 100, qPrintable(QString::number(stored.values.size())));
        QTemporaryDir folder;
        QString path;
        GridExport::setSaveDialogHook([&path](QFileDialog &) { return path; });

        QStringList dataSheet;
        int rows = 0;
        QStringList workSheet;
        QStringList legend;
        QStringList shownCells; // the Work Sheet's first row as shown
        int sheetColumns = 0;
        QString graphCaption;
        int graphSeries = 0;
        int graphPoints = 0;
        bool graphRefreshes = true;
        DialogScript dialogs;
        dialogs
            .expect<TOpenWorkshopForm>([](TOpenWorkshopForm *picker) {
                select(picker, "VX-2026-0103");
                component<QPushButton>(picker, "btnOk")->click();
            })
            .expect<TSecureForm>(
                [](TSecureForm *dialog) { typePhrase(dialog, NetserverProcess::passPhrase()); })
            .expect<TWorkshopForm>([&](TWorkshopForm *workshop) {
                WorkshopLook::clickAnchor(component<AnchorPanel>(workshop, "DataPanel1"),
                                          QStringLiteral("secondary"));
                dataSheet = WorkshopLook::dataSheet(workshop)->model()->headers();
                rows = WorkshopLook::dataSheet(workshop)->model()->rowCount();
                ColumnDrag drag;
                drag.dragColumn(WorkshopLook::dataSheet(workshop), 5,
                                WorkshopLook::workGrid(workshop), 1);
                drag.dragColumn(WorkshopLook::dataSheet(workshop), 2,
                                WorkshopLook::workGrid(workshop), 0, Qt::ControlModifier);
                component<QPushButton>(workshop, "btnDraw")->click();
                workSheet = WorkshopLook::workGrid(workshop)->model()->headers();
                for (const LineSeries *series :
                     component<Chart>(workshop, "Chart1")->legendEntries())
                    legend << series->title();
                shownCells = WorkshopLook::rowTexts(WorkshopLook::workGrid(workshop), 0);
                // The chart's data sheet lists the chart's series; the channel's graph
                // window opens with the pass phrase the workshop was given, and never
                // refreshes by itself.
                workshop->findChild<QAction *>(QStringLiteral("DataSheet1"))->trigger();
                WorkshopLook::clickAnchor(component<AnchorPanel>(workshop, "DataPanel1"),
                                          QStringLiteral("secondarygraph"));
                path = folder.filePath(QStringLiteral("work.xls"));
                workshop->findChild<QAction *>(QStringLiteral("ExcelFormat2"))->trigger();
                path = folder.filePath(QStringLiteral("work.csv"));
                workshop->findChild<QAction *>(QStringLiteral("CSVFormat2"))->trigger();
                component<QPushButton>(workshop, "btnCancel")->click();
            })
            .expect<TGraphDataForm>([&](TGraphDataForm *sheet) {
                sheetColumns =
                    sheet->findChild<QTableView *>(QStringLiteral("CG1"))->model()->columnCount();
                sheet->reject();
            })
            .expect<TGraphForm>([&](TGraphForm *graph) {
                graphCaption = graph->windowTitle();
                const auto *curves =
                    graph->findChild<GraphSeriesStore *>(QStringLiteral("SeriesList"));
                graphSeries = curves->count();
                graphPoints = curves->series(0)->count();
                graphRefreshes =
                    graph->findChild<QAction *>(QStringLiteral("RefreshNow1"))->isVisible();
                graph->findChild<QAction *>(QStringLiteral("Exit1"))->trigger();
            });
        // Neither file is opened for viewing.
        boxes.answerNext(IDCANCEL);
        boxes.answerNext(IDCANCEL);
        zel.findChild<QAbstractButton *>(QStringLiteral("WorkshopPanelButton1"))->click();
        VERIFY_DIALOGS(dialogs);
        GridExport::setSaveDialogHook({});
        QVERIFY2(boxes.count() == 2, qPrintable(WorkshopLook::boxes(boxes).join(u'\n')));

        QCOMPARE(dataSheet, QStringList{QStringLiteral("Time")} + stored.wellTitles);
        QCOMPARE(rows, stored.values.size());
        const QStringList expected = {QStringLiteral("Time"), stored.wellTitles.at(1),
                                      stored.wellTitles.at(4)};
        QCOMPARE(workSheet, expected);
        QCOMPARE(legend, expected.mid(1));
        // x and y of every series of the chart: the eight statistics functions (none
        // applied) and the two curves.
        QCOMPARE(sheetColumns, 2 * (8 + 2));
        QVERIFY2(graphCaption.startsWith(
                     QStringLiteral("Graphs Secondary Filter: VX-2026-0103   Device # ")),
                 qPrintable(graphCaption));
        QCOMPARE(graphSeries, stored.wellTitles.size());
        QCOMPARE(graphPoints, rows);
        QVERIFY(!graphRefreshes);

        const QJsonObject book =
            ResultsReadBack::readBack("xls", folder.filePath(QStringLiteral("work.xls"))).object();
        // A spreadsheet's sheet name holds 31 characters at most.
        QCOMPARE(book.value(QLatin1String("sheets")).toArray(), QJsonArray({stored.name.left(31)}));
        const QJsonArray cells = book.value(QLatin1String("cells")).toArray();
        QCOMPARE(cells.size(), rows + 1);
        const QJsonArray csv =
            ResultsReadBack::readBack("csv", folder.filePath(QStringLiteral("work.csv"))).array();
        QCOMPARE(csv.size(), rows + 1);
        for (int column = 0; column < 3; ++column) {
            QCOMPARE(cells.at(0).toArray().at(column).toArray().at(1).toString(),
                     expected.at(column));
            QCOMPARE(csv.at(0).toArray().at(column).toString(), expected.at(column));
        }
        // Every value is the server's, rounded to the three decimals shown.
        QStringList differing;
        for (int row = 0; row < rows; ++row) {
            const QJsonArray line = cells.at(row + 1).toArray();
            for (const auto &[column, well] : {std::pair{1, 1}, std::pair{2, 4}}) {
                const QString value = stored.values.at(row).value(well);
                const double shown = std::round(ParseDecimal(value) * 1000) / 1000;
                const double inBook = line.at(column).toArray().at(1).toDouble();
                const QString inCsv = csv.at(row + 1).toArray().at(column).toString();
                if (inBook != shown || inCsv != QString::number(shown, 'f', 3)) {
                    differing << QStringLiteral("row %1, column %2: stored %3, .xls %4, .csv %5")
                                     .arg(row + 1)
                                     .arg(column)
                                     .arg(value)
                                     .arg(inBook)
                                     .arg(inCsv);
                }
            }
        }
        QVERIFY2(differing.isEmpty(), qPrintable(differing.mid(0, 5).join(u'\n')));
        QCOMPARE(csv.at(1).toArray().at(0).toString(), shownCells.at(0));
    }

private:
    NetserverProcess m_server;
};

OBSERVER_TEST_MAIN(TestWorkshopDemo)
#include "tst_workshop_demo.moc"
