/*
 * Tests the rich-text writer and reader. RichTextDocument values go to RTF bytes and come back,
 * and RTF written elsewhere is read with its tables, escapes and ignorable groups. The tests also
 * convert to and from QTextDocument, and save and load files, including failures that throw. Most
 * cases write a document, inspect the bytes through body() or the group balance check, then read
 * them back and compare the plain text or the paragraphs. formattedDocument() supplies the one
 * document with fonts, sizes, bold and italic that the format round trips share.
 */
#include "platform/Errors.h"
#include "platform/text/RichText.h"
#include "tests/support/RtfGroups.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>

namespace {

// The body of a written document: what stands between the header line and the closing brace.
QByteArray body(const QByteArray &rtf)
{
    // The header is taken to end on the line holding the first size keyword; the body starts after
    // that line's CR LF.
    const qsizetype start = rtf.indexOf("\\fs");
    const qsizetype lineEnd = rtf.indexOf("\r\n", start);
    // The length runs up to, but not including, the last closing brace. For
    // "...\fs20\r\nabc\par\r\n}\r\n" this gives "abc\par\r\n".
    return rtf.mid(lineEnd + 2, rtf.lastIndexOf('}') - lineEnd - 2);
}

// A document with a font of its own, a heading in a size of its own, an empty paragraph and
// runs in every format.
RichTextDocument formattedDocument()
{
    RichTextDocument doc;
    doc.fontName = QStringLiteral("Arial");
    doc.pointSize = 11;
    // Each run is text, bold, italic and point size. A size of 0 writes no size keyword and uses
    // the document's size. The empty third paragraph has no runs at all.
    doc.paragraphs = {
        {{{QStringLiteral("Title"), true, false, 16}}},
        {{{QStringLiteral("plain "), false, false, 0},
          {QStringLiteral("bold"), true, false, 0},
          {QStringLiteral(" and "), false, false, 0},
          {QStringLiteral("bold italic"), true, true, 0}}},
        {},
        {{{QStringLiteral("small \u00a9 \u20ac"), false, true, 8}}},
    };
    return doc;
}

} // namespace

class TestRichText : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void escapes_data();
    void escapes();
    void documentStructure();
    void plainTextRoundTrip_data();
    void plainTextRoundTrip();
    void formatsRoundTrip();
    void readsRtfFromElsewhere();
    void readsTableRowsAsTabbedLines();
    void rejectsWhatIsNotRtf();
    void textDocumentFormats();
    void savesFileAndReportsFailure();
    void fillsTextDocument();
    void loadsFileAndReportsFailure();
};

void TestRichText::escapes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("written");
    QTest::newRow("backslash") << QStringLiteral("C:\\data") << QByteArray("C:\\\\data");
    QTest::newRow("braces") << QStringLiteral("{x}") << QByteArray("\\{x\\}");
    // Characters in the 1252 code page are written as hex escapes, for example ° as \'b0.
    QTest::newRow("latin-1") << QStringLiteral("37.5 °C, Müller")
                             << QByteArray("37.5 \\'b0C, M\\'fcller");
    QTest::newRow("euro") << QStringLiteral("5 €") << QByteArray("5 \\u8364?");
    QTest::newRow("greek") << QStringLiteral("Ωμ") << QByteArray("\\u937?\\u956?");
    // Codes above 32767 are written as signed 16-bit numbers: 0xFF21 is 65313, and 65313 - 65536
    // gives -223.
    QTest::newRow("above 32767") << QString(QChar(0xFF21)) << QByteArray("\\u-223?");
    QTest::newRow("outside the BMP")
        << QStringLiteral("\U0001F600") << QByteArray("\\u-10179?\\u-8704?");
    // The space after \tab ends the keyword, so the reader does not take b as part of it.
    QTest::newRow("tab") << QStringLiteral("a\tb") << QByteArray("a\\tab b");
    // Bytes 0x01 and 0x7f are dropped when written, so escapes() removes them from the expected
    // read-back text.
    QTest::newRow("control dropped") << QStringLiteral("a\x01\x7f") << QByteArray("a");
    QTest::newRow("keyword-like text") << QStringLiteral("\\par") << QByteArray("\\\\par");
}

void TestRichText::escapes()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, written);
    const QByteArray rtf = RichText::write(RichTextDocument::fromPlainText(text));
    // A one-line text gives one paragraph, and every paragraph ends with \par and CR LF.
    QCOMPARE(body(rtf), written + "\\par\r\n");
    QCOMPARE(RichText::read(rtf).toPlainText(), text.remove(u'\x01').remove(u'\x7f'));
}

void TestRichText::documentStructure()
{
    // CR LF and LF both end a paragraph, and the trailing newline adds an empty last one: four
    // paragraphs, with the second and fourth empty.
    const QByteArray rtf = RichText::write(RichTextDocument::fromPlainText(
        QStringLiteral("Experiment 12\r\n\r\nTemp {°C}\n"), QStringLiteral("Courier New"), 10));
    QVERIFY(rtf.startsWith("{\\rtf1\\ansi\\ansicpg1252\\deff0"));
    QVERIFY(rtf.contains("{\\fonttbl{\\f0\\fmodern\\fcharset0 Courier New;}}"));
    // Sizes are written in half points, so 10 points becomes \fs20.
    QVERIFY(rtf.contains("\\f0\\fs20"));
    QVERIFY(rtf.endsWith("}\r\n"));
    QVERIFY(rtfGroupsBalance(rtf));
    QCOMPARE(rtf.count("\\par\r\n"), 4);
    QCOMPARE(body(rtf),
             QByteArray("Experiment 12\\par\r\n\\par\r\nTemp \\{\\'b0C\\}\\par\r\n\\par\r\n"));
    // Seven-bit bytes only, so the file reads the same in every code page.
    QVERIFY(std::all_of(rtf.begin(), rtf.end(), [](char c) { return uchar(c) < 0x80; }));
}

void TestRichText::plainTextRoundTrip_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("readBack");
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("one line") << QStringLiteral("Summary") << QStringLiteral("Summary");
    // A lone CR and CR LF both read back as LF.
    QTest::newRow("CR LF lines") << QStringLiteral("a\r\nb\r\n") << QStringLiteral("a\nb\n");
    QTest::newRow("CR lines") << QStringLiteral("a\rb") << QStringLiteral("a\nb");
    QTest::newRow("blank lines") << QStringLiteral("\n\nx\n\n") << QStringLiteral("\n\nx\n\n");
    QTest::newRow("leading blanks")
        << QStringLiteral("  indented\n\t tab") << QStringLiteral("  indented\n\t tab");
    QTest::newRow("everything") << QStringLiteral("{\\}é€\U0001F600 ;")
                                << QStringLiteral("{\\}é€\U0001F600 ;");
}

void TestRichText::plainTextRoundTrip()
{
    QFETCH(QString, text);
    QFETCH(QString, readBack);
    const QByteArray rtf = RichText::write(RichTextDocument::fromPlainText(text));
    const RichTextDocument doc = RichText::read(rtf);
    QCOMPARE(doc.toPlainText(), readBack);
    // fromPlainText was given no font here, so these are its defaults and they survive the round
    // trip.
    QCOMPARE(doc.fontName, QStringLiteral("Courier New"));
    QCOMPARE(doc.pointSize, 10);
}

void TestRichText::formatsRoundTrip()
{
    const RichTextDocument doc = formattedDocument();
    const QByteArray rtf = RichText::write(doc);
    // The 16-point title is written as \fs32 inside its own group, and runs at the document's size
    // carry no size keyword.
    QVERIFY(rtf.contains("{\\b\\fs32 Title}\\par"));
    QVERIFY(rtf.contains("plain {\\b bold} and {\\b\\i bold italic}\\par"));
    QVERIFY(rtfGroupsBalance(rtf));
    const RichTextDocument back = RichText::read(rtf);
    QCOMPARE(back.fontName, doc.fontName);
    QCOMPARE(back.pointSize, doc.pointSize);
    // The paragraphs match exactly, including the empty paragraph and the 8-point italic run with
    // © and €.
    QCOMPARE(back.paragraphs, doc.paragraphs);
}

void TestRichText::readsRtfFromElsewhere()
{
    // Written by another word processor: ignorable destinations, tables of fonts and
    // colours, \uc2 fallbacks, \line, raw Latin-1 bytes and formats that switch off.
    const QByteArray rtf =
        "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 Calibri;}"
        "{\\f1\\fswiss Arial;}}\r\n"
        "{\\colortbl ;\\red255\\green0\\blue0;}\r\n"
        "{\\*\\generator Riched20 10.0;}\\viewkind4\\uc1\r\n"
        "\\pard\\sa200\\f0\\fs22 Caf\\'e9 \\b bold\\b0  \\i it\\i0\\par\n"
        "{\\uc2\\u8364\\'80\\'80 x}\\line second\\tab end\\par\n"
        "{\\*\\ignored {nested text}} \\emdash\\~\\{ok\\}\\par\n"
        "\\'80 raw \xe9\\par\n}";
    const RichTextDocument doc = RichText::read(rtf);
    // The font comes from the font table entry for \f0, and \fs22 is 22 half points, so 11.
    QCOMPARE(doc.fontName, QStringLiteral("Calibri"));
    QCOMPARE(doc.pointSize, 11);
    QCOMPARE(doc.toPlainText(),
             QStringLiteral("Café bold it\n€ x\nsecond\tend\n —\u00a0{ok}\n€ raw é"));
    // Runs split where \b and \i switch, so run 1 is "bold", run 2 is the text between \b0 and \i,
    // and run 3 is "it".
    QCOMPARE(doc.paragraphs.at(0).runs.at(1).text, QStringLiteral("bold"));
    QVERIFY(doc.paragraphs.at(0).runs.at(1).bold);
    QVERIFY(doc.paragraphs.at(0).runs.at(3).italic);
    QVERIFY(!doc.paragraphs.at(0).runs.at(2).bold);
}

void TestRichText::readsTableRowsAsTabbedLines()
{
    // A table as word processors write it: row definitions, cells in groups, an empty last
    // cell; the text after the table is a paragraph of its own.
    const QByteArray rtf =
        "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\r\n"
        "\\trowd\\trgaph108\\trhdr\\clbrdrt\\brdrs\\cellx1000\\cellx2000\\cellx3000\r\n"
        "\\pard\\intbl{\\b Well 1}\\cell {Cover C\\'b0}\\cell \\cell\\row\r\n"
        "\\trowd\\cellx1000\\cellx2000\\cellx3000\r\n"
        "\\pard\\intbl\\qr 0.123\\cell 37.0\\cell a\\tab b\\cell\\row\r\n"
        "\\pard after\\par}";
    const RichTextDocument doc = RichText::read(rtf);
    // Each \cell becomes a tab and each \row ends a line, so the empty last cell leaves a trailing
    // tab on the first row. A \tab inside a cell is also a tab.
    QCOMPARE(doc.toPlainText(),
             QStringLiteral("Well 1\tCover C\u00b0\t\n0.123\t37.0\ta\tb\nafter"));
    QVERIFY(doc.paragraphs.at(0).runs.at(0).bold);
}

void TestRichText::rejectsWhatIsNotRtf()
{
    // Input that does not open as RTF, including empty input, throws ConvertError instead of
    // giving an empty document.
    QVERIFY_THROWS_EXCEPTION(ConvertError, RichText::read("plain text"));
    QVERIFY_THROWS_EXCEPTION(ConvertError, RichText::read(QByteArray()));
    // Truncated RTF gives what it holds without reading past its end.
    const RichTextDocument doc = RichText::read("{\\rtf1 abc\\'4");
    QCOMPARE(doc.toPlainText(), QStringLiteral("abc"));
    QCOMPARE(RichText::read("{\\rtf1 a\\u").toPlainText(), QStringLiteral("a"));
}

void TestRichText::textDocumentFormats()
{
    // The default font is set so that only the 14-point span differs from the document size and
    // carries a size of its own.
    QTextDocument text;
    QFont font(QStringLiteral("Courier New"));
    font.setPointSize(10);
    text.setDefaultFont(font);
    text.setHtml(QStringLiteral("<p>one <b>two</b></p><p><i>three</i> <span "
                                "style=\"font-size:14pt\">big</span><br/>four</p>"));
    const RichTextDocument doc = RichTextDocument::fromTextDocument(text);
    QCOMPARE(doc.toPlainText(), QStringLiteral("one two\nthree big\nfour"));
    QVERIFY(doc.paragraphs.at(0).runs.at(1).bold);
    QVERIFY(doc.paragraphs.at(1).runs.at(0).italic);
    QCOMPARE(doc.paragraphs.at(1).runs.last().pointSize, 14);
    // A document built from QTextDocument must also survive writing and reading RTF unchanged.
    QCOMPARE(RichText::read(RichText::write(doc)).paragraphs, doc.paragraphs);
}

void TestRichText::savesFileAndReportsFailure()
{
    QTemporaryDir dir;
    // The .doc name does not matter; the contents are RTF.
    const QString path = dir.filePath(QStringLiteral("summary.doc"));
    const RichTextDocument doc = RichTextDocument::fromPlainText(QStringLiteral("line 1\nline 2"));
    RichText::saveFile(path, doc);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The saved bytes are exactly what write() returns for the same document.
    QCOMPARE(file.readAll(), RichText::write(doc));
    file.close();
    // Saving again replaces the file.
    RichText::saveFile(path, RichTextDocument::fromPlainText(QStringLiteral("x")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(RichText::read(file.readAll()).toPlainText(), QStringLiteral("x"));
    // A directory that does not exist makes saving throw instead of failing silently.
    QVERIFY_THROWS_EXCEPTION(
        Exception, RichText::saveFile(dir.filePath(QStringLiteral("no/such/dir/a.doc")), doc));
}

void TestRichText::fillsTextDocument()
{
    const RichTextDocument doc = formattedDocument();
    // What the document held before is replaced, format and all.
    QTextDocument text;
    text.setHtml(QStringLiteral("<h1>old</h1><p>old <b>text</b></p>"));
    doc.toTextDocument(text);
    // One block per paragraph, the empty one included, and none left from the old heading and
    // paragraph.
    QCOMPARE(text.blockCount(), 4);
    QCOMPARE(text.defaultFont().family(), QStringLiteral("Arial"));
    QCOMPARE(text.defaultFont().pointSize(), 11);
    // Reading the filled QTextDocument back gives the same paragraphs, so sizes and formats were
    // applied per run.
    const RichTextDocument back = RichTextDocument::fromTextDocument(text);
    QCOMPARE(back.toPlainText(), doc.toPlainText());
    QCOMPARE(back.paragraphs, doc.paragraphs);
}

void TestRichText::loadsFileAndReportsFailure()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("EULA.DOC"));
    RichTextDocument doc = RichTextDocument::fromPlainText(QStringLiteral("Licence\nTerms"));
    // Making the first run bold checks that loadFile keeps formats, not only the text.
    doc.paragraphs[0].runs[0].bold = true;
    RichText::saveFile(path, doc);
    QCOMPARE(RichText::loadFile(path).paragraphs, doc.paragraphs);

    QFile plain(dir.filePath(QStringLiteral("plain.doc")));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.write("Just words, no rich text.");
    plain.close();
    // A file that opens but is not RTF gives ConvertError, while a missing file gives the
    // Exception below.
    QVERIFY_THROWS_EXCEPTION(ConvertError, RichText::loadFile(plain.fileName()));
    QVERIFY_THROWS_EXCEPTION(Exception, RichText::loadFile(dir.filePath(QStringLiteral("none"))));
    // A folder where the file should be cannot be read either.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder.doc")));
    QVERIFY_THROWS_EXCEPTION(Exception,
                             RichText::loadFile(dir.filePath(QStringLiteral("folder.doc"))));
}

QTEST_MAIN(TestRichText)
#include "tst_richtext.moc"
