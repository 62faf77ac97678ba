/*
 * Checks the experiment record and its text readers without any window. A record built with
 * numbered cells shows which cells the flags and the setup take. SetupList reads its items as
 * text, flags, integers, day numbers or decimals, and errors thrown by those readers are caught
 * and compared by kind name. Further slots cover the none markers, WellTitles for the custom
 * legend, integer reading and the readers of measurement lists. sameValues lets NaN match NaN in
 * the expected lists.
 */
#include "common/ExperimentRecord.h"
#include "common/MeasurementRecord.h"
#include "common/ParseInteger.h"
#include "platform/Errors.h"

#include <QLocale>
#include <QTest>
#include <QVariant>

#include <cmath>
#include <limits>

namespace {

// A record whose cell n holds the text "cn", with the two flags given.
TExperimentRecord numberedRecord(const QString &secondary, const QString &secure)
{
    // Every cell gets the text "c" plus its index, so the index can be read back from a setup;
    // then the two flag cells are overwritten.
    TExperimentRecord record;
    for (int c = 0; c < RecordCell::Count; ++c)
        record.cells[size_t(c)] = QStringLiteral("c%1").arg(c);
    record.cells[RecordCell::SecondaryFilter] = secondary;
    record.cells[RecordCell::Secure] = secure;
    return record;
}

// Marks list items with no readable number in the expected values.
const double NaN = std::numeric_limits<double>::quiet_NaN();

// Equal as the windows see them: NaN where the other is NaN.
bool sameValues(const std::vector<double> &a, const std::vector<double> &b)
{
    // == fails for NaN against NaN, so whether each value is NaN is compared first. {1, NaN}
    // matches {1, NaN} but not {1, 0}.
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::isnan(a[i]) != std::isnan(b[i]) || (!std::isnan(a[i]) && a[i] != b[i]))
            return false;
    }
    return true;
}

} // namespace

// The experiment record, its set-up lists by item and form, the markers, the custom legend
// and the measurement lists, without any window.
class TestExperimentRecord : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void recordFlags_data();
    void recordFlags();
    void setupTakesItsCellsInOrder();
    void listItemForms_data();
    void listItemForms();
    void setupListSeparators();
    void noneMarkers();
    void legendTitles_data();
    void legendTitles();
    void integers_data();
    void integers();
    void measurementLists_data();
    void measurementLists();
    void rowsWithoutValues();
    void decimalItemsIgnoreDecimalCommaLocale();
};

// The rows show that the secondary flag is false only for exactly "0", and secure is true only for
// exactly "1"; " 1" and "01" are not secure.
void TestExperimentRecord::recordFlags_data()
{
    QTest::addColumn<QString>("secondaryCell");
    QTest::addColumn<QString>("secureCell");
    QTest::addColumn<bool>("secondary");
    QTest::addColumn<bool>("secure");
    QTest::newRow("plain") << "0"
                           << "0" << false << false;
    QTest::newRow("both set") << "1"
                              << "1" << true << true;
    QTest::newRow("null marker") << "(NULL)"
                                 << "(NULL)" << true << false;
    QTest::newRow("empty") << ""
                           << "" << true << false;
    QTest::newRow("words") << "no"
                           << "yes" << true << false;
    QTest::newRow("blank before") << " 0"
                                  << " 1" << true << false;
    QTest::newRow("leading zero") << "00"
                                  << "01" << true << false;
}

void TestExperimentRecord::recordFlags()
{
    QFETCH(QString, secondaryCell);
    QFETCH(QString, secureCell);
    QFETCH(bool, secondary);
    QFETCH(bool, secure);
    const TExperimentRecord record = numberedRecord(secondaryCell, secureCell);
    QCOMPARE(record.hasSecondaryFilter(), secondary);
    QCOMPARE(record.secure(), secure);
    // The setup built from the record must carry the same secure flag.
    QCOMPARE(record.setup().secure, secure);
}

// The setup takes cells 1 and 2, then 8 through 17, in that order: 12 texts. An index at Count
// throws ListIndexError, as does a record cell at Count or −1.
void TestExperimentRecord::setupTakesItsCellsInOrder()
{
    const ExperimentSetup setup = numberedRecord(QStringLiteral("0"), QStringLiteral("1")).setup();
    const QStringList expected{QStringLiteral("c1"),  QStringLiteral("c2"),  QStringLiteral("c8"),
                               QStringLiteral("c9"),  QStringLiteral("c10"), QStringLiteral("c11"),
                               QStringLiteral("c12"), QStringLiteral("c13"), QStringLiteral("c14"),
                               QStringLiteral("c15"), QStringLiteral("c16"), QStringLiteral("c17")};
    QCOMPARE(QStringList(setup.texts.begin(), setup.texts.end()), expected);
    QVERIFY(setup.secure);
    QCOMPARE(setup.text(SetupItem::Notes), QStringLiteral("c10"));
    QCOMPARE(setup.text(SetupItem::GraphSettings), QStringLiteral("c17"));
    QVERIFY_THROWS_EXCEPTION(ListIndexError, setup.text(SetupItem::Count));
    const TExperimentRecord record;
    QVERIFY_THROWS_EXCEPTION(ListIndexError, record.cell(RecordCell::Count));
    QVERIFY_THROWS_EXCEPTION(ListIndexError, record.cell(-1));
}

// flagOne reads the item as an integer and compares it with 1, so "01" is true, while a word or an
// empty item throws ConvertError. flagText compares the text with "1", so "01" and words are
// simply false. Decimals take a comma or a point, and an index past the last item throws
// ListIndexError.
void TestExperimentRecord::listItemForms_data()
{
    // form: text, flagText (flag "1"), flagOne (flag 1), integer, day, decimal. expected: the
    // value, or the name of the error it raises.
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("form");
    QTest::addColumn<QVariant>("expected");
    const QVariant convertError = QStringLiteral("ConvertError");
    const QVariant indexError = QStringLiteral("ListIndexError");

    // The quoted part stays one item, giving ten items in all: item 8 is empty and item 9 is
    // "A,0,B", so index 10 is past the end.
    const QString graph = QStringLiteral("01;\"3;5;7\";1;1;0,050;0;0.045;x;;A,0,B");
    QTest::newRow("graph item 0 as flag 1") << graph << 0 << "flagOne" << QVariant(true);
    QTest::newRow("graph item 0 as flag \"1\"") << graph << 0 << "flagText" << QVariant(false);
    QTest::newRow("custom wells unquoted")
        << graph << 1 << "text" << QVariant(QStringLiteral("3;5;7"));
    QTest::newRow("graph view") << graph << 2 << "integer" << QVariant(1);
    QTest::newRow("decimal with comma") << graph << 4 << "decimal" << QVariant(0.05);
    QTest::newRow("decimal with point") << graph << 6 << "decimal" << QVariant(0.045);
    QTest::newRow("flag 1 of a zero") << graph << 5 << "flagOne" << QVariant(false);
    QTest::newRow("flag 1 of a word") << graph << 7 << "flagOne" << convertError;
    QTest::newRow("flag \"1\" of a word") << graph << 7 << "flagText" << QVariant(false);
    QTest::newRow("flag 1 of an empty item") << graph << 8 << "flagOne" << convertError;
    QTest::newRow("legend item") << graph << 9 << "text" << QVariant(QStringLiteral("A,0,B"));
    QTest::newRow("past the end") << graph << 10 << "text" << indexError;

    // Day numbers read like decimals, comma included; an integer read of "1.5" throws, while a day
    // read of "x" gives 0.
    const QString schedule =
        QStringLiteral("2;5;0;0,25;1;40197,5;40199;08:00:00;20:00:00;\"2d 12:00:00\";2;12;x;1.5");
    QTest::newRow("day number") << schedule << 5 << "day" << QVariant(40197.5);
    QTest::newRow("whole day number") << schedule << 6 << "day" << QVariant(40199.0);
    QTest::newRow("run hours") << schedule << 11 << "integer" << QVariant(12);
    QTest::newRow("integer of a word") << schedule << 12 << "integer" << convertError;
    QTest::newRow("integer of a decimal") << schedule << 13 << "integer" << convertError;
    QTest::newRow("timed start") << schedule << 4 << "flagText" << QVariant(true);
    QTest::newRow("interval as text")
        << schedule << 3 << "text" << QVariant(QStringLiteral("0,25"));
    QTest::newRow("quoted run length")
        << schedule << 9 << "text" << QVariant(QStringLiteral("2d 12:00:00"));
    QTest::newRow("day number of a word") << QStringLiteral("x") << 0 << "day" << QVariant(0.0);

    // A mode name with a blank moves every later item unless it is quoted.
    const QString quoted = QStringLiteral("1;0;0;2;0;\"Linear Medium\";0;1;2;6;SHK2T2;500");
    const QString unquoted = QStringLiteral("1;0;0;2;0;Linear Medium;0;1;2;6;SHK2T2;500");
    QTest::newRow("quoted mode name")
        << quoted << 5 << "text" << QVariant(QStringLiteral("Linear Medium"));
    QTest::newRow("quoted: intensity") << quoted << 8 << "integer" << QVariant(2);
    QTest::newRow("unquoted: name cut")
        << unquoted << 5 << "text" << QVariant(QStringLiteral("Linear"));
    QTest::newRow("unquoted: intensity moved") << unquoted << 8 << "integer" << QVariant(1);

    QTest::newRow("filter number") << QStringLiteral("3;1;5") << 2 << "integer" << QVariant(5);
    QTest::newRow("negative integer") << QStringLiteral("-4") << 0 << "integer" << QVariant(-4);
}

// The lambda picks a reader by the form text, and any other form reads a decimal. A thrown
// Exception is replaced by its kind, which is compared with the row's error name.
void TestExperimentRecord::listItemForms()
{
    QFETCH(QString, field);
    QFETCH(int, index);
    QFETCH(QString, form);
    QFETCH(QVariant, expected);
    const SetupList list(field);
    const auto read = [&]() -> QVariant {
        if (form == QLatin1String("text"))
            return list.text(index);
        if (form == QLatin1String("flagText"))
            return list.flagText(index);
        if (form == QLatin1String("flagOne"))
            return list.flagOne(index);
        if (form == QLatin1String("integer"))
            return list.integer(index);
        if (form == QLatin1String("day"))
            return list.dayNumber(index);
        return list.decimal(index);
    };
    QVariant got;
    try {
        got = read();
    } catch (const Exception &error) {
        got = error.kind();
    }
    QCOMPARE(got, expected);
}

// The contact field splits on ':', so the ';' inside an address stays; the well list splits on
// ';', and its trailing ';' adds a fourth, empty item.
void TestExperimentRecord::setupListSeparators()
{
    ExperimentSetup setup;
    setup.texts[SetupItem::ContactInfo] = QStringLiteral("1");
    setup.texts[SetupItem::SelectedWells] = QStringLiteral("1;2;3;");
    // Notification on, no addresses.
    SetupList contacts = SetupList::of(setup, SetupItem::ContactInfo);
    QCOMPARE(contacts.count(), 1);
    QVERIFY(contacts.flagOne(ContactItem::Notification));
    // Notification off and one address; the address keeps its ';'.
    setup.texts[SetupItem::ContactInfo] = QStringLiteral("0:a.b@lab.example;x");
    contacts = SetupList::of(setup, SetupItem::ContactInfo);
    QCOMPARE(contacts.items(),
             QStringList({QStringLiteral("0"), QStringLiteral("a.b@lab.example;x")}));
    QVERIFY(!contacts.flagOne(ContactItem::Notification));
    // A trailing ';' adds an empty well: four samples.
    const SetupList wells = SetupList::of(setup, SetupItem::SelectedWells);
    QCOMPARE(wells.count(), 4);
    QCOMPARE(wells.text(3), QString());
    // An empty field has no items at all.
    QCOMPARE(SetupList(QString()).count(), 0);
}

// IsNoneList ignores case but not blanks, while IsNoneText needs the exact lower-case marker.
void TestExperimentRecord::noneMarkers()
{
    QVERIFY(IsNoneList(QStringLiteral("[none]")));
    QVERIFY(IsNoneList(QStringLiteral("[NONE]")));
    QVERIFY(IsNoneList(QStringLiteral("[None]")));
    QVERIFY(!IsNoneList(QStringLiteral(" [none]")));
    QVERIFY(!IsNoneList(QString()));
    QVERIFY(IsNoneText(QStringLiteral("[none]")));
    QVERIFY(!IsNoneText(QStringLiteral("[NONE]")));
    QVERIFY(!IsNoneText(QStringLiteral("(NULL)")));
    // The graph window and the workshop read the marker as a list of one item.
    QCOMPARE(SetupList(QStringLiteral("[none]")).items(), QStringList{QStringLiteral("[none]")});
}

// Legend pieces are split on commas, and empty pieces are dropped. The remaining pieces must match
// the wells one for one, or there is no result. A piece "0" adds no suffix, and any other piece,
// blanks kept, gives "Well N - piece", with N the well text as given.
void TestExperimentRecord::legendTitles_data()
{
    QTest::addColumn<QString>("wells");
    QTest::addColumn<QString>("legend");
    QTest::addColumn<QStringList>("titles"); // empty: a corrupted legend
    const QStringList abc{QStringLiteral("Well 1 - A"), QStringLiteral("Well 2"),
                          QStringLiteral("Well 3 - B")};
    QTest::newRow("pieces and a zero") << "1;2;3"
                                       << "A,0,B" << abc;
    QTest::newRow("double comma") << "1;2;3"
                                  << "A,,0,B" << abc;
    QTest::newRow("commas at the ends") << "1;2;3"
                                        << ",A,0,B," << abc;
    QTest::newRow("blanks stay") << "7;9"
                                 << "Strain A1, 0"
                                 << QStringList{QStringLiteral("Well 7 - Strain A1"),
                                                QStringLiteral("Well 9 -  0")};
    QTest::newRow("well text as given")
        << "\"007\";200"
        << "0,x" << QStringList{QStringLiteral("Well 007"), QStringLiteral("Well 200 - x")};
    QTest::newRow("too few pieces") << "1;2;3"
                                    << "A,B" << QStringList();
    QTest::newRow("empty pieces do not count") << "1;2;3"
                                               << "A,,B" << QStringList();
    QTest::newRow("too many pieces") << "1;2"
                                     << "A,0,B" << QStringList();
    // The trailing ';' makes three wells, one of them empty, against two pieces, so the counts
    // differ.
    QTest::newRow("trailing empty well") << "1;2;"
                                         << "A,B" << QStringList();
    QTest::newRow("empty legend") << "1"
                                  << "" << QStringList();
}

void TestExperimentRecord::legendTitles()
{
    QFETCH(QString, wells);
    QFETCH(QString, legend);
    QFETCH(QStringList, titles);
    // A row with no titles stands for a legend that must give no result.
    const std::optional<QStringList> got = WellTitles(SetupList(wells).items(), legend);
    QCOMPARE(got.has_value(), !titles.isEmpty());
    if (got)
        QCOMPARE(*got, titles);
}

// A leading blank is accepted but a trailing one is not; 2147483647 is the largest value read, and
// anything larger, decimals and exponents give no value.
void TestExperimentRecord::integers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value"); // NotAnInteger: no value
    QTest::newRow("zero") << "0" << 0;
    QTest::newRow("leading zero") << "01" << 1;
    QTest::newRow("signs") << "-12" << -12;
    QTest::newRow("plus") << "+7" << 7;
    QTest::newRow("leading blank") << " 5" << 5;
    QTest::newRow("trailing blank") << "5 " << NotAnInteger;
    QTest::newRow("empty") << "" << NotAnInteger;
    QTest::newRow("sign only") << "-" << NotAnInteger;
    QTest::newRow("decimal") << "1.5" << NotAnInteger;
    QTest::newRow("exponent") << "1e3" << NotAnInteger;
    QTest::newRow("largest") << "2147483647" << 2147483647;
    QTest::newRow("smallest") << "-2147483647" << -2147483647;
    QTest::newRow("too large") << "2147483648" << NotAnInteger;
    QTest::newRow("far too large") << "99999999999999999999999" << NotAnInteger;
    QTest::newRow("null marker") << "(NULL)" << NotAnInteger;
}

// Both forms of ReadInteger must agree with the row, and StrToInt throws ConvertError exactly
// where they give no value.
void TestExperimentRecord::integers()
{
    QFETCH(QString, text);
    QFETCH(int, value);
    const QByteArray bytes = text.toLatin1();
    QCOMPARE(ReadInteger(text).value_or(NotAnInteger), value);
    QCOMPARE(ReadInteger(std::string_view(bytes.constData(), size_t(bytes.size())))
                 .value_or(NotAnInteger),
             value);
    if (value == NotAnInteger)
        QVERIFY_THROWS_EXCEPTION(ConvertError, StrToInt(text));
    else
        QCOMPARE(StrToInt(text), value);
}

// Each item is read on its own. An unreadable item gives NaN as a decimal and NotAnInteger as an
// integer, a trailing separator adds one such item, and a blank splits an item in two.
void TestExperimentRecord::measurementLists_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<std::vector<double>>("values");
    QTest::addColumn<std::vector<int>>("numbers");
    QTest::newRow("values and gaps")
        << QByteArray("0.512;0;-0.003;;word") << std::vector<double>{0.512, 0, -0.003, NaN, NaN}
        << std::vector<int>{NotAnInteger, 0, NotAnInteger, NotAnInteger, NotAnInteger};
    QTest::newRow("wells") << QByteArray("101;102;150") << std::vector<double>{101, 102, 150}
                           << std::vector<int>{101, 102, 150};
    QTest::newRow("trailing separator") << QByteArray("1,5;2;") << std::vector<double>{1.5, 2, NaN}
                                        << std::vector<int>{NotAnInteger, 2, NotAnInteger};
    QTest::newRow("quoted item") << QByteArray("\"1,5\";  7 ") << std::vector<double>{1.5, 7}
                                 << std::vector<int>{NotAnInteger, 7};
    QTest::newRow("number then letters")
        << QByteArray("12abc;(NULL)") << std::vector<double>{12, NaN}
        << std::vector<int>{NotAnInteger, NotAnInteger};
    QTest::newRow("blank splits an item")
        << QByteArray("1 2") << std::vector<double>{1, 2} << std::vector<int>{1, 2};
    QTest::newRow("empty") << QByteArray() << std::vector<double>{} << std::vector<int>{};
    // Lists that start as plain decimals and turn otherwise later on: every item still
    // reads by the general rules.
    QTest::newRow("comma item after plain ones")
        << QByteArray("1.5;2.25;1,5;3") << std::vector<double>{1.5, 2.25, 1.5, 3}
        << std::vector<int>{NotAnInteger, NotAnInteger, NotAnInteger, 3};
    // "1.5.3" reads 1.5, because the second point ends the number; as an integer it is no value.
    QTest::newRow("second point after plain ones")
        << QByteArray("0.5;-0.25;1.5.3;2") << std::vector<double>{0.5, -0.25, 1.5, 2}
        << std::vector<int>{NotAnInteger, NotAnInteger, NotAnInteger, 2};
    // The long item rounds to the same double as the literal, and it is too large to read as an
    // integer.
    QTest::newRow("more digits than a double holds")
        << QByteArray("0.1;12345678901234567;7") << std::vector<double>{0.1, 12345678901234567.0, 7}
        << std::vector<int>{NotAnInteger, NotAnInteger, 7};
    QTest::newRow("blank after plain ones")
        << QByteArray("4;5 ;6") << std::vector<double>{4, 5, 6} << std::vector<int>{4, 5, 6};
}

void TestExperimentRecord::measurementLists()
{
    QFETCH(QByteArray, text);
    QFETCH(std::vector<double>, values);
    QFETCH(std::vector<int>, numbers);
    const std::string_view view(text.constData(), size_t(text.size()));
    // Filled in advance so that leftover entries show up if the reader appends instead of
    // replacing.
    std::vector<double> gotValues{99, 98}; // replaced, not appended to
    ReadDecimalList(view, gotValues);
    QVERIFY2(sameValues(gotValues, values), text.constData());
    std::vector<int> gotNumbers{99};
    ReadIntegerList(view, gotNumbers);
    QCOMPARE(gotNumbers, numbers);
}

// True only for an empty row or exactly "(NULL)"; case, blanks and a trailing ';' all count as
// content.
void TestExperimentRecord::rowsWithoutValues()
{
    QVERIFY(IsRowWithoutValues(""));
    QVERIFY(IsRowWithoutValues("(NULL)"));
    QVERIFY(!IsRowWithoutValues("(null)"));
    QVERIFY(!IsRowWithoutValues(" (NULL)"));
    QVERIFY(!IsRowWithoutValues("(NULL);"));
    QVERIFY(!IsRowWithoutValues(";"));
    QVERIFY(!IsRowWithoutValues("0"));
}

// Only Qt's default locale is changed here. The items at indices 4, 6 and 8 hold "0.050", "0,045"
// and "1.234,5", and they read as 0.05, 0.045 and 1.234.
void TestExperimentRecord::decimalItemsIgnoreDecimalCommaLocale()
{
    // The server's texts read the same whatever this workstation's decimal mark is.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const SetupList graph(QStringLiteral("0;;0;1;0.050;1;0,045;0;1.234,5"));
    QCOMPARE(graph.decimal(GraphItem::IgnoreBelow), 0.05);
    QCOMPARE(graph.decimal(GraphItem::PrimaryBlankValue), 0.045);
    QCOMPARE(graph.decimal(GraphItem::SecondaryBlankValue), 1.234);
    std::vector<double> values;
    ReadDecimalList("0,512;1.5;2", values);
    QVERIFY(sameValues(values, {0.512, 1.5, 2}));
    QLocale::setDefault(QLocale::c());
}

// Runs the slots under a QCoreApplication, since nothing here needs widgets.
QTEST_GUILESS_MAIN(TestExperimentRecord)
#include "tst_experimentrecord.moc"
