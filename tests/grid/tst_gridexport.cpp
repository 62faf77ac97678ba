/*
 * Writes the fixture grids in every export format and reads each file back with a separate reader:
 * a Python script using xlrd or the csv module, xmllint and QXmlStreamReader for HTML and XML, and
 * the rich-text reader for RTF. The save flow is driven through hooks. init installs a shell-open
 * hook that records each file and returns m_openSucceeds. Tests set a save-dialog hook or a
 * DialogScript to act as the user, and MessageBoxRecorder counts message boxes and answers them.
 * init and cleanup run around every test function, so each one starts with an empty temporary
 * folder, no recorded boxes and no hooks left from before.
 */
#include "common/GridFormats.h"
#include "platform/Errors.h"
#include "platform/text/RichText.h"
#include "platform/files/ShellOpen.h"
#include "platform/grid/Grid.h"
#include "platform/grid/GridExport.h"
#include "platform/grid/GridHtml.h"
#include "platform/grid/GridHtmlSettingsDialog.h"
#include "platform/grid/GridModel.h"
#include "platform/grid/GridWriters.h"
#include "platform/grid/XlsWriter.h"
#include "tests/grid/GridFixture.h"
#include "tests/support/MessageBoxRecorder.h"
#include "tests/support/DialogScript.h"
#include "tests/support/ExternalProgram.h"
#include "tests/support/RtfGroups.h"
#include "tests/support/TestFiles.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <cmath>
#include <limits>

// Lets GridExportFormat serve as a QTest data column in unwritableFileRaises_data and
// saveFlow_data.
Q_DECLARE_METATYPE(GridExportFormat)

namespace {

// xlrd's cell types.
constexpr int XlEmpty = 0;
constexpr int XlText = 1;
constexpr int XlNumber = 2;
constexpr int XlDate = 3;

// What xlrd or Python's csv module read from a file; fails the test on any complaint.
QJsonDocument readBack(const char *kind, const QString &path)
{
    // The script gets the kind ("xls", "xls-summary" or "csv") and the file path, and its standard
    // output is parsed as JSON.
    const ProgramOutput result = runProgram(
        debianPython(), {QStringLiteral(GRID_READBACK_SCRIPT), QLatin1String(kind), path});
    // Any text on standard error counts as a complaint, just like a nonzero exit code. After qFail
    // the caller goes on with an empty document, and every lookup in it gives an empty value.
    if (result.exitCode != 0 || !result.errors.isEmpty()) {
        QTest::qFail(("the reader complained: " + result.errors).constData(), __FILE__, __LINE__);
        return QJsonDocument();
    }
    return QJsonDocument::fromJson(result.out);
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // On failure QVERIFY records it and returns from this helper only; the calling test goes on.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A header back from its XML element name: each _xHHHH_ (or _xHHHHHHHH_) is one character.
QString decodeXmlName(const QString &name)
{
    // Only upper-case hex digits match. For "Cover_x0020_C_x00B0_" the loop copies "Cover", adds a
    // blank, copies "C" and adds the degree sign; the text after the last match is appended on
    // return.
    static const QRegularExpression escape(QStringLiteral("_x([0-9A-F]{8}|[0-9A-F]{4})_"));
    QString text;
    qsizetype at = 0;
    for (auto it = escape.globalMatch(name); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        text += name.mid(at, match.capturedStart() - at);
        // Group 1 holds only the hex digits, which are read as one code point; fromUcs4 turns a
        // code point beyond 16 bits into a surrogate pair.
        const char32_t code = char32_t(match.captured(1).toUInt(nullptr, 16));
        text += QString::fromUcs4(&code, 1);
        at = match.capturedEnd();
    }
    return text + name.mid(at);
}

// A test's data: a locale with a decimal point and one with a decimal comma.
void addLocaleRows()
{
    QTest::addColumn<QLocale>("locale");
    // Each test that uses these rows runs twice, once per locale, and the row name appears in the
    // output.
    QTest::newRow("point") << britishLocale();
    QTest::newRow("decimal comma") << germanLocale();
}

// The rows of the tables of a rich-text file: each band of columns, its header first.
QList<QList<QStringList>> rtfBands(const QByteArray &rtf)
{
    const RichTextDocument document = RichText::read(rtf);
    // The list starts with one band so that paragraphs before the first blank have a band to go
    // to.
    QList<QList<QStringList>> bands(1);
    for (const RichTextParagraph &paragraph : document.paragraphs) {
        // A paragraph with no text ends a band. A run of blank paragraphs opens only one new band,
        // because an empty last band is reused.
        if (paragraph.text().isEmpty()) {
            if (!bands.last().isEmpty())
                bands.append(QList<QStringList>());
            continue;
        }
        bands.last().append(paragraph.text().split(u'\t'));
    }
    // A blank paragraph after the last table leaves an empty band behind, which is dropped here.
    if (bands.last().isEmpty())
        bands.removeLast();
    return bands;
}

} // namespace

class TestGridExport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void xlsReadBack_data();
    void xlsReadBack();
    void xlsSharedStringsAcrossRecords();
    void xlsLargeSheet();
    void xlsCellsBeyondWhatASheetHolds();
    void xlsLimits_data();
    void xlsLimits();
    void xlsSheetNames_data();
    void xlsSheetNames();
    void csvReadBack_data();
    void csvReadBack();
    void textReadBack();
    void rtfReadBack();
    void rtfWideGridIsCutIntoPageWideTables();
    void htmlReadBack();
    void htmlFollowsItsSettings();
    void htmlSettingsDialog();
    void xmlReadBack();
    void xmlNames_data();
    void xmlNames();
    void failedWriterLeavesTheFileAlone();
    void unwritableFileRaises_data();
    void unwritableFileRaises();
    void saveFlow_data();
    void saveFlow();
    void saveFlowCancelsAndViewerFailure();
    void saveDialogMadeWhenFirstNeeded();
    void saveDialogAsksBeforeCreating();
    void menus();

private:
    // Files go into this test's own temporary folder, which init makes anew.
    QString path(const QString &name) const { return m_dir->filePath(name); }
    std::unique_ptr<QTemporaryDir> m_dir;
    // Records the message boxes shown during a test; tests read their text, title and flags, and
    // queue answers with answerNext.
    std::unique_ptr<MessageBoxRecorder> m_boxes;
    // The files handed to the shell-open hook, in order.
    QStringList m_opened;
    // What the shell-open hook reports; false makes the export's attempt to open the file fail.
    bool m_openSucceeds = true;
};

void TestGridExport::init()
{
    // A new folder for each test function keeps files from earlier tests out of the entryList
    // checks, which expect an empty folder or one with a single file.
    m_dir = std::make_unique<QTemporaryDir>();
    m_boxes = std::make_unique<MessageBoxRecorder>();
    m_opened.clear();
    m_openSucceeds = true;
    // Takes the place of opening a file in another program: the path is recorded and the hook
    // returns m_openSucceeds.
    setShellOpenHook([this](const QString &file) {
        m_opened.append(file);
        return m_openSucceeds;
    });
}

void TestGridExport::cleanup()
{
    // The hooks capture this object and locals of the test that set them, so they are removed
    // before the next test; resetting m_boxes ends the recording.
    setShellOpenHook({});
    GridExport::setSaveDialogHook({});
    m_boxes.reset();
}

void TestGridExport::xlsReadBack_data()
{
    addLocaleRows();
}

void TestGridExport::xlsReadBack()
{
    QFETCH(QLocale, locale);
    GridModel model;
    fillMeasurements(model, locale);
    // "EXP-17" is the sheet name, checked next as the book's only sheet.
    XlsWriter::write(path(QStringLiteral("t.xls")), model, QStringLiteral("EXP-17"));
    const QJsonObject book = readBack("xls", path(QStringLiteral("t.xls"))).object();
    QCOMPARE(book.value(QLatin1String("sheets")).toArray(), QJsonArray({QStringLiteral("EXP-17")}));
    // The file has one more row than the model, for the header.
    QCOMPARE(book.value(QLatin1String("nrows")).toInt(), model.rowCount() + 1);
    QCOMPARE(book.value(QLatin1String("ncols")).toInt(), model.columnCount());

    // Each number takes its column's pattern; dates and times the spreadsheet's own formats.
    const QJsonArray formats = book.value(QLatin1String("formats")).toArray();
    // The indexes follow the columns: 0 is the text column, 1 and 2 are date and time, 3 is Blank
    // with 0.000 and 4 is Cover C° with 00.0.
    QCOMPARE(formats.at(0).toString(), QStringLiteral("General"));
    QCOMPARE(formats.at(1).toString(), QStringLiteral("m/d/yy"));
    QCOMPARE(formats.at(2).toString(), QStringLiteral("h:mm:ss"));
    QCOMPARE(formats.at(3).toString(), QStringLiteral("0.000"));
    QCOMPARE(formats.at(4).toString(), QStringLiteral("00.0"));

    const QJsonArray rows = book.value(QLatin1String("cells")).toArray();
    // The header row must come back as text cells holding each column's header.
    for (int c = 0; c < model.columnCount(); ++c) {
        const QJsonArray cell = rows.at(0).toArray().at(c).toArray();
        QCOMPARE(cell.at(0).toInt(), XlText);
        QCOMPARE(cell.at(1).toString(), model.header(c));
    }
    // Model row r is read row r + 1, after the header.
    for (int r = 0; r < model.rowCount(); ++r) {
        for (int c = 0; c < model.columnCount(); ++c) {
            const QJsonArray cell = rows.at(r + 1).toArray().at(c).toArray();
            const QByteArray whereText = QStringLiteral("row %1 column %2").arg(r).arg(c).toUtf8();
            const char *where = whereText.constData();
            const int type = cell.at(0).toInt();
            // An empty model cell must be empty in the file. The text check comes before the
            // number check, so column 0 never reaches the date branch.
            if (model.isEmpty(r, c)) {
                QVERIFY2(type == XlEmpty, where);
            } else if (model.isTextColumn(c)) {
                QVERIFY2(type == XlText, where);
                QCOMPARE(cell.at(1).toString(), model.text(r, c));
            } else {
                // Numbers as shown; dates and times as the spreadsheet's own.
                QVERIFY2(type == (c <= 2 ? XlDate : XlNumber), where);
                // Numbers are compared with the value the column's format shows, not the stored
                // one. Column 0 is handled as text above, so c <= 2 picks out only the date and
                // time columns.
                QCOMPARE(cell.at(1).toDouble(), model.format(c)->shownValue(model.value(r, c)));
            }
        }
    }
}

void TestGridExport::xlsSharedStringsAcrossRecords()
{
    // Strings fill several records of the shared-string table; some are cut across two,
    // one of them in 16-bit characters.
    GridModel model;
    model.setColumns(
        {GridColumn::texts(QStringLiteral("Text")), GridColumn::texts(QStringLiteral("More"))});
    // Column 0 gets 3000 distinct texts. Column 1 gets one of three repeated strings, "shared Ω 0"
    // to "shared Ω 2", on every seventh row, and an empty string on the others.
    for (int r = 0; r < 3000; ++r) {
        GridRowEditor row = model.appendRow();
        row.setText(0, QStringLiteral("distinct text number %1 of the long table").arg(r));
        row.setText(1, r % 7 == 0 ? QStringLiteral("shared \u03A9 %1").arg(r % 3) : QString());
    }
    // A 20,003-character Latin text and a text of 9,000 Ω characters, each long enough to run past
    // a single record.
    model.appendRow().setText(0, QString(20000, u'x') + QStringLiteral("end"));
    model.appendRow().setText(0, QString(9000, QChar(0x3A9)));
    XlsWriter::write(path(QStringLiteral("s.xls")), model, QStringLiteral("S"));
    const QJsonArray rows = readBack("xls", path(QStringLiteral("s.xls")))
                                .object()
                                .value(QLatin1String("cells"))
                                .toArray();
    // The read rows include the header, hence the + 1. Every cell of both columns, empty ones
    // included, is compared as text.
    QCOMPARE(rows.size(), model.rowCount() + 1);
    for (int r = 0; r < model.rowCount(); ++r) {
        for (int c = 0; c < 2; ++c)
            QCOMPARE(rows.at(r + 1).toArray().at(c).toArray().at(1).toString(), model.text(r, c));
    }
}

void TestGridExport::xlsLargeSheet()
{
    // Large enough that the compound file needs more allocation sectors than its header lists.
    GridModel model;
    // 7000 × 70 = 490,000 numbers.
    fillWells(model, 7000, 70, britishLocale());
    XlsWriter::write(path(QStringLiteral("l.xls")), model, QStringLiteral("L"));
    // In the compound file format the header lists up to 109 allocation sectors, each indexing 128
    // sectors of 512 bytes. A file larger than 109 × 128 × 512 = 7,143,424 bytes therefore needs
    // more than the header lists, which confirms the case is reached.
    QVERIFY(QFileInfo(path(QStringLiteral("l.xls"))).size() > 109 * 128 * 512);
    // The summary kind gives counts and a sum instead of every cell.
    const QJsonObject book = readBack("xls-summary", path(QStringLiteral("l.xls"))).object();
    double sum = 0;
    // The expected sum uses the values as each column's format shows them, since the file holds
    // those.
    for (int r = 0; r < model.rowCount(); ++r) {
        for (int c = 0; c < model.columnCount(); ++c)
            sum += model.format(c)->shownValue(model.value(r, c));
    }
    QCOMPARE(book.value(QLatin1String("nrows")).toInt(), 7001);
    QCOMPARE(book.value(QLatin1String("numbers")).toInt(), 7000 * 70);
    // A tolerance instead of exact equality, since the reader adds the 490,000 values in its own
    // order.
    QVERIFY(std::fabs(book.value(QLatin1String("sum")).toDouble() - sum) < 1e-6);
}

void TestGridExport::xlsCellsBeyondWhatASheetHolds()
{
    // Infinities go as the texts the grid shows, amid numbers and empty cells of their column;
    // texts and headers longer than a cell holds are cut to its 32,767 characters.
    const double infinity = std::numeric_limits<double>::infinity();
    const QString longText = QString(32767, u'a') + QStringLiteral("cut off");
    GridModel model;
    model.setColumns(
        {GridColumn::values(QStringLiteral("Blank"), gridNumberFormat(QStringLiteral("0.000"))),
         GridColumn::texts(QString(40000, u'h'))});
    // Model rows 0 to 3 hold +∞, a plain number, an empty cell and −∞; each one is read back one
    // row lower, below the header.
    const double values[] = {infinity, 1.2345, GridModel::emptyValue(), -infinity};
    for (const double value : values) {
        GridRowEditor row = model.appendRow();
        row.setValue(0, value);
        // Only the empty row is NaN, so only it gets the long text; the other rows get "short".
        row.setText(1, std::isnan(value) ? longText : QStringLiteral("short"));
    }
    XlsWriter::write(path(QStringLiteral("c.xls")), model, QStringLiteral("C"));
    const QJsonArray rows = readBack("xls", path(QStringLiteral("c.xls")))
                                .object()
                                .value(QLatin1String("cells"))
                                .toArray();
    // The header plus four rows.
    QCOMPARE(rows.size(), 5);
    const auto cell = [&](int row, int column) {
        return rows.at(row).toArray().at(column).toArray();
    };
    // The 40,000-character header comes back cut to 32,767 characters.
    QCOMPARE(cell(0, 1), QJsonArray({XlText, QString(32767, u'h')}));
    QCOMPARE(cell(1, 0), QJsonArray({XlText, model.text(0, 0)}));
    // Makes sure the shown text is not empty, so the comparison above cannot pass just because
    // both sides are empty.
    QVERIFY(!model.text(0, 0).isEmpty());
    QCOMPARE(cell(2, 0), QJsonArray({XlNumber, model.format(0)->shownValue(1.2345)}));
    QCOMPARE(cell(3, 0).at(0).toInt(), XlEmpty);
    QCOMPARE(cell(3, 1), QJsonArray({XlText, longText.left(32767)}));
    QCOMPARE(cell(4, 0), QJsonArray({XlText, model.text(3, 0)}));
    // The two infinities must show different texts, so that the sign survives the export.
    QVERIFY(model.text(3, 0) != model.text(0, 0));
    QCOMPARE(cell(4, 1), QJsonArray({XlText, QStringLiteral("short")}));
}

void TestGridExport::xlsLimits_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("columns");
    QTest::addColumn<bool>("fits");
    // Counts are data rows. With the header, 65,535 rows make 65,536 rows in the sheet, and 65,536
    // rows make one too many. Columns count as they are: 256 fit and 257 do not.
    QTest::newRow("65,535 rows under the header") << 65535 << 1 << true;
    QTest::newRow("one row too many") << 65536 << 1 << false;
    QTest::newRow("256 columns") << 1 << 256 << true;
    QTest::newRow("257 columns") << 1 << 257 << false;
}

void TestGridExport::xlsLimits()
{
    QFETCH(int, rows);
    QFETCH(int, columns);
    QFETCH(bool, fits);
    GridModel model;
    fillWells(model, rows, columns, britishLocale());
    const QString file = path(QStringLiteral("limit.xls"));
    if (!fits) {
        // A write that throws must leave nothing behind: neither the target file nor any hidden or
        // temporary file.
        QVERIFY_THROWS_EXCEPTION(Exception, XlsWriter::write(file, model, QStringLiteral("L")));
        QVERIFY(!QFile::exists(file));
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList());
        return;
    }
    XlsWriter::write(file, model, QStringLiteral("L"));
    const QJsonObject book = readBack("xls-summary", file).object();
    // nrows counts the header row as well.
    QCOMPARE(book.value(QLatin1String("nrows")).toInt(), rows + 1);
    QCOMPARE(book.value(QLatin1String("ncols")).toInt(), columns);
}

void TestGridExport::xlsSheetNames_data()
{
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("written");
    QTest::newRow("experiment ID") << "17"
                                   << "17";
    QTest::newRow("characters a sheet name may not hold") << "Run 3/4: [a]*?\\"
                                                          << "Run 3_4_ _a____";
    // A name longer than 31 characters keeps its first 31.
    QTest::newRow("too long") << QString(40, u'n') << QString(31, u'n');
    QTest::newRow("quotes at the ends") << "'Plate'"
                                        << "Plate";
    // An empty name gets the default "Sheet1".
    QTest::newRow("nothing") << ""
                             << "Sheet1";
}

void TestGridExport::xlsSheetNames()
{
    QFETCH(QString, given);
    QFETCH(QString, written);
    GridModel model;
    // A one-cell grid is enough, since only the sheet name is checked.
    fillWells(model, 1, 1, britishLocale());
    XlsWriter::write(path(QStringLiteral("n.xls")), model, given);
    QCOMPARE(readBack("xls-summary", path(QStringLiteral("n.xls")))
                 .object()
                 .value(QLatin1String("sheets"))
                 .toArray(),
             QJsonArray({written}));
}

void TestGridExport::csvReadBack_data()
{
    addLocaleRows();
}

void TestGridExport::csvReadBack()
{
    QFETCH(QLocale, locale);
    GridModel model;
    fillMeasurements(model, locale);
    const QString file = path(QStringLiteral("t.csv"));
    GridWriters::writeCsv(file, model);
    QList<QStringList> read;
    // The csv reader returns one JSON array of strings per line. Turned into string lists, they
    // must equal the header and the texts the grid shows.
    for (const QJsonValue &row : readBack("csv", file).array())
        read.append(row.toVariant().toStringList());
    QCOMPARE(read, modelRows(model));
    const QByteArray bytes = readFile(file);
    // The file starts with a UTF-8 byte-order mark and ends with CRLF after the last line.
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
    QVERIFY(bytes.endsWith("\r\n"));
    // With a decimal comma, 0.1234 under Blank shows as "0,123" and is quoted so that its comma is
    // not read as a separator.
    if (locale.decimalPoint() == QLatin1String(","))
        QVERIFY(bytes.contains(",\"0,123\","));
}

void TestGridExport::textReadBack()
{
    GridModel model;
    fillMeasurements(model, britishLocale());
    // Puts a tab into the text column of row 4, the row whose filter text was empty.
    model.setText(4, 0, QStringLiteral("a\tb"));
    const QString file = path(QStringLiteral("t.txt"));
    GridWriters::writeText(file, model);
    // The final CRLF leaves an empty string after the split, hence rowCount + 2 entries: the
    // header, the rows and the empty string.
    const QStringList lines = QString::fromUtf8(readFile(file)).split(QStringLiteral("\r\n"));
    QCOMPARE(lines.size(), model.rowCount() + 2);
    QVERIFY(lines.last().isEmpty());

    // Each column starts where its header starts; numbers end where the column ends.
    QList<qsizetype> starts;
    for (const QString &header : model.headers())
        starts.append(lines.at(0).indexOf(header, starts.isEmpty() ? 0 : starts.last() + 1));
    QCOMPARE(starts.first(), 0);
    for (int r = 0; r < model.rowCount(); ++r) {
        const QString &line = lines.at(r + 1);
        for (int c = 0; c < model.columnCount(); ++c) {
            // A column is taken to end two characters before the next one starts, so the check
            // expects at least two characters between columns. The last column runs to the end of
            // the line.
            const qsizetype end = c + 1 < starts.size() ? starts.at(c + 1) - 2 : line.size();
            const QString field = line.mid(starts.at(c), end - starts.at(c));
            // A text file's cell holds one line: line breaks and tabs as blanks.
            QString text = model.text(r, c);
            text.replace(u'\n', u' ').replace(u'\t', u' ');
            // Numbers are right-aligned and texts left-aligned, with blanks filling the rest of
            // the field. Texts are compared trimmed, because the fixture's "Ω unit  " ends in
            // blanks that cannot be told apart from the padding.
            if (model.isNumeric(r, c))
                QVERIFY2(field.endsWith(text) && field.trimmed() == text, qPrintable(field));
            else
                QVERIFY2(field.startsWith(text) && field.trimmed() == text.trimmed(),
                         qPrintable(field));
        }
        // No line ends in blanks, even when its last cell is short.
        QVERIFY(!line.endsWith(u' '));
    }
}

void TestGridExport::rtfReadBack()
{
    GridModel model;
    fillMeasurements(model, britishLocale());
    // Braces and the backslash are RTF control characters, so this text checks the escaping, and
    // the tab checks how cells are split.
    model.setText(4, 0, QStringLiteral("Tab\tand {braces} \\ <b>"));
    const QString file = path(QStringLiteral("t.rtf"));
    GridWriters::writeRtf(file, model);
    const QByteArray rtf = readFile(file);
    // Checks that every opening brace has its closing one.
    QVERIFY(rtfGroupsBalance(rtf));
    QCOMPARE(RichText::read(rtf).fontName, QStringLiteral("Tahoma"));
    const QList<QList<QStringList>> bands = rtfBands(rtf);
    // Nine columns fit one page width, so the tables form a single band.
    QCOMPARE(bands.size(), 1);
    // A cell holds one line (a line break becomes a blank, as on the screen); a tab inside
    // a cell reads back like the tab between cells: compare that row apart.
    QList<QStringList> expected = modelRows(model);
    // expected[3] is data row 2, after the header; its filter text holds the line break.
    expected[3][0].replace(u'\n', u' ');
    QList<QStringList> read = bands.first();
    QCOMPARE(read.size(), expected.size());
    // Index 5 is data row 4, the one edited above. When read back, its inner tab splits it into an
    // extra cell, so both sides are joined with tabs and compared as one string before being taken
    // out.
    QCOMPARE(read.takeAt(5).join(u'\t'), expected.takeAt(5).join(u'\t'));
    QCOMPARE(read, expected);
    // The header row repeats at the top of every page; each table row is defined once.
    QCOMPARE(rtf.count("\\trhdr"), 1);
    QCOMPARE(rtf.count("\\row"), model.rowCount() + 1);
}

void TestGridExport::rtfWideGridIsCutIntoPageWideTables()
{
    GridModel model;
    // Sixty columns are too wide for one page, so the writer must split them into several bands.
    fillWells(model, 4, 60, britishLocale());
    const QString file = path(QStringLiteral("w.rtf"));
    GridWriters::writeRtf(file, model);
    const QByteArray rtf = readFile(file);
    QVERIFY(rtfGroupsBalance(rtf));
    const QList<QList<QStringList>> bands = rtfBands(rtf);
    QVERIFY(bands.size() > 1);
    QStringList headers;
    for (const QList<QStringList> &band : bands) {
        // Each band repeats the header row and holds all four data rows.
        QCOMPARE(band.size(), model.rowCount() + 1);
        // first is the model column of the band's first cell, the number of headers seen in
        // earlier bands. If band one held 12 columns, cell i of band two is model column 12 + i.
        const int first = int(headers.size());
        headers += band.first();
        for (int r = 0; r < model.rowCount(); ++r) {
            for (int i = 0; i < band.at(r + 1).size(); ++i)
                QCOMPARE(band.at(r + 1).at(i), model.text(r, first + i));
        }
    }
    QCOMPARE(headers, model.headers());
    // One repeating header row per band.
    QCOMPARE(rtf.count("\\trhdr"), int(bands.size()));
}

void TestGridExport::htmlReadBack()
{
    GridModel model;
    fillMeasurements(model, britishLocale());
    GridHtmlSettings settings;
    // The angle brackets must be escaped in the title and come back unescaped.
    settings.title = QStringLiteral("Results <17>");
    const QString file = path(QStringLiteral("t.html"));
    GridHtml::writeFile(file, model, settings);

    // xmllint in HTML mode must accept the file without a message. QXmlStreamReader also parses
    // the file below, so it must be well-formed XML as well.
    const ProgramOutput lint = runProgram(
        QStringLiteral("xmllint"), {QStringLiteral("--html"), QStringLiteral("--noout"), file});
    QCOMPARE(lint.exitCode, 0);
    QCOMPARE(lint.errors, QByteArray());
    const QString html = QString::fromUtf8(readFile(file));
    QCOMPARE(tableRows(html), modelRows(model));
    QXmlStreamReader reader(html);
    // readNextStartElement goes down from the root into head; the next loop then skips the other
    // children of head until it reaches title.
    while (reader.readNextStartElement() && reader.name() != QLatin1String("head")) {
    }
    while (reader.readNextStartElement() && reader.name() != QLatin1String("title"))
        reader.skipCurrentElement();
    QCOMPARE(reader.readElementText(), settings.title);
    // The grid's look: numbers to the right, bands, one line per cell.
    QVERIFY(html.contains(QStringLiteral("<td class=\"n\">0.123</td>")));
    QVERIFY(html.contains(QStringLiteral("<tr class=\"b\">")));
    QVERIFY(html.contains(QStringLiteral("white-space:nowrap")));
}

void TestGridExport::htmlFollowsItsSettings()
{
    GridModel model;
    fillMeasurements(model, britishLocale());
    // Header and footer files whose content is copied into the body.
    writeFile(path(QStringLiteral("head.html")), "<h1>Plate 7</h1>");
    writeFile(path(QStringLiteral("foot.html")), "<p>Signed</p>");
    GridHtmlSettings settings;
    settings.borderWidth = 3;
    settings.cellPadding = 5;
    settings.cellSpacing = 1;
    settings.tableWidth = 80;
    settings.useGridColors = false;
    settings.noWrap = false;
    settings.alignNumbers = false;
    settings.fontSize = 0;
    settings.prefix = QStringLiteral("<p>Before</p>");
    settings.suffix = QStringLiteral("<p>After</p>");
    settings.headerFile = path(QStringLiteral("head.html"));
    settings.footerFile = path(QStringLiteral("foot.html"));
    const QString file = path(QStringLiteral("s.html"));
    GridHtml::writeFile(file, model, settings);
    const QString html = QString::fromUtf8(readFile(file));
    QCOMPARE(tableRows(html), modelRows(model));

    // The body in order: header file, prefix, table, suffix, footer file.
    QXmlStreamReader reader(html);
    QStringList body;
    QXmlStreamAttributes table;
    // Collects the texts of h1 and p elements and the table's place among them; skipCurrentElement
    // keeps the table's own cells out of the list.
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement())
            continue;
        if (reader.name() == QLatin1String("table")) {
            table = reader.attributes();
            body << QStringLiteral("table");
            reader.skipCurrentElement();
        } else if (reader.name() == QLatin1String("h1") || reader.name() == QLatin1String("p")) {
            body << reader.readElementText();
        }
    }
    QCOMPARE(body, QStringList({QStringLiteral("Plate 7"), QStringLiteral("Before"),
                                QStringLiteral("table"), QStringLiteral("After"),
                                QStringLiteral("Signed")}));
    // The width is written as a percentage, so 80 becomes "80%".
    QCOMPARE(table.value(QLatin1String("border")), QLatin1String("3"));
    QCOMPARE(table.value(QLatin1String("cellpadding")), QLatin1String("5"));
    QCOMPARE(table.value(QLatin1String("cellspacing")), QLatin1String("1"));
    QCOMPARE(table.value(QLatin1String("width")), QLatin1String("80%"));
    // The options turned off leave no trace: no number or band classes, no nowrap, and no font
    // size when fontSize is 0.
    for (const char *absent : {"class=\"n\"", "class=\"b\"", "nowrap", "font-size"})
        QVERIFY2(!html.contains(QLatin1String(absent)), absent);
}

void TestGridExport::htmlSettingsDialog()
{
    Grid grid;
    fillMeasurements(*grid.model(), britishLocale());
    GridHtmlSettingsDialog dialog(&grid);
    QStringList pages;
    DialogScript dialogs;
    // The script handles the next dialog shown: it records the tab titles, sets a border of 4 and
    // a prefix, then accepts.
    dialogs.expectAny([&pages](QWidget *window) {
        auto *tabs = window->findChild<QTabWidget *>(QStringLiteral("Pages"));
        for (int i = 0; i < tabs->count(); ++i)
            pages << tabs->tabText(i);
        window->findChild<QSpinBox *>(QStringLiteral("BorderWidth"))->setValue(4);
        window->findChild<QPlainTextEdit *>(QStringLiteral("PrefixTags"))
            ->setPlainText(QStringLiteral("<p>Plate 9</p>"));
        QMetaObject::invokeMethod(window, "accept");
    });
    // execute returns true on accept, and the accepted settings are then used when the grid is
    // exported as HTML.
    QVERIFY(dialog.execute());
    QCOMPARE(pages, QStringList({QStringLiteral("General"), QStringLiteral("Cells"),
                                 QStringLiteral("Tags"), QStringLiteral("Files")}));
    GridExport::write(GridExportFormat::Html, path(QStringLiteral("d.html")), grid, QString());
    const QByteArray html = readFile(path(QStringLiteral("d.html")));
    QVERIFY(html.contains("<table border=\"4\""));
    QVERIFY(html.contains("<p>Plate 9</p>"));

    // This time the change is cancelled, so the grid keeps a border of 4 instead of 9.
    dialogs.expectAny([](QWidget *window) {
        window->findChild<QSpinBox *>(QStringLiteral("BorderWidth"))->setValue(9);
        DialogScript::cancel(window);
    });
    QVERIFY(!dialog.execute());
    VERIFY_DIALOGS(dialogs);
    QCOMPARE(grid.htmlSettings().borderWidth, 4);
}

void TestGridExport::xmlReadBack()
{
    GridModel model;
    fillMeasurements(model, britishLocale());
    const QString file = path(QStringLiteral("t.xml"));
    GridWriters::writeXml(file, model);
    const ProgramOutput lint =
        runProgram(QStringLiteral("xmllint"), {QStringLiteral("--noout"), file});
    QCOMPARE(lint.exitCode, 0);
    QCOMPARE(lint.errors, QByteArray());

    QXmlStreamReader reader(readFile(file));
    QVERIFY(reader.readNextStartElement());
    // The root element, then one record per data row, each with one child per non-empty cell named
    // by its encoded header.
    QCOMPARE(reader.name(), QLatin1String("VastelPelmoraXML"));
    int row = 0;
    while (reader.readNextStartElement()) {
        QCOMPARE(reader.name(), QLatin1String("VastelPelmoraXMLRecord"));
        QList<std::pair<QString, QString>> fields;
        // Element names are decoded back into headers so they can be compared with the model's.
        while (reader.readNextStartElement())
            fields.append({decodeXmlName(reader.name().toString()), reader.readElementText()});
        QList<std::pair<QString, QString>> expected;
        for (int c = 0; c < model.columnCount(); ++c) {
            // An empty cell has no element at all, so it is left out of the expected list.
            if (!model.isEmpty(row, c))
                expected.append({model.header(c), model.text(row, c)});
        }
        QCOMPARE(fields, expected);
        ++row;
    }
    QVERIFY2(!reader.hasError(), qPrintable(reader.errorString()));
    // Exactly one record per data row.
    QCOMPARE(row, model.rowCount());
}

void TestGridExport::xmlNames_data()
{
    QTest::addColumn<QString>("header");
    QTest::addColumn<QString>("name");
    QTest::newRow("valid as it stands") << "Blank"
                                        << "Blank";
    QTest::newRow("blank and degree sign") << "Cover C°"
                                           << "Cover_x0020_C_x00B0_";
    QTest::newRow("well") << "Well 3"
                          << "Well_x0020_3";
    QTest::newRow("well with legend") << "Well 3 - Ctrl"
                                      << "Well_x0020_3_x0020_-_x0020_Ctrl";
    // A name may not begin with a digit, so a leading digit is escaped too.
    QTest::newRow("leading digit") << "3D"
                                   << "_x0033_D";
    QTest::newRow("colon") << "a:b"
                           << "a_x003A_b";
    // An underscore that would start an escape is escaped itself, so decoding gives back "_x0041_"
    // and not "A".
    QTest::newRow("a literal escape keeps its underscore") << "_x0041_"
                                                           << "_x005F_x0041_";
    // Letters beyond ASCII stay as they are; only characters not allowed in a name are escaped.
    QTest::newRow("letters beyond ASCII") << "Ωmega é"
                                          << "Ωmega_x0020_é";
    // A code point beyond 16 bits takes the eight-digit form.
    QTest::newRow("beyond 16 bits") << QString::fromUcs4(U"a\U000F0000") << "a_x000F0000_";
    // An empty header becomes "_", since an element name cannot be empty.
    QTest::newRow("empty") << ""
                           << "_";
}

void TestGridExport::xmlNames()
{
    QFETCH(QString, header);
    QFETCH(QString, name);
    QCOMPARE(GridWriters::xmlName(header), name);
    // The round trip is skipped for the empty header, because "_" decodes to "_".
    if (!header.isEmpty())
        QCOMPARE(decodeXmlName(name), header);
    // A real parser takes it as an element name.
    QXmlStreamReader reader(QStringLiteral("<%1/>").arg(name));
    QVERIFY(reader.readNextStartElement());
    QCOMPARE(reader.name().toString(), name);
}

void TestGridExport::failedWriterLeavesTheFileAlone()
{
    GridModel model;
    fillMeasurements(model, britishLocale());
    const QString file = path(QStringLiteral("kept.html"));
    // An earlier file already at the target path.
    writeFile(file, "the export of yesterday");
    GridHtmlSettings settings;
    // A footer file that does not exist makes the writer fail.
    settings.footerFile = path(QStringLiteral("missing-footer.html"));
    try {
        GridHtml::writeFile(file, model, settings);
        QFAIL("no exception");
    } catch (const Exception &error) {
        QVERIFY2(error.message().contains(QStringLiteral("missing-footer.html")),
                 qPrintable(error.message()));
    }
    // The old contents remain and no temporary file is left; the folder holds only kept.html.
    QCOMPARE(readFile(file), QByteArray("the export of yesterday"));
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden),
             QStringList({QStringLiteral("kept.html")}));
}

void TestGridExport::unwritableFileRaises_data()
{
    QTest::addColumn<GridExportFormat>("format");
    // One data row per export format, named by its file extension.
    for (const GridExportFormat format : GridExport::formats())
        QTest::newRow(qPrintable(GridExport::extension(format))) << format;
}

void TestGridExport::unwritableFileRaises()
{
    QFETCH(GridExportFormat, format);
    Grid grid;
    fillMeasurements(*grid.model(), britishLocale());
    // A folder stands where the file should go.
    const QString file = path(QStringLiteral("taken"));
    // A folder sits at the target path, so opening it as a file fails for every writer.
    QVERIFY(QDir().mkpath(file));
    try {
        GridExport::write(format, file, grid, QStringLiteral("S"));
        QFAIL("no exception");
    } catch (const Exception &error) {
        // The message must name the path in the platform's separators.
        QVERIFY2(error.message().contains(QDir::toNativeSeparators(file)),
                 qPrintable(error.message()));
    }
    QVERIFY(QFileInfo(file).isDir());
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

void TestGridExport::saveFlow_data()
{
    QTest::addColumn<GridExportFormat>("format");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("extension");
    QTest::newRow("xls") << GridExportFormat::Excel << "XLS files (*.xls)"
                         << "xls";
    QTest::newRow("csv") << GridExportFormat::Csv << "CSV files (*.csv)"
                         << "csv";
    QTest::newRow("txt") << GridExportFormat::Ascii << "TXT files (*.txt)"
                         << "txt";
    QTest::newRow("rtf") << GridExportFormat::Rtf << "RTF files (*.rtf)"
                         << "rtf";
    QTest::newRow("html") << GridExportFormat::Html << "HTML files (*.html)"
                          << "html";
    QTest::newRow("xml") << GridExportFormat::Xml << "XML files (*.xml)"
                         << "xml";
}

void TestGridExport::saveFlow()
{
    QFETCH(GridExportFormat, format);
    QFETCH(QString, filter);
    QFETCH(QString, extension);
    Grid grid;
    fillMeasurements(*grid.model(), britishLocale());
    GridSaveDialog dialog;
    QString title;
    QStringList filters;
    QString suffix;
    // The hook gets the configured dialog, records its title, filters and default suffix, and
    // returns a path without an extension.
    GridExport::setSaveDialogHook([&](QFileDialog &shown) {
        title = shown.windowTitle();
        filters = shown.nameFilters();
        suffix = shown.defaultSuffix();
        return path(QStringLiteral("export")); // typed without an extension
    });
    GridExport::run(format, grid, dialog, QStringLiteral("EXP-17"));
    QCOMPARE(title, QStringLiteral("Save "));
    QCOMPARE(filters, QStringList({filter}));
    QCOMPARE(suffix, extension);
    // The export adds the format's extension to the typed name.
    const QString written = path(QStringLiteral("export.") + extension);
    QVERIFY(QFileInfo(written).size() > 0);

    // An XML export asks nothing and opens nothing afterwards.
    if (format == GridExportFormat::Xml) {
        QCOMPARE(m_boxes->count(), 0);
        QVERIFY(m_opened.isEmpty());
        return;
    }
    // Every other format asks once whether to view the file; with the recorder's answer the file
    // is then opened.
    QCOMPARE(m_boxes->count(), 1);
    QCOMPARE(m_boxes->last().text, QStringLiteral("Would you like to view the saved file?"));
    QCOMPARE(m_boxes->last().title, QStringLiteral("View"));
    QCOMPARE(m_boxes->last().flags, 0x21u);
    QCOMPARE(m_opened, QStringList({written}));
}

void TestGridExport::saveFlowCancelsAndViewerFailure()
{
    Grid grid;
    fillMeasurements(*grid.model(), britishLocale());
    GridSaveDialog dialog;
    QString chosen;
    // An empty return means the dialog was cancelled; chosen changes between the runs below.
    GridExport::setSaveDialogHook([&chosen](QFileDialog &) { return chosen; });

    // The dialog cancelled: nothing written, nothing asked.
    GridExport::run(GridExportFormat::Csv, grid, dialog, QString());
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList());
    QCOMPARE(m_boxes->count(), 0);

    // The question cancelled: the file stays, nothing opens.
    chosen = path(QStringLiteral("a.csv"));
    // IDCANCEL answers the view question.
    m_boxes->answerNext(IDCANCEL);
    GridExport::run(GridExportFormat::Csv, grid, dialog, QString());
    QVERIFY(QFile::exists(chosen));
    QVERIFY(m_opened.isEmpty());

    // No program opens it.
    chosen = path(QStringLiteral("b.html"));
    // From here on the shell-open hook reports failure.
    m_openSucceeds = false;
    GridExport::run(GridExportFormat::Html, grid, dialog, QString());
    QCOMPARE(m_opened, QStringList({chosen}));
    // Three boxes in all: the view questions for a.csv and b.html, then the error.
    QCOMPARE(m_boxes->count(), 3);
    QCOMPARE(m_boxes->last().text, QStringLiteral("Error starting viewer!"));
    QCOMPARE(m_boxes->last().title, QStringLiteral("Error"));
    QCOMPARE(m_boxes->last().flags, 0x10u);
    QVERIFY(QFile::exists(chosen));
}

// A window's save dialog is not made while the window opens; the first export makes it, as
// a child of the window, and the next export shows the same dialog in the folder chosen last.
void TestGridExport::saveDialogMadeWhenFirstNeeded()
{
    Grid grid;
    fillMeasurements(*grid.model(), britishLocale());
    QWidget window;
    GridSaveDialog component(&window);
    // The component is named SaveDialog1, and no file dialog exists under the window yet.
    QCOMPARE(component.objectName(), QStringLiteral("SaveDialog1"));
    QVERIFY(!window.findChild<QFileDialog *>());
    QList<QFileDialog *> shown;
    QStringList folders;
    // The hook records each dialog and the folder it starts in, moves it to the test folder, and
    // returns an empty path so that nothing is written.
    GridExport::setSaveDialogHook([&](QFileDialog &dialog) {
        shown << &dialog;
        folders << dialog.directory().absolutePath();
        dialog.setDirectory(m_dir->path());
        return QString();
    });
    GridExport::run(GridExportFormat::Csv, grid, component, QString());
    GridExport::run(GridExportFormat::Html, grid, component, QString());
    QCOMPARE(shown.size(), 2);
    // The same dialog object both times, and the second run starts in the folder the first one
    // left.
    QCOMPARE(shown.at(1), shown.at(0));
    QCOMPARE(shown.at(0)->parentWidget(), &window);
    QCOMPARE(shown.at(0)->windowTitle(), QStringLiteral("Save "));
    QCOMPARE(folders.at(1), QDir(m_dir->path()).absolutePath());
}

void TestGridExport::saveDialogAsksBeforeCreating()
{
    Grid grid;
    fillMeasurements(*grid.model(), britishLocale());
    GridSaveDialog dialog;
    const QString folder = m_dir->path();
    DialogScript dialogs;
    // Types a name in the save dialog and presses Save; when the dialog stays open (a
    // question answered No, a folder refused), cancels it.
    auto answer = [&dialogs, folder](const QString &name, bool stillOpenAfterNo) {
        dialogs.expect<QFileDialog>([folder, name, stillOpenAfterNo](QFileDialog *shown) {
            shown->setDirectory(folder);
            shown->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(name);
            static_cast<QDialog *>(shown)->accept();
            if (stillOpenAfterNo) {
                QVERIFY(shown->isVisible());
                shown->reject();
            }
        });
    };

    // Declining to create the file leaves the dialog open; then cancelling writes nothing.
    m_boxes->answerNext(IDNO);
    // The IDNO queued just above answers the question about creating the file.
    answer(QStringLiteral("table"), true);
    GridExport::run(GridExportFormat::Csv, grid, dialog, QString());
    QCOMPARE(m_boxes->count(), 1);
    QVERIFY(m_boxes->last().text.endsWith(
        QStringLiteral("table.csv\nThis file does not exist.\nCreate the file?")));
    QCOMPARE(m_boxes->last().title, QStringLiteral("Save "));
    // A Yes/No question with an exclamation icon, titled like the save dialog.
    QCOMPARE(m_boxes->last().flags, unsigned(MB_YESNO | MB_ICONEXCLAMATION));

    // A folder that does not exist is refused.
    answer(QStringLiteral("missing/table"), true);
    GridExport::run(GridExportFormat::Csv, grid, dialog, QString());
    QCOMPARE(m_boxes->count(), 2);
    QVERIFY(m_boxes->last().text.endsWith(
        QStringLiteral("Path does not exist.\nCheck the path and try again.")));
    // Neither the file nor the missing folder was created.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot),
             QStringList());

    // Yes to creating it: written with the format's extension, then the view question.
    answer(QStringLiteral("table"), false);
    GridExport::run(GridExportFormat::Csv, grid, dialog, QString());
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList({QStringLiteral("table.csv")}));
    // Four boxes: the two above, then this run's question about creating the file and its view
    // question.
    QCOMPARE(m_boxes->count(), 4);
    // The answer to the view question led to opening table.csv.
    QCOMPARE(m_opened, QStringList({QDir(folder).filePath(QStringLiteral("table.csv"))}));
    VERIFY_DIALOGS(dialogs);
}

void TestGridExport::menus()
{
    QMenu exportMenu;
    // The number given is added to each item's object name, so 2 gives "ExcelFormat2" and so on,
    // in this order.
    const QList<QAction *> items = GridExport::addExportItems(&exportMenu, 2);
    QStringList names;
    QStringList texts;
    for (const QAction *item : items) {
        names << item->objectName();
        texts << item->text();
    }
    QCOMPARE(names, QStringList({QStringLiteral("ExcelFormat2"), QStringLiteral("CSVFormat2"),
                                 QStringLiteral("ASCIIFormat2"), QStringLiteral("RTFFormat2"),
                                 QStringLiteral("HTMLFormat2"), QStringLiteral("XMLFormat2")}));
    QCOMPARE(texts,
             QStringList({QStringLiteral("Excel Format..."), QStringLiteral("CSV Format..."),
                          QStringLiteral("ASCII Format..."), QStringLiteral("RTF Format..."),
                          QStringLiteral("HTML Format..."), QStringLiteral("XML Format...")}));
    QMenu setupMenu;
    // The setup items take the same suffix: Page Setup first, then HTML Setup.
    const QList<QAction *> setup = GridExport::addSetupItems(&setupMenu, 1);
    QCOMPARE(setup.at(0)->objectName(), QStringLiteral("PageSetup1"));
    QCOMPARE(setup.at(0)->text(), QStringLiteral("Page Setup..."));
    QCOMPARE(setup.at(1)->objectName(), QStringLiteral("HTMLSetup1"));
    QCOMPARE(setup.at(1)->text(), QStringLiteral("HTML Setup..."));
}

QTEST_MAIN(TestGridExport)
#include "tst_gridexport.moc"
