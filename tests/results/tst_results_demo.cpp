/*
 * Opens a control window for one device, picks a Results menu item, and lets scripted dialog
 * handlers act on the result table that opens. A handler captures what the table showed, exports
 * it through a save-dialog hook to a temporary file, and closes the form. The test then checks the
 * file against that capture, reading it back as CSV, as a spreadsheet summary, or as XML. The
 * capture is kept in a Shown value because the form is gone by the time the checks run. The server
 * process is started once and shared by every data row.
 */
#include "net/securebf.h"
#include "observer/observer.h"
#include "observer/results.h"
#include "platform/ExceptionLog.h"
#include "platform/connection/TcpClient.h"
#include "platform/grid/Grid.h"
#include "platform/grid/GridCellFormat.h"
#include "platform/grid/GridExport.h"
#include "platform/grid/GridModel.h"
#include "tests/results/ResultsTestSupport.h"
#include "tests/support/DialogScript.h"
#include "tests/support/MessageBoxRecorder.h"
#include "tests/support/NetserverProcess.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestSession.h"
#include "tests/support/PassPhraseDialog.h"

#include <QAction>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <cmath>

namespace {

// What the table showed, taken while it was open.
struct Shown
{
    QString caption;
    QStringList headers;
    int rows = 0;
    QString firstFilter;
    // With a single row, both entries hold row 0.
    QList<QStringList> rowTexts; // the first and the last row
    // Over the cells that a spreadsheet holds as plain numbers: their count and their sum as
    // shown.
    int numbers = 0;
    // Each cell is summed through its column's format shownValue, so the total follows the
    // displayed precision and can be compared with the spreadsheet's stored numbers.
    double sum = 0;
};

// Collects the displayed text of each column in column order, to compare with one line of the
// written file.
QStringList rowTexts(const GridModel &model, int row)
{
    QStringList texts;
    for (int column = 0; column < model.columnCount(); ++column)
        texts << model.text(row, column);
    return texts;
}

// Must run while the result form is still open, inside its dialog handler. Columns with no format,
// or a format other than Number, are left out of the count and sum. Empty cells in number columns
// are skipped, so a column of 10 rows with 2 blanks adds 8 to numbers.
Shown takeShown(TResultForm *form)
{
    const GridModel &model = *form->findChild<Grid *>(QStringLiteral("ResultGrid1"))->model();
    Shown shown;
    shown.caption = form->windowTitle();
    shown.headers = model.headers();
    shown.rows = model.rowCount();
    shown.firstFilter = model.text(0, 0);
    shown.rowTexts = {rowTexts(model, 0), rowTexts(model, model.rowCount() - 1)};
    for (int column = 0; column < model.columnCount(); ++column) {
        const GridCellFormat *format = model.format(column);
        if (!format || format->kind() != GridValueKind::Number)
            continue;
        for (int row = 0; row < model.rowCount(); ++row) {
            if (!model.isEmpty(row, column)) {
                ++shown.numbers;
                shown.sum += format->shownValue(model.value(row, column));
            }
        }
    }
    return shown;
}

// Converts each JSON element with toString; an element that is not a string becomes an empty
// string and fails the comparison with the headers.
QStringList strings(const QJsonArray &array)
{
    QStringList list;
    for (const auto &value : array)
        list << value.toString();
    return list;
}

} // namespace

// Needed so QTest::addColumn and QFETCH can carry GridExportFormat values.
Q_DECLARE_METATYPE(GridExportFormat)

// From a control window's Results item to a written file, against the stand-in server's demo:
// the whole plate of 200 wells, a secondary filter, and a secure experiment.
class TestResultsDemo : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Fixes the default locale before any form is built, so locale-formatted text in the table
        // and the files is the same on every machine.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
        QVERIFY2(m_server.start(), m_server.errorOutput().constData());
    }

    void cleanupTestCase() { m_server.stop(); }

    // The hook captures the row's local path by reference, so it is cleared after each row before
    // that path goes out of scope.
    void cleanup() { GridExport::setSaveDialogHook({}); }

    void fromTheResultsItemToAFile_data()
    {
        QTest::addColumn<int>("device");
        QTest::addColumn<QString>("item");
        QTest::addColumn<bool>("secure");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("filterName");
        QTest::addColumn<int>("wells");
        QTest::addColumn<int>("rows"); // -1: whatever the demo holds
        QTest::addColumn<GridExportFormat>("format");
        // Headers are six fixed columns plus one per well, so this row expects 206 headers ending
        // in "Well 200".
        QTest::newRow("whole plate to csv")
            << 5 << "ResultFilter1" << false << "Results Primary Filter: VX-2026-0137   Device # 5"
            << "#5: 540nm, Green" << 200 << 10000 << GridExportFormat::Csv;
        QTest::newRow("secondary filter to xls")
            << 1 << "ResultFilter2" << false
            << "Results Secondary Filter: VX-2026-0141   Device # 1"
            << "#5: 540nm, Green" << 96 << -1 << GridExportFormat::Excel;
        QTest::newRow("secure experiment to xml")
            << 2 << "ResultFilter1" << true << "Results Primary Filter: VX-2026-0142   Device # 2"
            << "#6: 580nm, Yellow" << 24 << -1 << GridExportFormat::Xml;
    }
    void fromTheResultsItemToAFile()
    {
        QFETCH(int, device);
        QFETCH(QString, item);
        QFETCH(bool, secure);
        QFETCH(QString, caption);
        QFETCH(QString, filterName);
        QFETCH(int, wells);
        QFETCH(int, rows);
        QFETCH(GridExportFormat, format);

        MessageBoxRecorder boxes;
        TestSession session;
        QWidget owner;
        QVERIFY(m_server.connectAndLogOn(session.client));
        // The owner widget is its parent, so the control window is deleted when owner leaves scope
        // at the end of the row.
        auto *control = new TControlForm(&owner, qint16(device));
        QVERIFY(!control->LoadFailed);

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("table.") + GridExport::extension(format));
        // Returns the temporary path instead of showing a file dialog, so the export writes
        // straight into dir.
        GridExport::setSaveDialogHook([&](QFileDialog &) { return path; });
        // The question to view the file: no.
        boxes.answerNext(IDCANCEL);

        DialogScript dialogs(30000);
        // The secure experiment asks for a pass phrase first, so its handler is added before the
        // result form's handler.
        if (secure) {
            dialogs.expect<TSecureForm>([](TSecureForm *d) {
                typePassPhrase(d, QString::fromLatin1(NetserverProcess::passPhrase()));
            });
        }
        Shown shown;
        // The table is captured before the export action runs, then the form is closed with OK so
        // the script can finish.
        dialogs.expect<TResultForm>([&](TResultForm *form) {
            shown = takeShown(form);
            const char *exportItem = format == GridExportFormat::Csv     ? "CSVFormat1"
                                     : format == GridExportFormat::Excel ? "ExcelFormat1"
                                                                         : "XMLFormat1";
            form->findChild<QAction *>(QLatin1String(exportItem))->trigger();
            form->findChild<QPushButton *>(QStringLiteral("btnOk"))->click();
        });
        // The menu is never really shown, so aboutToShow is emitted by hand to run whatever the
        // control form does on that signal before the item is triggered.
        Q_EMIT control->findChild<QMenu *>(QStringLiteral("ResultPop1"))->aboutToShow();
        control->findChild<QAction *>(item)->trigger();
        VERIFY_DIALOGS(dialogs);
        // Clears each ControlForms entry so none of them keeps pointing at the control window that
        // owner deletes.
        for (auto &form : ControlForms)
            form = nullptr;

        QCOMPARE(shown.caption, caption);
        QCOMPARE(shown.headers.size(), 6 + wells);
        QCOMPARE(shown.headers.last(), QStringLiteral("Well %1").arg(wells));
        QCOMPARE(shown.firstFilter, filterName);
        QVERIFY(shown.rows > 0);
        if (rows >= 0)
            QCOMPARE(shown.rows, rows);
        // Only the question to view the file, for the formats that ask it.
        QCOMPARE(boxes.count(), format == GridExportFormat::Xml ? 0 : 1);

        switch (format) {
        case GridExportFormat::Csv: {
            // One array per line with the header line first, so a 10000-row table reads back as
            // 10001 arrays.
            const QJsonArray read = ResultsReadBack::readBack("csv", path).array();
            QCOMPARE(read.size(), shown.rows + 1);
            QCOMPARE(strings(read.first().toArray()), shown.headers);
            QCOMPARE(strings(read.at(1).toArray()), shown.rowTexts.first());
            QCOMPARE(strings(read.last().toArray()), shown.rowTexts.last());
            break;
        }
        case GridExportFormat::Excel: {
            const QJsonObject book = ResultsReadBack::readBack("xls-summary", path).object();
            QCOMPARE(strings(book.value(QLatin1String("sheets")).toArray()),
                     QStringList{QStringLiteral("VX-2026-0141")});
            QCOMPARE(book.value(QLatin1String("nrows")).toInt(), shown.rows + 1);
            QCOMPARE(book.value(QLatin1String("ncols")).toInt(), shown.headers.size());
            QCOMPARE(book.value(QLatin1String("numbers")).toInt(), shown.numbers);
            // Compared with a small tolerance because the sum is a floating-point total.
            QVERIFY(std::abs(book.value(QLatin1String("sum")).toDouble() - shown.sum) < 1e-6);
            break;
        }
        default: {
            // xmllint --noout only checks that the file is well formed; a non-zero exit fails the
            // row and shows its errors.
            const ProgramOutput lint =
                runProgram(QStringLiteral("xmllint"), {QStringLiteral("--noout"), path});
            QVERIFY2(lint.exitCode == 0, lint.errors.constData());
            // A real parser's view: one record per row, the first one's cells by name.
            QXmlStreamReader xml(readFile(path));
            int records = 0;
            QStringList first;
            // Each record start element adds one to records. While the first record is open, every
            // other element except the root contributes its text, and readElementText moves past
            // that element's end. Once the second record starts, records is 2 and collection
            // stops.
            while (!xml.atEnd()) {
                xml.readNext();
                if (!xml.isStartElement())
                    continue;
                if (xml.name() == QLatin1String("VastelPelmoraXMLRecord"))
                    ++records;
                else if (records == 1 && xml.name() != QLatin1String("VastelPelmoraXML"))
                    first << xml.readElementText();
            }
            QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
            QCOMPARE(records, shown.rows);
            QCOMPARE(first, shown.rowTexts.first());
            break;
        }
        }
    }

private:
    // Started in initTestCase and stopped in cleanupTestCase, so every data row logs on to the
    // same process.
    NetserverProcess m_server;
};

int main(int argc, char **argv)
{
    ExceptionLog app(argc, argv);
    TestResultsDemo test;
    // Lets QFINDTESTDATA resolve paths relative to this source file.
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_results_demo.moc"
