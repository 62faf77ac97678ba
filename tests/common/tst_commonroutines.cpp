/*
 * Checks the program's shared routines with Qt Test. Decimal text is read through ParseDecimal,
 * ReadDecimal and ReadDecimalList. Delimited text is split both as a QString and as bytes. The
 * file also checks the well colour table and its RGB drawing, filter names, the two markers, the
 * load-error boxes and their text and flags, the helpers that open a window only if it loaded, and
 * the program folder. Each slot ending in _data fills named columns row by row, and the slot of
 * the same name QFETCHes one row per run. Boxes raised during a test are read back through a
 * MessageBoxRecorder held for that test's scope.
 */
#include "common/Filters.h"
#include "common/LoadFailed.h"
#include "common/Markers.h"
#include "common/MeasurementRecord.h"
#include "common/ParseDecimal.h"
#include "platform/system/ProgramFolder.h"
#include "common/SplitDelimited.h"
#include "common/WellColors.h"
#include "platform/Errors.h"
#include "tests/support/MessageBoxRecorder.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QFileInfo>
#include <QLocale>
#include <QPointer>
#include <QSet>
#include <QTest>
#include <QTimer>

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstring>
#include <limits>

// A window that loads its data in its constructor, as the opener sees it.
class LoadingDialog : public QDialog
{
public:
    // Fails during construction, as a real loading window would: the one error box is raised
    // before any caller holds the window, and LoadFailed is set after it.
    explicit LoadingDialog(bool fail)
    {
        if (fail) {
            ShowLoadError(LoadError::Loading);
            LoadFailed = true;
        }
    }
    // Set only on the failing path; the window tests build one dialog of each kind and hand it to
    // ExecIfLoaded or KeepIfLoaded.
    bool LoadFailed = false;
};

// QTEST_MAIN runs each private slot as a test function, and a slot named X_data supplies the rows
// for X.
class TestCommonRoutines : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parseDecimal_data();
    void parseDecimal();
    void parseDecimalIgnoresLocale();
    void parseDecimalLeavesTextAlone();
    void parseDecimalReadsPlainNumbersExactly();
    void splitDelimited_data();
    void splitDelimited();
    void splitDelimitedReplacesList();
    void wellColorsTable();
    void wellColorDrawsRgb();
    void filterNamesAndChannels();
    void markers();
    void loadErrorBoxes_data();
    void loadErrorBoxes();
    void failedWindowIsNeverShown();
    void loadedWindowIsShownAndDeleted();
    void programFolderIsExecutableFolder();
};

// Each row pairs a text with the double it must read to. A comma or a point is the decimal mark,
// and the first mark seen fixes it, so any later mark ends the number. Text with no leading number
// reads as 0.
void TestCommonRoutines::parseDecimal_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<double>("expected");
    QTest::newRow("comma mark") << QByteArray("12,5") << 12.5;
    QTest::newRow("day number") << QByteArray("40197,5") << 40197.5;
    // The point comes first, so it is the mark and the comma ends the number: 1.234, not 1234.5.
    QTest::newRow("point wins, comma ends") << QByteArray("1.234,5") << 1.234;
    QTest::newRow("second comma ends") << QByteArray("1,2,3") << 1.2;
    QTest::newRow("empty") << QByteArray("") << 0.0;
    QTest::newRow("null marker") << QByteArray("(NULL)") << 0.0;
    QTest::newRow("zero with comma") << QByteArray("0,000") << 0.0;
    QTest::newRow("negative comma") << QByteArray("-3,5") << -3.5;
    QTest::newRow("leading blanks") << QByteArray("  7,25") << 7.25;
    QTest::newRow("leading tab and newline") << QByteArray("\t\n8.5") << 8.5;
    QTest::newRow("trailing letters") << QByteArray("12abc") << 12.0;
    QTest::newRow("plus sign") << QByteArray("+4,5") << 4.5;
    QTest::newRow("point decimals") << QByteArray("0.1234") << 0.1234;
    QTest::newRow("exponent") << QByteArray("1e3") << 1000.0;
    QTest::newRow("comma and exponent") << QByteArray("2,5E-2") << 0.025;
    // An 'e' counts as an exponent only with digits after it, after an optional sign; otherwise
    // reading stops before the 'e' and gives 7.
    QTest::newRow("letter e without digits") << QByteArray("7e") << 7.0;
    QTest::newRow("exponent sign without digits") << QByteArray("7e+x") << 7.0;
    QTest::newRow("bare fraction") << QByteArray(".5") << 0.5;
    QTest::newRow("trailing mark") << QByteArray("5.") << 5.0;
    QTest::newRow("sign only") << QByteArray("-") << 0.0;
    QTest::newRow("mark only") << QByteArray(",") << 0.0;
    QTest::newRow("blank inside ends") << QByteArray("3 4") << 3.0;
    // Only decimal digits are taken: "0x1A" stops at the 'x' after reading 0, and "inf" has no
    // digit at all, so both give 0.
    QTest::newRow("no hex") << QByteArray("0x1A") << 0.0;
    QTest::newRow("no infinity word") << QByteArray("inf") << 0.0;
    // A too-small exponent reads as 0 rather than failing; its too-large counterpart gives
    // infinity further down.
    QTest::newRow("underflow") << QByteArray("1e-999") << 0.0;
    // The whole text is read and rounded once, so the result equals the double the compiler makes
    // from the shorter literal.
    QTest::newRow("long text read whole")
        << QByteArray("1234567890,12345678901234567890123456789") << 1234567890.1234567890123;
}

// The same row goes through the const char*, QByteArray and Latin-1 QString forms, which must all
// agree.
void TestCommonRoutines::parseDecimal()
{
    QFETCH(QByteArray, text);
    QFETCH(double, expected);
    QCOMPARE(ParseDecimal(text.constData()), expected);
    QCOMPARE(ParseDecimal(text), expected);
    QCOMPARE(ParseDecimal(QString::fromLatin1(text)), expected);
}

void TestCommonRoutines::parseDecimalIgnoresLocale()
{
    // A decimal-comma locale in both Qt and the C library must not change what is read.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // A null locale argument only queries the current value. The result is copied at once, because
    // the next setlocale call may overwrite the buffer it points to.
    const char *previous = std::setlocale(LC_NUMERIC, nullptr);
    const QByteArray saved(previous ? previous : "C");
    // If this locale is not installed, setlocale fails and leaves the C locale, and the checks
    // then cover only Qt's default.
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    QCOMPARE(ParseDecimal("12.5"), 12.5);
    QCOMPARE(ParseDecimal("12,5"), 12.5);
    QCOMPARE(ParseDecimal("1.234,5"), 1.234);
    // Both locales are put back before the checks below and before the slots that run later; Qt's
    // default goes back to C rather than to its earlier value.
    std::setlocale(LC_NUMERIC, saved.constData());
    QLocale::setDefault(QLocale::c());

    // Overflow gives a signed infinity, and a null pointer reads as 0 rather than failing.
    QCOMPARE(ParseDecimal("1e999"), std::numeric_limits<double>::infinity());
    QCOMPARE(ParseDecimal("-1e999"), -std::numeric_limits<double>::infinity());
    QCOMPARE(ParseDecimal(static_cast<const char *>(nullptr)), 0.0);
}

// The caller's buffer must be unchanged after reading, comma included.
void TestCommonRoutines::parseDecimalLeavesTextAlone()
{
    char text[] = "40197,5";
    QCOMPARE(ParseDecimal(text), 40197.5);
    QCOMPARE(std::strcmp(text, "40197,5"), 0);
}

// The plain decimals of a reply ("0.1234", "-12.5") must read to the very double the
// correctly rounding reader gives, the sign of a zero included, whatever their number of
// digits and decimals; a table would otherwise show and write numbers one unit off.
void TestCommonRoutines::parseDecimalReadsPlainNumbersExactly()
{
    // Reference reader. std::from_chars rejects a leading '+', so the sign is stripped by hand and
    // put back by negation; "-0" thus gives -0.0. The text must be non-empty, since the first byte
    // is read before any check.
    const auto exact = [](const QByteArray &text) {
        const char *first = text.constData();
        const char *last = first + text.size();
        const bool negative = *first == '-';
        if (*first == '-' || *first == '+')
            ++first;
        double value = 0;
        std::from_chars(first, last, value);
        return negative ? -value : value;
    };
    // Compares bit patterns, so 0.0 and -0.0 differ here although == treats them as equal.
    const auto same = [](double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; };

    // Hand-picked texts come first: signed zeros, a trailing point, leading zeros, exponents and
    // long digit runs.
    QList<QByteArray> texts = {"0",
                               "-0",
                               "+0.0",
                               "0.000",
                               "-0.000",
                               "5.",
                               "00012",
                               "1.5",
                               "-0.1",
                               "0.3",
                               "2.675",
                               "999999999999999",
                               "0.1",
                               "1e-3",
                               "1.",
                               "+7.25",
                               "4.35",
                               "9007199254740993",
                               "9.007199254740993",
                               "0.000000000000001"};
    // Every count of digits up to past the double's precision, each with every place of the
    // point, from a fixed sequence of digits.
    quint64 seed = 0x9E3779B97F4A7C15ull;
    // The loops add 8 texts for every count of digits from 1 to 19 and every count of decimals
    // from 0 up to that count: 8 × (2 + 3 + … + 20) = 8 × 209 = 1672 texts. Samples 0, 3 and 6 of
    // each group are negative.
    for (int digits = 1; digits <= 19; ++digits) {
        for (int decimals = 0; decimals <= digits; ++decimals) {
            for (int sample = 0; sample < 8; ++sample) {
                QByteArray text = sample % 3 == 0 ? "-" : "";
                for (int d = 0; d < digits; ++d) {
                    // The multiply-and-add wraps modulo 2^64 as unsigned arithmetic, and the fixed
                    // seed makes every run produce the same texts.
                    seed = seed * 6364136223846793005ull + 1442695040888963407ull;
                    // The point goes before digit number digits − decimals. With 3 digits and 1
                    // decimal that gives "12.3"; with decimals equal to digits it gives a bare
                    // fraction such as ".123"; with none it gives a whole number.
                    if (d == digits - decimals && decimals > 0)
                        text += '.';
                    // The digit is taken from the high bits, because the low bits of a
                    // power-of-two multiply-and-add repeat with short periods.
                    text += char('0' + (seed >> 33) % 10);
                }
                texts.append(text);
            }
        }
    }
    for (const QByteArray &text : texts) {
        // ReadDecimal must return a value, and that value must match the reference bit for bit.
        const std::optional<double> read = ReadDecimal(text.toStdString());
        QVERIFY2(read && same(*read, exact(text)), text.constData());
        QVERIFY2(same(ParseDecimal(text), exact(text)), text.constData());
        // In a measurement list, with more of the list after it and as its last item.
        const QByteArray list = text + ";" + text + ";0.25;" + text;
        std::vector<double> values;
        ReadDecimalList(std::string_view(list.constData(), size_t(list.size())), values);
        QVERIFY2(values.size() == 4 && same(values[0], exact(text)) &&
                     same(values[1], exact(text)) && values[2] == 0.25 &&
                     same(values[3], exact(text)),
                 list.constData());
    }
}

// Rows give the text, the separator and the items expected. No items come from empty or all-blank
// text. Blanks and tabs end an unquoted item, and a trailing separator adds an empty item. Quotes
// keep separators and blanks, a doubled quote inside them gives one quote, and an unclosed quote
// runs to the end.
void TestCommonRoutines::splitDelimited_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QStringList>("items");
    const QString semi = QStringLiteral(";");
    QTest::newRow("two items") << QStringLiteral("a;b") << semi
                               << QStringList{QStringLiteral("a"), QStringLiteral("b")};
    QTest::newRow("empty between")
        << QStringLiteral("a;;b") << semi
        << QStringList{QStringLiteral("a"), QStringLiteral(""), QStringLiteral("b")};
    QTest::newRow("trailing separator")
        << QStringLiteral("a;b;") << semi
        << QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("")};
    QTest::newRow("one separator")
        << QStringLiteral(";") << semi << QStringList{QStringLiteral(""), QStringLiteral("")};
    QTest::newRow("empty text") << "" << semi << QStringList{};
    QTest::newRow("blanks only") << "   " << semi << QStringList{};
    QTest::newRow("blanks around items") << QStringLiteral("  a ;  b  ") << semi
                                         << QStringList{QStringLiteral("a"), QStringLiteral("b")};
    // The blank ends "New" as an item of its own, so three items come back.
    QTest::newRow("blank splits") << QStringLiteral("New York;x") << semi
                                  << QStringList{QStringLiteral("New"), QStringLiteral("York"),
                                                 QStringLiteral("x")};
    QTest::newRow("quoted keeps separator")
        << QStringLiteral("\"1;2\";3") << semi
        << QStringList{QStringLiteral("1;2"), QStringLiteral("3")};
    QTest::newRow("quoted keeps blanks")
        << QStringLiteral("\"New York\";x") << semi
        << QStringList{QStringLiteral("New York"), QStringLiteral("x")};
    QTest::newRow("doubled quote")
        << QStringLiteral("\"say \"\"hi\"\"\";z") << semi
        << QStringList{QStringLiteral("say \"hi\""), QStringLiteral("z")};
    QTest::newRow("unclosed quote")
        << QStringLiteral("\"abc;d") << semi << QStringList{QStringLiteral("abc;d")};
    QTest::newRow("just two quotes")
        << QStringLiteral("\"\"") << semi << QStringList{QStringLiteral("")};
    QTest::newRow("trailing fourth") << QStringLiteral("1;2;3;") << semi
                                     << QStringList{QStringLiteral("1"), QStringLiteral("2"),
                                                    QStringLiteral("3"), QStringLiteral("")};
    // Unlike "a;b;", the separator here is followed only by a blank, and no empty item is added.
    QTest::newRow("separator then blank at end")
        << QStringLiteral("a; ") << semi << QStringList{QStringLiteral("a")};
    QTest::newRow("tab ends item")
        << QStringLiteral("a\tb") << semi << QStringList{QStringLiteral("a"), QStringLiteral("b")};
    QTest::newRow("wells") << QStringLiteral("101;102;150;300") << semi
                           << QStringList{QStringLiteral("101"), QStringLiteral("102"),
                                          QStringLiteral("150"), QStringLiteral("300")};
    QTest::newRow("colon list") << "1:0:1:1" << QStringLiteral(":")
                                << QStringList{QStringLiteral("1"), QStringLiteral("0"),
                                               QStringLiteral("1"), QStringLiteral("1")};
    QTest::newRow("colon keeps semicolon")
        << QStringLiteral("a;b:c") << QStringLiteral(":")
        << QStringList{QStringLiteral("a;b"), QStringLiteral("c")};
    // The length 6 puts the NUL and ";c" in the string, and splitting stops at the NUL, so "c" is
    // dropped.
    QTest::newRow("text ends at nul") << QString::fromUtf16(u"a;b\0;c", 6) << semi
                                      << QStringList{QStringLiteral("a"), QStringLiteral("b")};
}

// Each row is split by both routines, which must agree. Every row is Latin-1, so toLatin1 loses
// nothing, and the separator passes to the byte form as a single char.
void TestCommonRoutines::splitDelimited()
{
    QFETCH(QString, text);
    QFETCH(QString, separator);
    QFETCH(QStringList, items);
    QStringList list;
    SplitDelimited(text, separator.at(0), list);
    QCOMPARE(list, items);
    // The byte lists of the measurement rows split by the same rules.
    const QByteArray bytes = text.toLatin1();
    QStringList fromBytes;
    // The callback runs once per item, in order. Each view points into bytes, so it is copied into
    // a QString before bytes goes away.
    ForEachDelimitedItem(std::string_view(bytes.constData(), size_t(bytes.size())),
                         char(separator.at(0).unicode()), [&](std::string_view item) {
                             fromBytes.append(
                                 QString::fromLatin1(item.data(), qsizetype(item.size())));
                         });
    QCOMPARE(fromBytes, items);
}

// The output list is cleared rather than appended to, and a null QString leaves it empty.
void TestCommonRoutines::splitDelimitedReplacesList()
{
    QStringList list{QStringLiteral("old"), QStringLiteral("items")};
    SplitDelimited(QStringLiteral("x"), u';', list);
    QCOMPARE(list, QStringList{QStringLiteral("x")});
    SplitDelimited(QString(), u';', list);
    QVERIFY(list.isEmpty());
}

// The table holds 200 entries. The first 20 are fixed values, and the next 10 are checked one by
// one. The top byte is 0 for the first 20 and 2 for the rest. The low 24 bits are unique across
// all 200, so no two entries can differ in the top byte alone.
void TestCommonRoutines::wellColorsTable()
{
    QCOMPARE(sizeof(WellColors) / sizeof(WellColors[0]), size_t(200));
    const quint32 named[20] = {0x0000FF, 0x008000, 0x00FFFF, 0xFF0000, 0xFFFFFF, 0x808080, 0xFF00FF,
                               0x808000, 0x800000, 0x000080, 0x00FF00, 0x008080, 0x800080, 0xC0C0C0,
                               0xFFFF00, 0x000000, 0xC0DCC0, 0xF0CAA6, 0xF0FBFF, 0xA4A0A0};
    for (int i = 0; i < 20; ++i)
        QCOMPARE(WellColors[i], named[i]);
    const quint32 given[10] = {0x02B57D5B, 0x025F72D1, 0x02C7AA61, 0x022B4D74, 0x02BF7E81,
                               0x02F685A3, 0x02DCDA35, 0x026E5DEF, 0x02A8E7AD, 0x021C3D11};
    for (int i = 0; i < 10; ++i)
        QCOMPARE(WellColors[20 + i], given[i]);
    QSet<quint32> seen;
    for (int i = 0; i < 200; ++i) {
        QCOMPARE(WellColors[i] >> 24, i < 20 ? 0u : 2u);
        // Distinct as colours on screen, not only as values.
        const quint32 rgb = WellColors[i] & 0xFFFFFF;
        QVERIFY2(!seen.contains(rgb), qPrintable(QString::number(i)));
        seen.insert(rgb);
    }
}

// WellColor draws from the low 24 bits with the lowest byte as red: entry 0x0000FF gives (255, 0,
// 0), and 0x02B57D5B gives (0x5B, 0x7D, 0xB5). An index outside 0–199 throws ListIndexError.
void TestCommonRoutines::wellColorDrawsRgb()
{
    QCOMPARE(WellColor(0), QColor(255, 0, 0));          // the 1st curve: clRed
    QCOMPARE(WellColor(3), QColor(0, 0, 255));          // clBlue
    QCOMPARE(WellColor(17), QColor(0xA6, 0xCA, 0xF0));  // clSkyBlue
    QCOMPARE(WellColor(19), QColor(0xA0, 0xA0, 0xA4));  // the 20th: clMedGray
    QCOMPARE(WellColor(20), QColor(0x5B, 0x7D, 0xB5));  // the 21st, palette-relative
    QCOMPARE(WellColor(199), QColor(0x76, 0x79, 0x1D)); // the 200th, palette-relative
    QVERIFY_THROWS_EXCEPTION(ListIndexError, WellColor(200));
    QVERIFY_THROWS_EXCEPTION(ListIndexError, WellColor(-1));
}

// Filter numbers 1 to 8 map to fixed names, and any other number gives an empty name; only
// channels 0 and 1 have a word.
void TestCommonRoutines::filterNamesAndChannels()
{
    const QStringList names{
        QStringLiteral("#1: 405nm, Indigo"), QStringLiteral("#2: 420nm, Purple"),
        QStringLiteral("#3: 450nm, Blue"),   QStringLiteral("#4: 492nm, Cyan"),
        QStringLiteral("#5: 540nm, Green"),  QStringLiteral("#6: 580nm, Yellow"),
        QStringLiteral("#7: 600nm, Brown"),  QStringLiteral("#8: 420-580nm, Wideband")};
    for (int filter = 1; filter <= 8; ++filter)
        QCOMPARE(OpticalFilterName(filter), names.at(filter - 1));
    for (int filter : {0, 9, -1})
        QVERIFY(OpticalFilterName(filter).isEmpty());
    QCOMPARE(FilterChannelWord(0), QStringLiteral("Primary"));
    QCOMPARE(FilterChannelWord(1), QStringLiteral("Secondary"));
    QVERIFY(FilterChannelWord(2).isEmpty());
    QVERIFY(FilterChannelWord(-1).isEmpty());
}

void TestCommonRoutines::markers()
{
    QCOMPARE(QByteArray(NullMarker.latin1()), QByteArray("(NULL)"));
    QCOMPARE(QString(NoneMarker), QStringLiteral("[none]"));
    // The comparison is exact: case and blanks matter.
    QVERIFY(QByteArray("(null)") != NullMarker.latin1());
    QVERIFY(QByteArray(" (NULL)") != NullMarker.latin1());
}

// Each row gives an error kind, the box text it must show and its flags; every box is titled
// "Error", and only plain Loading has flags 0.
void TestCommonRoutines::loadErrorBoxes_data()
{
    QTest::addColumn<LoadError>("error");
    QTest::addColumn<QString>("text");
    QTest::addColumn<unsigned>("flags");
    QTest::newRow("loading") << LoadError::Loading << "Error during loading..." << 0u;
    QTest::newRow("loading!") << LoadError::LoadingWarning << "Error during loading...!" << 0x30u;
    QTest::newRow("database") << LoadError::Database << "Error during database operation!" << 0x30u;
    QTest::newRow("no records") << LoadError::DatabaseOrNoRecords
                                << "Error during database operation or no records found!" << 0x30u;
}

// ShowLoadError must raise exactly one box, and loadErrorText and loadErrorFlags must give that
// same text and flags without showing anything.
void TestCommonRoutines::loadErrorBoxes()
{
    QFETCH(LoadError, error);
    QFETCH(QString, text);
    QFETCH(unsigned, flags);
    MessageBoxRecorder boxes;
    ShowLoadError(error);
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().text, text);
    QCOMPARE(boxes.last().title, QStringLiteral("Error"));
    QCOMPARE(boxes.last().flags, flags);
    QCOMPARE(loadErrorText(error), text);
    QCOMPARE(loadErrorFlags(error), flags);
}

// The failing dialog has already raised its box in its constructor. ExecIfLoaded must return -1
// and delete it, and it must never become visible or modal in between.
void TestCommonRoutines::failedWindowIsNeverShown()
{
    MessageBoxRecorder boxes;
    bool shown = false;
    auto *failed = new LoadingDialog(true);
    QPointer<QDialog> watch(failed);
    // Any window that appears would be caught here.
    QTimer probe;
    // A zero-interval timer fires on each pass of any event loop, so a modal loop entered by
    // ExecIfLoaded would let it see the active modal widget or the visible dialog.
    QObject::connect(&probe, &QTimer::timeout, [&] {
        if (QApplication::activeModalWidget() || (watch && watch->isVisible()))
            shown = true;
    });
    probe.start(0);
    QCOMPARE(ExecIfLoaded(failed), -1);
    // Gives the probe at least one more chance to fire after the call returns.
    QCoreApplication::processEvents();
    QVERIFY(!shown);
    QVERIFY(watch.isNull());
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().text, QStringLiteral("Error during loading..."));

    // KeepIfLoaded returns null for a failed window and deletes it.
    auto *alsoFailed = new LoadingDialog(true);
    QPointer<QDialog> watch2(alsoFailed);
    QCOMPARE(KeepIfLoaded(alsoFailed), nullptr);
    QVERIFY(watch2.isNull());
}

// KeepIfLoaded returns a loaded window unchanged. ExecIfLoaded shows it modally, returns the
// dialog's result and deletes the window after that; no box is raised.
void TestCommonRoutines::loadedWindowIsShownAndDeleted()
{
    MessageBoxRecorder boxes;
    auto *loaded = new LoadingDialog(false);
    QCOMPARE(KeepIfLoaded(loaded), loaded);
    QPointer<QDialog> watch(loaded);
    bool wasShown = false;
    // Queued before exec, this runs once the modal loop starts. It records visibility and then
    // accepts the dialog; without done(), exec would never return.
    QTimer::singleShot(0, [&] {
        wasShown = watch && watch->isVisible();
        if (watch)
            watch->done(QDialog::Accepted);
    });
    QCOMPARE(ExecIfLoaded(loaded), int(QDialog::Accepted));
    QVERIFY(wasShown);
    QVERIFY(watch.isNull());
    QCOMPARE(boxes.count(), 0);
}

// The folder must end with '/'. Canonical paths are compared, so symlinks and that trailing '/' do
// not matter.
void TestCommonRoutines::programFolderIsExecutableFolder()
{
    const QString folder = programFolder();
    QVERIFY(folder.endsWith(u'/'));
    QCOMPARE(QFileInfo(folder).canonicalFilePath(),
             QFileInfo(QCoreApplication::applicationFilePath()).canonicalPath());
}

// QTEST_MAIN creates a QApplication, which the dialog tests need, and runs every private slot.
QTEST_MAIN(TestCommonRoutines)
#include "tst_commonroutines.moc"
