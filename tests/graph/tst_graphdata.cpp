#include "observer/graphdata.h"
#include "platform/system/ProgramFolder.h"
#include "common/RegionalFormat.h"
#include "controls/GraphChart.h"
#include "observer/graphview.h"
#include "platform/ExceptionLog.h"
#include "platform/chart/Chart.h"
#include "platform/chart/ChartGridModel.h"
#include "platform/chart/ChartNavigators.h"
#include "platform/chart/LineSeries.h"
#include "platform/grid/GridExport.h"
#include "tests/graph/GraphFixture.h"
#include "tests/results/ResultsTestSupport.h"
#include "tests/support/DialogScript.h"
#include "tests/support/HalfLoad.h"
#include "tests/support/TestFiles.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QJsonArray>
#include <QPushButton>
#include <QStandardPaths>
#include <QStyle>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <memory>

using namespace GraphScript;
using namespace GraphCheck;

namespace {

QStringList strings(const QJsonArray &array)
{
    QStringList list;
    for (const auto &value : array)
        list << value.toString();
    return list;
}

// A chart of two series of the graph window's look: "Well 3 - A" with three points, the
// middle one null, and "Well 5" with two.
struct TwoSeries
{
    TwoSeries()
    {
        chart.setSettings(graphChartSettings(chart.settings(), QStringLiteral("Real-Time Graph")));
        a.setTitle(QStringLiteral("Well 3 - A"));
        a.addPoint(at(0), 0.512);
        a.addNull(at(1));
        a.addPoint(at(2), 0.25);
        b.setTitle(QStringLiteral("Well 5"));
        b.addPoint(at(0), 1.5);
        b.addPoint(at(1), 0.125);
        chart.addSeries(&a);
        chart.addSeries(&b);
    }
    Chart chart;
    LineSeries a;
    LineSeries b;
};

// Plays the save dialog: checks how it opens, then saves to `path`.
struct SaveStep
{
    QString title;
    QString folder;
    QString file;
    QStringList filters;
    QString suffix;

    void play(QFileDialog *dialog, const QString &path)
    {
        title = dialog->windowTitle();
        folder = dialog->directory().absolutePath();
        file = QFileInfo(dialog->selectedFiles().value(0)).fileName();
        filters = dialog->nameFilters();
        suffix = dialog->defaultSuffix();
        if (path.isEmpty()) {
            dialog->reject();
            return;
        }
        dialog->selectFile(path);
        static_cast<QDialog *>(dialog)->accept();
    }
};

const QStringList header =
    textList({"Well 3 - A Time", "Well 3 - A Absorbance", "Well 5 Time", "Well 5 Absorbance"});

} // namespace

// The graph data sheet: its table of a chart's series, the export to comma-separated text read
// back by Python's csv module, the folder its save dialog opens in, and the sheet opened from
// the graph window.
class TestGraphData : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom)); }

    void tableOfEverySeries()
    {
        TwoSeries two;
        TGraphDataForm sheet(nullptr, &two.chart);
        QCOMPARE(sheet.windowTitle(), QStringLiteral("Data Sheet"));
        auto *grid = component<QTableView>(&sheet, "CG1");
        QCOMPARE(qobject_cast<ChartGridModel *>(grid->model())->chart(), &two.chart);
        QAbstractItemModel *model = grid->model();
        QCOMPARE(model->columnCount(), 4);
        QCOMPARE(model->rowCount(), 3);
        QStringList headers;
        for (int c = 0; c < 4; ++c)
            headers << model->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(headers, header);
        QCOMPARE(model->index(0, 1).data().toString(), QStringLiteral("0.512"));
        QCOMPARE(model->index(0, 0).data().toString(), QStringLiteral("19/01/2010 10:00:00"));
        // A null point, and a series without a point in that row, leave their cells empty.
        QVERIFY(model->index(1, 1).data().toString().isEmpty());
        QVERIFY(model->index(2, 3).data().toString().isEmpty());

        QCOMPARE(grid->palette().color(QPalette::Base), QColor(188, 219, 255));
        QCOMPARE(grid->horizontalHeader()->defaultSectionSize(), 138);
        QCOMPARE(grid->horizontalHeader()->sectionSize(3), 138);
        QCOMPARE(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
        QVERIFY(!(model->flags(model->index(0, 0)) & Qt::ItemIsEditable));
        QCOMPARE(grid->selectionMode(), QAbstractItemView::ContiguousSelection);
        QVERIFY(grid->tabKeyNavigation());
        QCOMPARE(component<ChartGridNavigator>(&sheet, "CGN1")->view(), grid);
        QVERIFY(component<QPushButton>(&sheet, "btnExport")->isDefault());
        QCOMPARE(component<QPushButton>(&sheet, "btnCancel")->text(), QStringLiteral("Close"));

        // A range copied with Ctrl+C, as the table shows it.
        grid->selectionModel()->select(QItemSelection(model->index(0, 1), model->index(1, 2)),
                                       QItemSelectionModel::ClearAndSelect);
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(),
                 QStringLiteral("0.512\t19/01/2010 10:00:00\n\t19/01/2010 10:01:00\n"));
        // The sheet leaves the chart as it was.
        QCOMPARE(values(two.a), textList({"0.512", "-", "0.25"}));
    }

    void timeCellsFitTheirColumn_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        // The workstation's short date where it fits; a date that spells its month does not
        // on every day of the year, and gives way to the ISO date.
        QTest::newRow("C") << "C"
                           << "2026-12-14 02:49:05";
        QTest::newRow("en_US") << "en_US"
                               << "12/14/2026 02:49:05";
        QTest::newRow("en_GB") << "en_GB"
                               << "14/12/2026 02:49:05";
        QTest::newRow("de_DE") << "de_DE"
                               << "14.12.2026 02:49:05";
    }
    void timeCellsFitTheirColumn()
    {
        QFETCH(QString, locale);
        QFETCH(QString, text);
        // The workstation's locale while the sheet is built and shown.
        struct LocaleGuard
        {
            const QLocale before;
            ~LocaleGuard() { QLocale::setDefault(before); }
        } guard;
        QLocale::setDefault(QLocale(locale));
        // One point on the 28th of every month, late in the day: the widest dates there are.
        Chart chart;
        LineSeries curve;
        curve.setTitle(QStringLiteral("Well 1"));
        curve.addPoint(dayNumberFromDateTime(QDateTime(QDate(2026, 12, 14), QTime(2, 49, 5))), 0.5);
        for (int month = 1; month <= 12; ++month)
            curve.addPoint(
                dayNumberFromDateTime(QDateTime(QDate(2026, month, 28), QTime(23, 58, 58))), 0.5);
        chart.addSeries(&curve);
        TGraphDataForm sheet(nullptr, &chart);
        sheet.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sheet));

        auto *grid = component<QTableView>(&sheet, "CG1");
        const int margin = grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid);
        QStringList shown;
        for (int row = 0; row < grid->model()->rowCount(); ++row) {
            const QModelIndex cell = grid->model()->index(row, 0);
            const int room = grid->visualRect(cell).width() - 2 * (margin + 1);
            shown << cell.data().toString();
            QVERIFY2(grid->fontMetrics().horizontalAdvance(shown.last()) <= room,
                     qPrintable(shown.last()));
        }
        QCOMPARE(shown.size(), 13);
        QVERIFY2(shown.contains(text), qPrintable(shown.join(u'|')));
    }

    void exportWrittenAndReadBack()
    {
        TwoSeries two;
        TGraphDataForm sheet(nullptr, &two.chart);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("sheet.csv"));
        MessageBoxRecorder boxes; // "Create the file?": yes
        SaveStep first;
        SaveStep second;
        DialogScript dialogs;
        dialogs.expect<TGraphDataForm>([](TGraphDataForm *shown) {
            component<QPushButton>(shown, "btnExport")->click();
            component<QPushButton>(shown, "btnExport")->click();
            component<QPushButton>(shown, "btnCancel")->click();
        });
        dialogs.expect<QFileDialog>([&](QFileDialog *d) { first.play(d, path); });
        // The second export opens on the same name in the same folder, and is cancelled.
        dialogs.expect<QFileDialog>([&](QFileDialog *d) { second.play(d, QString()); });
        QCOMPARE(sheet.exec(), int(QDialog::Rejected));
        VERIFY_DIALOGS(dialogs);

        const QString programDir = QDir(programFolder()).absolutePath();
        for (const SaveStep *step : {&first, &second}) {
            QCOMPARE(step->title, QStringLiteral("Save CSV "));
            QCOMPARE(step->folder, programDir);
            QCOMPARE(step->file, QStringLiteral("DataSheet.csv"));
            QCOMPARE(step->filters, textList({"CSV files (*.csv)"}));
            QCOMPARE(step->suffix, QStringLiteral("csv"));
        }
        QCOMPARE(boxes.count(), 1);
        QVERIFY(boxes.last().text.contains(QStringLiteral("Create the file?")));

        // Comma-separated, a header line, no index, label or colour columns; a null point
        // and a missing point leave empty fields.
        const QJsonArray read = ResultsReadBack::readBack("csv", path).array();
        QCOMPARE(read.size(), 4);
        QCOMPARE(strings(read.at(0).toArray()), header);
        QCOMPARE(strings(read.at(1).toArray()),
                 textList({"2010-01-19 10:00:00", "0.512", "2010-01-19 10:00:00", "1.5"}));
        QCOMPARE(strings(read.at(2).toArray()),
                 textList({"2010-01-19 10:01:00", "", "2010-01-19 10:01:00", "0.125"}));
        QCOMPARE(strings(read.at(3).toArray()), textList({"2010-01-19 10:02:00", "0.25", "", ""}));
    }

    void enterExportsEscCloses()
    {
        TwoSeries two;
        TGraphDataForm sheet(nullptr, &two.chart);
        bool asked = false;
        DialogScript dialogs;
        dialogs.expect<TGraphDataForm>([](TGraphDataForm *shown) {
            // Keys on the table: Enter presses the default button, Esc closes.
            auto *grid = component<QTableView>(shown, "CG1");
            QTest::keyClick(grid, Qt::Key_Return);
            QTest::keyClick(grid, Qt::Key_Escape);
        });
        dialogs.expect<QFileDialog>([&](QFileDialog *d) {
            asked = true;
            d->reject();
        });
        QCOMPARE(sheet.exec(), int(QDialog::Rejected));
        VERIFY_DIALOGS(dialogs);
        QVERIFY(asked);
    }

    void anUnwritableFileIsShown()
    {
        TwoSeries two;
        TGraphDataForm sheet(nullptr, &two.chart);
        QTemporaryDir dir;
        ExceptionLog *log = ExceptionLog::instance();
        log->setLogFile(dir.filePath(QStringLiteral("ZelException.txt")));
        log->setActive(true);
        // The folder goes while the user answers the question to create the file.
        const QString folder = dir.filePath(QStringLiteral("gone"));
        QVERIFY(QDir().mkpath(folder));
        QStringList boxes;
        setMessageBoxHook([&](const MessageBoxCall &call) {
            boxes << call.title + u'|' + call.text;
            QDir(folder).removeRecursively();
            return int(IDYES);
        });
        DialogScript dialogs;
        dialogs.expect<QFileDialog>([&](QFileDialog *d) {
            d->selectFile(folder + QStringLiteral("/DataSheet.csv"));
            static_cast<QDialog *>(d)->accept();
        });
        component<QPushButton>(&sheet, "btnExport")->click();
        setMessageBoxHook({});
        VERIFY_DIALOGS(dialogs);
        // The question to create the file, then the failure with the file's name and the
        // system's reason; nothing for the exception log.
        QCOMPARE(boxes.size(), 2);
        QCOMPARE(boxes.at(1), QStringLiteral("Error|Cannot save \"%1/DataSheet.csv\".\n%2")
                                  .arg(folder, QString::fromLocal8Bit(std::strerror(ENOENT))));
        QVERIFY(!QFile::exists(log->logFile()));
        log->setActive(false);
        log->setLogFile(QString());
    }

    void saveFolder()
    {
        QTemporaryDir dir;
        const QString writable = dir.path() + u'/';
        QCOMPARE(DataSheetFolder(writable), writable);
        const QString documents =
            QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        QCOMPARE(DataSheetFolder(QStringLiteral("/proc/")),
                 documents.isEmpty() ? QDir::homePath() : documents);
        QCOMPARE(DataSheetFolder(dir.filePath(QStringLiteral("missing/"))),
                 documents.isEmpty() ? QDir::homePath() : documents);
    }

    // From the graph window's Data menu: every series of every view, written and read back,
    // and the window back in its view.
    void fromTheGraphWindow()
    {
        GraphFixture fixture;
        auto form = fixture.openShown("1;21;250", settings("A,0,C"),
                                      rowsAtMinutes({"0.1;0.2;0.3", "0.4;0;0.6"}), false);
        QCOMPARE(shownView(form.get()), 1);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("DataSheet.csv"));
        MessageBoxRecorder boxes;
        SaveStep save;
        DialogScript dialogs;
        dialogs.expect<TGraphDataForm>([](TGraphDataForm *shown) {
            component<QPushButton>(shown, "btnExport")->click();
            QTest::keyClick(shown, Qt::Key_Escape);
        });
        dialogs.expect<QFileDialog>([&](QFileDialog *d) { save.play(d, path); });
        component<QAction>(form.get(), "DataSheet1")->trigger();
        VERIFY_DIALOGS(dialogs);
        QCOMPARE(shownView(form.get()), 1);
        QVERIFY(component<QAction>(form.get(), "MultiWindowView1")->isChecked());

        const QJsonArray read = ResultsReadBack::readBack("csv", path).array();
        QCOMPARE(read.size(), 3);
        // The well outside the groups never left the all-wells chart, so it leads; the others
        // come back after it in their order.
        QCOMPARE(strings(read.at(0).toArray()),
                 textList({"Well 250 - C Time", "Well 250 - C Absorbance", "Well 1 - A Time",
                           "Well 1 - A Absorbance", "Well 21 Time", "Well 21 Absorbance"}));
        QCOMPARE(strings(read.at(2).toArray()),
                 textList({"2010-01-19 10:01:00", "0.6", "2010-01-19 10:01:00", "0.4",
                           "2010-01-19 10:01:00", ""}));
    }

    // Data Sheet... chosen while Refresh Now still reads its reply: the sheet does not open
    // meanwhile (its modal loop would hold the refresh up, and its export would write the
    // curves of the last load); once the reply is whole it opens on the refreshed curves and
    // writes every row the server sent; after a refresh that broke off it does not open.
    void dataSheetWaitsForTheRefresh_data()
    {
        QTest::addColumn<bool>("whole");
        QTest::newRow("reply whole") << true;
        QTest::newRow("reply cut") << false;
    }
    void dataSheetWaitsForTheRefresh()
    {
        QFETCH(bool, whole);
        constexpr int Rows = 12;
        QList<QByteArray> values;
        for (int k = 1; k <= Rows; ++k)
            values << QByteArray::number(k) + ".25;0.5";
        const QByteArray reply = Wire::rowSet(rowsAtMinutes(values));
        // The reply stops a few bytes into its seventh row.
        const qsizetype cut = Wire::rowSet(rowsAtMinutes(values.mid(0, 6))).size() + 5;
        GraphFixture fixture;
        fixture.scriptLoad("101;102", settings("0,0"), rowsAtMinutes({"0.1;0.2", "0.3;0.4"}));
        fixture.server.expectLine(measurementLine()).send(reply.left(cut)).hold();
        if (whole)
            fixture.server.send(reply.mid(cut));
        else
            fixture.server.close();
        MessageBoxRecorder boxes; // "Create the file?": yes
        auto form = fixture.openScriptedShown(false);
        QVERIFY(!form->LoadFailed);
        QTemporaryDir dir;
        ExceptionLog::instance()->setLogFile(dir.filePath(QStringLiteral("ZelException.txt")));
        const QString path = dir.filePath(QStringLiteral("DataSheet.csv"));
        SaveStep save;
        DialogScript dialogs;
        if (whole) {
            dialogs.expect<TGraphDataForm>([](TGraphDataForm *shown) {
                component<QPushButton>(shown, "btnExport")->click();
                QTest::keyClick(shown, Qt::Key_Escape);
            });
            dialogs.expect<QFileDialog>([&](QFileDialog *d) { save.play(d, path); });
        }
        int dialogsMeanwhile = -1;
        bool writtenMeanwhile = true;
        HalfLoad::WhileHeld meanwhile(
            fixture.server, [] { return true; },
            [&] {
                component<QAction>(form.get(), "DataSheet1")->trigger();
                dialogsMeanwhile = dialogs.shown();
                writtenMeanwhile = QFile::exists(path);
            });
        component<QAction>(form.get(), "RefreshNow1")->trigger();
        VERIFY_SCRIPT_PLAYED(fixture.server);
        QVERIFY(meanwhile.played());
        QCOMPARE(dialogsMeanwhile, 0);
        QVERIFY(!writtenMeanwhile);
        if (!whole) {
            QCoreApplication::processEvents();
            QCoreApplication::processEvents();
            QCOMPARE(dialogs.shown(), 0);
            QVERIFY(!QFile::exists(path));
            return;
        }
        QTRY_VERIFY(dialogs.done());
        VERIFY_DIALOGS(dialogs);
        // Every row of the reply, as the server sent it: the first well's values in order.
        const QJsonArray read = ResultsReadBack::readBack("csv", path).array();
        QCOMPARE(read.size(), Rows + 1);
        QStringList firstWell;
        for (int row = 1; row < read.size(); ++row)
            firstWell << read.at(row).toArray().at(1).toString();
        QStringList sent;
        for (int k = 1; k <= Rows; ++k)
            sent << QString::number(k) + QStringLiteral(".25");
        QCOMPARE(firstWell, sent);
    }
};

OBSERVER_TEST_MAIN(TestGraphData)

#include "tst_graphdata.moc"
