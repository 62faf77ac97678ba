/*
 * Checks the locale-aware text and number helpers from RegionalFormat against fixed expectations:
 * date and time texts, float patterns, grouped numbers, day-number conversion and time-of-day
 * parsing. Each data function fills a QTest table, and its matching test function fetches one row
 * at a time and compares the helper's result. The locale is either passed in explicitly or taken
 * from QLocale's default. Because defaultLocaleIsUsed changes the process-wide default, cleanup
 * resets it after every test so later tests do not inherit it.
 */
#include "common/RegionalFormat.h"
#include "platform/Errors.h"

#include <QLocale>
#include <QTest>
#include <QTimeZone>

#include <cmath>
#include <limits>

namespace {

// Locales shared by all rows; they differ in date order, decimal separator (point or comma) and
// time separator (the Finnish rows use dots).
const QLocale us(QLocale::English, QLocale::UnitedStates);
const QLocale german(QLocale::German, QLocale::Germany);
const QLocale british(QLocale::English, QLocale::UnitedKingdom);
const QLocale finnish(QLocale::Finnish, QLocale::Finland);

} // namespace

class TestRegionalFormat : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs after each test function and resets the default locale that defaultLocaleIsUsed
    // changes, so no result depends on the order the tests run in.
    void cleanup() { QLocale::setDefault(QLocale::c()); }
    void dateAndTimeTexts_data();
    void dateAndTimeTexts();
    void defaultLocaleIsUsed();
    void formatFloat_data();
    void formatFloat();
    void formatNumber_data();
    void formatNumber();
    void dayNumbers_data();
    void dayNumbers();
    void replaceTimeOfDay();
    void timeOfDay_data();
    void timeOfDay();
    void unreadableTimeRaises();
};

// Each row gives one instant and the three texts expected for it in one locale; the dateTime
// column shows the combined text dropping the time part when the time is exactly midnight.
void TestRegionalFormat::dateAndTimeTexts_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QDateTime>("when");
    QTest::addColumn<QString>("shortDate");
    QTest::addColumn<QString>("longTime");
    QTest::addColumn<QString>("dateTime");
    const QDateTime afternoon(QDate(2010, 1, 19), QTime(14, 5, 9));
    const QDateTime midnight(QDate(2010, 1, 19), QTime(0, 0, 0));
    // 400 ms past midnight still counts as midnight here, so only whole seconds decide whether the
    // combined text shows a time.
    const QDateTime midnightMsecs(QDate(2010, 1, 19), QTime(0, 0, 0, 400));
    // One second past midnight is enough for the combined text to keep the time, shown as 12:00:01
    // AM in the US 12-hour form.
    const QDateTime oneSecond(QDate(2010, 1, 19), QTime(0, 0, 1));
    QTest::newRow("us afternoon") << us << afternoon << "1/19/2010"
                                  << "2:05:09 PM"
                                  << "1/19/2010 2:05:09 PM";
    QTest::newRow("german afternoon") << german << afternoon << "19.01.2010"
                                      << "14:05:09"
                                      << "19.01.2010 14:05:09";
    QTest::newRow("british afternoon") << british << afternoon << "19/01/2010"
                                       << "14:05:09"
                                       << "19/01/2010 14:05:09";
    QTest::newRow("finnish afternoon") << finnish << afternoon << "19.1.2010"
                                       << "14.05.09"
                                       << "19.1.2010 14.05.09";
    QTest::newRow("midnight left out") << german << midnight << "19.01.2010"
                                       << "00:00:00"
                                       << "19.01.2010";
    QTest::newRow("milliseconds do not count") << german << midnightMsecs << "19.01.2010"
                                               << "00:00:00"
                                               << "19.01.2010";
    QTest::newRow("one second shown") << us << oneSecond << "1/19/2010"
                                      << "12:00:01 AM"
                                      << "1/19/2010 12:00:01 AM";
}

// The three texts are compared separately for the same row, so a failure names which of date, time
// or combined text is wrong.
void TestRegionalFormat::dateAndTimeTexts()
{
    QFETCH(QLocale, locale);
    QFETCH(QDateTime, when);
    QFETCH(QString, shortDate);
    QFETCH(QString, longTime);
    QFETCH(QString, dateTime);
    QCOMPARE(shortDateText(when.date(), locale), shortDate);
    QCOMPARE(longTimeText(when.time(), locale), longTime);
    QCOMPARE(dateTimeText(when, locale), dateTime);
}

// Calls the overloads that take no locale; they must follow QLocale::setDefault, which is switched
// from German to US halfway through.
void TestRegionalFormat::defaultLocaleIsUsed()
{
    QLocale::setDefault(german);
    // 40197,5 is noon on 19 January 2010.
    QCOMPARE(dateTimeText(40197.5), QStringLiteral("19.01.2010 12:00:00"));
    // A whole day number has no time part, so the German text ends after the date.
    QCOMPARE(dateTimeText(40197.0), QStringLiteral("19.01.2010"));
    QCOMPARE(::formatFloat(QStringLiteral("0.000"), 0.1234), QStringLiteral("0,123"));
    QCOMPARE(::formatNumber(1000000.0), QStringLiteral("1.000.000,00"));
    QCOMPARE(parseTimeOfDay(QStringLiteral("12:30")), QTime(12, 30));
    QLocale::setDefault(us);
    QCOMPARE(::formatFloat(QStringLiteral("00.0"), 5.2), QStringLiteral("05.2"));
    // Day number 0 is 30 December 1899, the base of the scale checked in dayNumbers.
    QCOMPARE(dateTimeText(0.0), QStringLiteral("12/30/1899"));
    // NaN gives an empty text rather than some date.
    QVERIFY(dateTimeText(std::numeric_limits<double>::quiet_NaN()).isEmpty());
}

// Each pattern and value is formatted in both US and German; "0" is a required digit, "#" an
// optional one, and the two columns differ only in the decimal separator, with no digit grouping
// in either.
void TestRegionalFormat::formatFloat_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("point");
    QTest::addColumn<QString>("comma");
    QTest::newRow("three decimals") << "0.000" << 0.1234 << "0.123"
                                    << "0,123";
    QTest::newRow("zero") << "0.000" << 0.0 << "0.000"
                          << "0,000";
    QTest::newRow("negative") << "0.000" << -0.05 << "-0.050"
                              << "-0,050";
    // -0.0004 rounds to zero at three decimals and loses its sign, giving 0.000 rather than
    // -0.000.
    QTest::newRow("negative rounds to zero") << "0.000" << -0.0004 << "0.000"
                                             << "0,000";
    // 0.0625 is exact in binary, so this is a true tie; it rounds away from zero to 0.063, and the
    // next row mirrors that to -0.063.
    QTest::newRow("half away from zero") << "0.000" << 0.0625 << "0.063"
                                         << "0,063";
    QTest::newRow("negative half away") << "0.000" << -0.0625 << "-0.063"
                                        << "-0,063";
    // Rounding 0.9999 to three decimals carries into the integer part, giving 1.000.
    QTest::newRow("rounding carries") << "0.000" << 0.9999 << "1.000"
                                      << "1,000";
    QTest::newRow("large") << "0.000" << 12345.6789 << "12345.679"
                           << "12345,679";
    QTest::newRow("two integer digits") << "00.0" << 37.0 << "37.0"
                                        << "37,0";
    QTest::newRow("padded integer") << "00.0" << 5.2 << "05.2"
                                    << "05,2";
    // Integer digits beyond the pattern's two are kept, not cut: 123.45 becomes 123.5.
    QTest::newRow("three integer digits") << "00.0" << 123.45 << "123.5"
                                          << "123,5";
    // 0.25 is another exact tie, rounding up to 00.3 with the integer part padded to two digits.
    QTest::newRow("tie of tenths") << "00.0" << 0.25 << "00.3"
                                   << "00,3";
    QTest::newRow("negative padded") << "00.0" << -3.14 << "-03.1"
                                     << "-03,1";
    QTest::newRow("optional digits") << "0.##" << 2.5 << "2.5"
                                     << "2,5";
    QTest::newRow("optional digits whole") << "0.##" << 2.0 << "2"
                                           << "2";
    // With only "#" before the point, a zero integer part is left out entirely, leaving .50.
    QTest::newRow("no integer digit") << "#.00" << 0.5 << ".50"
                                      << ",50";
    QTest::newRow("huge") << "0.000" << 1e20 << "100000000000000000000.000"
                          << "100000000000000000000,000";
    // Infinity gives the text INF in both locales.
    QTest::newRow("infinite") << "0.000" << std::numeric_limits<double>::infinity() << "INF"
                              << "INF";
}

void TestRegionalFormat::formatFloat()
{
    QFETCH(QString, pattern);
    QFETCH(double, value);
    QFETCH(QString, point);
    QFETCH(QString, comma);
    QCOMPARE(::formatFloat(pattern, value, us), point);
    QCOMPARE(::formatFloat(pattern, value, german), comma);
}

// Rows show grouped thousands with two decimals up to thirteen whole digits; beyond that the
// decimals shrink so at most fifteen significant digits appear, and from sixteen whole digits the
// E exponent form is used.
void TestRegionalFormat::formatNumber_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("point");
    QTest::addColumn<QString>("comma");
    QTest::newRow("million") << 1000000.0 << "1,000,000.00"
                             << "1.000.000,00";
    QTest::newRow("small") << 0.5 << "0.50"
                           << "0,50";
    // 999.994 rounds down to 999.99 while the next row rounds up to 1,000.00, so rounding can add
    // a new thousands group.
    QTest::newRow("hundreds") << 999.994 << "999.99"
                              << "999,99";
    QTest::newRow("rounds up to thousand") << 999.995 << "1,000.00"
                                           << "1.000,00";
    QTest::newRow("negative") << -1234.5 << "-1,234.50"
                              << "-1.234,50";
    // -0.001 rounds to zero at two decimals and loses its sign.
    QTest::newRow("negative small") << -0.001 << "0.00"
                                    << "0,00";
    QTest::newRow("four groups") << 1234567890.125 << "1,234,567,890.13"
                                 << "1.234.567.890,13";
    // No digit beyond the fifteen that a double holds: fewer decimals, then the exponent.
    QTest::newRow("thirteen whole digits") << 9460730472580.8 << "9,460,730,472,580.80"
                                           << "9.460.730.472.580,80";
    QTest::newRow("fourteen whole digits") << 12345678901234.567 << "12,345,678,901,234.6"
                                           << "12.345.678.901.234,6";
    QTest::newRow("fifteen whole digits") << -123456789012345.6 << "-123,456,789,012,346"
                                          << "-123.456.789.012.346";
    // 9999999999999.996 has thirteen whole digits, but rounding carries to fourteen, so only one
    // decimal is shown: the digit count is taken after rounding.
    QTest::newRow("rounding up to fourteen digits") << 9999999999999.996 << "10,000,000,000,000.0"
                                                    << "10.000.000.000.000,0";
    // The exponent form drops trailing zeros of the mantissa: 9460730472580800 becomes
    // 9.4607304725808E15.
    QTest::newRow("sixteen whole digits") << 9460730472580800.0 << "9.4607304725808E15"
                                          << "9,4607304725808E15";
    QTest::newRow("huge") << 1e17 << "1E17"
                          << "1E17";
    // The double nearest 1e23 lies slightly below it, yet fifteen significant digits round it back
    // to 1E23.
    QTest::newRow("1e23 is a little less") << 1e23 << "1E23"
                                           << "1E23";
    // In exponent form the mantissa uses the locale's decimal separator, as in -1,5E200.
    QTest::newRow("negative huge") << -1.5e200 << "-1.5E200"
                                   << "-1,5E200";
}

void TestRegionalFormat::formatNumber()
{
    QFETCH(double, value);
    QFETCH(QString, point);
    QFETCH(QString, comma);
    QCOMPARE(::formatNumber(value, us), point);
    QCOMPARE(::formatNumber(value, german), comma);
}

void TestRegionalFormat::dayNumbers_data()
{
    QTest::addColumn<double>("dayNumber");
    QTest::addColumn<QDateTime>("dateTime");
    auto at = [](int y, int m, int d, int h = 0, int mi = 0, int s = 0) {
        return QDateTime(QDate(y, m, d), QTime(h, mi, s), QTimeZone::utc());
    };
    QTest::newRow("day zero") << 0.0 << at(1899, 12, 30);
    QTest::newRow("noon of 2010-01-19") << 40197.5 << at(2010, 1, 19, 12);
    QTest::newRow("quarter past six") << 2.25 << at(1900, 1, 1, 6);
    // For negative numbers the whole part counts days back and the fraction's magnitude is the
    // time: -1.25 is 29 December 1899 at 06:00, not 18:00 on the 28th.
    QTest::newRow("before day zero") << -1.25 << at(1899, 12, 29, 6);
    // One second is 1/86400 of a day; these rows check that such small fractions survive the
    // conversion both ways.
    QTest::newRow("one second") << 45000.0 + 1.0 / 86400.0 << at(2023, 3, 15, 0, 0, 1);
    QTest::newRow("last second of day")
        << 45000.0 + 86399.0 / 86400.0 << at(2023, 3, 15, 23, 59, 59);
}

void TestRegionalFormat::dayNumbers()
{
    QFETCH(double, dayNumber);
    QFETCH(QDateTime, dateTime);
    QCOMPARE(dateTimeFromDayNumber(dayNumber), dateTime);
    // The reverse conversion is compared within 1e-9 days, about 86 microseconds, since the
    // fractions are not exact in binary.
    QVERIFY(std::fabs(dayNumberFromDateTime(dateTime) - dayNumber) < 1e-9);
}

void TestRegionalFormat::replaceTimeOfDay()
{
    // The day part is kept and the time replaced: 40197.9 with 12:00 gives 40197.5.
    QCOMPARE(::replaceTimeOfDay(40197.9, QTime(12, 0)), 40197.5);
    QCOMPARE(::replaceTimeOfDay(40197.0, QTime(6, 0)), 40197.25);
    // Negative day numbers take the time as a magnitude: -1.75 with 06:00 keeps day -1 and gives
    // -1.25, matching how dateTimeFromDayNumber reads -1.25.
    QCOMPARE(::replaceTimeOfDay(-1.75, QTime(6, 0)), -1.25);
    QCOMPARE(::replaceTimeOfDay(-0.5, QTime(6, 0)), -0.25);
    QCOMPARE(dayNumberFromDate(QDate(2010, 1, 19)), 40197.0);
    // 0.9999999999 falls about 8.6 microseconds short of a full day and rounds to the next
    // midnight, so the date also moves on to 31 December.
    QCOMPARE(dateTimeFromDayNumber(0.9999999999).time(), QTime(0, 0)); // rounds to next day
    QCOMPARE(dateTimeFromDayNumber(0.9999999999).date(), QDate(1899, 12, 31));
    QVERIFY(!dateTimeFromDayNumber(std::numeric_limits<double>::quiet_NaN()).isValid());
    // 1e300 lies far beyond any date QDateTime can hold, so the result is invalid, as for NaN.
    QVERIFY(!dateTimeFromDayNumber(1e300).isValid());
}

// The locale supplies the time separator and AM/PM markers; every rejected text yields a null
// QTime.
void TestRegionalFormat::timeOfDay_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QTime>("time");
    QTest::newRow("seconds") << german << "12:30:00" << QTime(12, 30);
    QTest::newRow("no seconds") << german << "9:05" << QTime(9, 5);
    QTest::newRow("single digits") << german << "9:5:7" << QTime(9, 5, 7);
    QTest::newRow("blanks") << german << " 09:05:07 " << QTime(9, 5, 7);
    // A fraction after the seconds is read as a decimal part of a second, with either "." or ",":
    // .250 is 250 ms and ,5 is 500 ms.
    QTest::newRow("milliseconds") << german << "09:05:07.250" << QTime(9, 5, 7, 250);
    QTest::newRow("tenths") << german << "09:05:07,5" << QTime(9, 5, 7, 500);
    QTest::newRow("pm") << us << "2:05:09 PM" << QTime(14, 5, 9);
    // On the 12-hour clock 12 AM is hour 0 and 12 PM stays 12; hours above 12 with a marker are
    // rejected.
    QTest::newRow("am noon is midnight") << us << "12:00:01 AM" << QTime(0, 0, 1);
    QTest::newRow("pm noon") << us << "12:30 pm" << QTime(12, 30);
    // The colon is also accepted where the locale uses something else, and 24-hour text is read in
    // the US locale.
    QTest::newRow("24-hour in us") << us << "14:05:09" << QTime(14, 5, 9);
    QTest::newRow("finnish separator") << finnish << "14.05.09" << QTime(14, 5, 9);
    QTest::newRow("colon in finnish") << finnish << "14:05" << QTime(14, 5);
    // In Finnish the dot also separates the milliseconds, so the fourth part is 120 ms, while four
    // colon parts in German are rejected.
    QTest::newRow("finnish milliseconds") << finnish << "14.05.09.120" << QTime(14, 5, 9, 120);
    // Hour and minutes are both required; hour 24, minute 60, three-digit hours and empty parts
    // between separators all fail.
    QTest::newRow("hour only") << german << "12" << QTime();
    QTest::newRow("empty") << german << "" << QTime();
    QTest::newRow("letters") << german << "ab:cd" << QTime();
    QTest::newRow("hour 24") << german << "24:00:00" << QTime();
    QTest::newRow("minute 60") << german << "12:60" << QTime();
    QTest::newRow("three digit hour") << german << "012:30" << QTime();
    QTest::newRow("pm hour 13") << us << "13:00 PM" << QTime();
    QTest::newRow("four parts") << german << "1:2:3:4" << QTime();
    QTest::newRow("null marker") << german << "(NULL)" << QTime();
    QTest::newRow("trailing colon") << german << "12:30:" << QTime();
    QTest::newRow("leading colon") << german << ":12:30" << QTime();
    QTest::newRow("empty minutes") << german << "12::30" << QTime();
    QTest::newRow("midnight") << us << "0:00" << QTime(0, 0);
}

void TestRegionalFormat::timeOfDay()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, text);
    QFETCH(QTime, time);
    QCOMPARE(parseTimeOfDay(text, locale), time);
}

void TestRegionalFormat::unreadableTimeRaises()
{
    // readTimeOfDay is the throwing form: valid text returns the time, invalid text raises
    // ConvertError with the input quoted in its message.
    QCOMPARE(readTimeOfDay(QStringLiteral("12:30:00"), german), QTime(12, 30));
    try {
        readTimeOfDay(QStringLiteral("noon"), german);
        // Reached only when nothing was thrown, so the test fails instead of passing silently.
        QFAIL("no exception");
    } catch (const ConvertError &error) {
        QCOMPARE(error.message(), QStringLiteral("'noon' is not a valid time"));
    }
}

// Supplies main(), which runs each private slot as a test function, calling its _data slot first
// to build the rows.
QTEST_MAIN(TestRegionalFormat)
#include "tst_regionalformat.moc"
