/*
 * Unit checks for the observer's row-decoding helpers: the devicedata availability text, list item
 * texts, the per-cell CellRule formats, how status and set-up rows are written into DeviceValues,
 * temperature and percent conversion, and the table that maps a status to control states. Each
 * data-driven slot pairs a _data method that fills QTest columns with a slot that fetches one row
 * and compares. initTestCase sets the default locale to English (UK), and the expected date texts
 * use its day/month/year form. temperatures() switches to German for a moment and then switches
 * back, so later slots still run under the UK locale. statusRow() builds one baseline row that
 * several slots copy and then change in a single cell.
 */
#include "net/netio.h"
#include "observer/devicedata.h"
#include "observer/devicerecord.h"
#include "platform/Errors.h"

#include <QLocale>
#include <QTest>

namespace {

using A = DeviceAvailability;

// A status row of 26 cells with the values the tests below vary.
QList<QByteArray> statusRow()
{
    // Every cell not set below keeps the filler "x". The row must have exactly 26 cells, because
    // shortStatusRowFailsAfterTheEarlierCells drops the last one to make ApplyStatusRow run past
    // the end.
    QList<QByteArray> cells(26, QByteArray("x"));
    cells[2] = "17";
    cells[3] = "Kinetics";
    cells[4] = "running";
    // A day number with a fraction. The .5 is half a day, so the started field is expected as
    // 19/01/2010 12:00:00.
    cells[5] = "40197.5";
    cells[7] = "ok";
    cells[8] = "-";
    cells[9] = "01:10:00";
    cells[10] = "42";
    cells[12] = "37.5";
    cells[13] = "38.1";
    cells[14] = "Measuring";
    cells[15] = "(NULL)";
    cells[16] = "Summary text";
    cells[18] = "";
    // A comma decimal separator. The fraction 0.25 of a day is 6 hours, so nextMeasurement is
    // expected as 19/01/2010 06:00:00.
    cells[19] = "40197,25";
    cells[20] = "(NULL)";
    cells[21] = "30 s";
    cells[22] = "no";
    cells[23] = "-";
    cells[24] = "(NULL)";
    // Cells 24 ("(NULL)") and 25 (empty) both end up as "0". The short-row test shows that cell 24
    // feeds secondaryFilterText and cell 25 feeds secureText.
    cells[25] = "";
    return cells;
}

} // namespace

class TestDeviceRows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The expected dates below are written as this locale formats them, and the comma day numbers
    // are expected to parse while it is set.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom)); }

    void decodeDeviceData_data()
    {
        QTest::addColumn<QString>("devicedata");
        QTest::addColumn<QList<A>>("expected");
        // Each expected list has eight entries, one for each device slot, with device 1 first.
        // Devices the text does not mention stay Unlisted.
        const A U = A::Unlisted, Y = A::Available, N = A::NotAvailable;
        // The text is read as device:flag pairs. 1:1 gives device 1 Y, 2:0 gives device 2 N, and
        // 3:1 gives device 3 Y.
        QTest::newRow("pairs") << "1:1:2:0:3:1" << QList<A>{Y, N, Y, U, U, U, U, U};
        QTest::newRow("empty text") << "" << QList<A>{U, U, U, U, U, U, U, U};
        QTest::newRow("all zero") << "1:0:2:0" << QList<A>{N, N, U, U, U, U, U, U};
        // An empty flag reads as not available, and "yes" reads as available.
        QTest::newRow("empty flag") << "1::2:yes" << QList<A>{N, Y, U, U, U, U, U, U};
        // A device number with no flag after it is dropped, so device 2 stays Unlisted. Compare
        // this with the next row.
        QTest::newRow("odd count") << "1:1:2" << QList<A>{Y, U, U, U, U, U, U, U};
        // Here the trailing separator gives device 2 an empty flag, so it becomes N instead of
        // staying Unlisted.
        QTest::newRow("trailing separator") << "1:1:2:" << QList<A>{Y, N, U, U, U, U, U, U};
        // A blank also separates items, so the text is read as 1, 1, 2, 1.
        QTest::newRow("blank splits an item") << "1:1 2:1" << QList<A>{Y, Y, U, U, U, U, U, U};
        // The quotes keep "0 " as one flag with its blank, and that flag is not read as 0, so
        // device 1 is available.
        QTest::newRow("quoted flag keeps blank") << "1:\"0 \"" << QList<A>{Y, U, U, U, U, U, U, U};
        // Ten pairs make twenty items. Only the first eight devices are returned, and device 8's
        // flag 0 is still honoured.
        QTest::newRow("past sixteen items")
            << "1:1:2:1:3:1:4:1:5:1:6:1:7:1:8:0:9:1:10:1" << QList<A>{Y, Y, Y, Y, Y, Y, Y, N};
    }
    void decodeDeviceData()
    {
        QFETCH(QString, devicedata);
        QFETCH(QList<A>, expected);
        const auto devices = DecodeDeviceData(devicedata);
        // The result is copied into a QList so it can be compared with the expected list directly.
        QCOMPARE(QList<A>(devices.begin(), devices.end()), expected);
    }

    void itemTexts()
    {
        // An available device gets no suffix. An unavailable one gets " - not available" appended.
        QCOMPARE(DeviceItemText(3, true), QStringLiteral("Vessalyte C Device 3"));
        QCOMPARE(DeviceItemText(8, false), QStringLiteral("Vessalyte C Device 8 - not available"));
        // ExperimentSuffix pads the id and the status with runs of blanks, as the expected text
        // shows, so list items line up in columns.
        QCOMPARE(DeviceItemText(3, true) +
                     ExperimentSuffix(QStringLiteral("17"), QStringLiteral("running")),
                 QStringLiteral("Vessalyte C Device 3      17          running"));
    }

    void cellRules_data()
    {
        // Each row names one of six CellRule functions, gives the input cell and gives the
        // expected text. cellRules dispatches on the name.
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("expected");
        QTest::newRow("start null") << "startOrEnd"
                                    << "(NULL)"
                                    << "-";
        QTest::newRow("start dash") << "startOrEnd"
                                    << "-"
                                    << "-";
        // An empty cell is read as day number 0. That day prints as 30/12/1899, with no time
        // because the fraction is zero.
        QTest::newRow("start empty is day 0") << "startOrEnd"
                                              << ""
                                              << "30/12/1899";
        // The whole part picks the date and the fraction picks the time: 0.5 × 24 h gives
        // 12:00:00.
        QTest::newRow("start noon") << "startOrEnd"
                                    << "40197.5"
                                    << "19/01/2010 12:00:00";
        // A comma works as the decimal point here: 0.75 × 24 h gives 18:00:00.
        QTest::newRow("start comma") << "startOrEnd"
                                     << "40197,75"
                                     << "19/01/2010 18:00:00";
        // nullOrDash replaces only "(NULL)". Empty text passes through unchanged.
        QTest::newRow("dash rule null") << "nullOrDash"
                                        << "(NULL)"
                                        << "-";
        QTest::newRow("dash rule empty kept") << "nullOrDash"
                                              << ""
                                              << "";
        QTest::newRow("dash rule text") << "nullOrDash"
                                        << "02:00"
                                        << "02:00";
        // nullOrEmpty maps both "(NULL)" and an empty cell to "-".
        QTest::newRow("empty rule null") << "nullOrEmpty"
                                         << "(NULL)"
                                         << "-";
        QTest::newRow("empty rule empty") << "nullOrEmpty"
                                          << ""
                                          << "-";
        QTest::newRow("empty rule dash kept") << "nullOrEmpty"
                                              << "-"
                                              << "-";
        QTest::newRow("empty rule text") << "nullOrEmpty"
                                         << "yes"
                                         << "yes";
        // optionalDayNumber gives "-" for an empty cell, "(NULL)" or "-". A whole day number
        // prints as a date with no time, like day 0 in startOrEnd.
        QTest::newRow("next empty") << "optionalDayNumber"
                                    << ""
                                    << "-";
        QTest::newRow("next null") << "optionalDayNumber"
                                   << "(NULL)"
                                   << "-";
        QTest::newRow("next dash") << "optionalDayNumber"
                                   << "-"
                                   << "-";
        QTest::newRow("next midnight") << "optionalDayNumber"
                                       << "40197"
                                       << "19/01/2010";
        // "(NULL)" and "0" both become "Waiting for Service". An empty activity is kept as it is.
        QTest::newRow("activity null") << "activity"
                                       << "(NULL)"
                                       << "Waiting for Service";
        QTest::newRow("activity zero") << "activity"
                                       << "0"
                                       << "Waiting for Service";
        QTest::newRow("activity text") << "activity"
                                       << "Shaking"
                                       << "Shaking";
        QTest::newRow("activity empty kept") << "activity"
                                             << ""
                                             << "";
        // flag maps "(NULL)" and an empty cell to "0", and passes other text through.
        QTest::newRow("flag null") << "flag"
                                   << "(NULL)"
                                   << "0";
        QTest::newRow("flag empty") << "flag"
                                    << ""
                                    << "0";
        QTest::newRow("flag one") << "flag"
                                  << "1"
                                  << "1";
    }
    void cellRules()
    {
        QFETCH(QString, rule);
        QFETCH(QString, cell);
        QFETCH(QString, expected);
        QString actual;
        // Any rule name that none of these branches matches is tested as flag.
        if (rule == QStringLiteral("startOrEnd"))
            actual = CellRule::startOrEnd(cell);
        else if (rule == QStringLiteral("nullOrDash"))
            actual = CellRule::nullOrDash(cell);
        else if (rule == QStringLiteral("nullOrEmpty"))
            actual = CellRule::nullOrEmpty(cell);
        else if (rule == QStringLiteral("optionalDayNumber"))
            actual = CellRule::optionalDayNumber(cell);
        else if (rule == QStringLiteral("activity"))
            actual = CellRule::activity(cell);
        else
            actual = CellRule::flag(cell);
        QCOMPARE(actual, expected);
    }

    void statusRowKeepsEveryValueByItsRule()
    {
        // The struct starts default-constructed, so every checked value must have been written by
        // ApplyStatusRow.
        DeviceValues values;
        const QList<QByteArray> cells = statusRow();
        ApplyStatusRow(values, RowCells(cells));
        QCOMPARE(values.experimentId, QStringLiteral("17"));
        QCOMPARE(values.experimentName, QStringLiteral("Kinetics"));
        QCOMPARE(values.status, QStringLiteral("running"));
        QCOMPARE(values.started, QStringLiteral("19/01/2010 12:00:00"));
        QCOMPARE(values.deviceError, QStringLiteral("ok"));
        QCOMPARE(values.ended, QStringLiteral("-"));
        QCOMPARE(values.timeActive, QStringLiteral("01:10:00"));
        QCOMPARE(values.percentCompleted, QStringLiteral("42"));
        QCOMPARE(values.cassetteTemperature, QStringLiteral("37.5"));
        QCOMPARE(values.coverTemperature, QStringLiteral("38.1"));
        // Besides the texts, the Celsius numbers are parsed from cells 12 and 13.
        QCOMPARE(values.cassetteCelsius, 37.5);
        QCOMPARE(values.coverCelsius, 38.1);
        QCOMPARE(values.machineActivity, QStringLiteral("Measuring"));
        QCOMPARE(values.timeRemaining, QStringLiteral("-"));
        QCOMPARE(values.summary, QStringLiteral("Summary text"));
        QCOMPARE(values.measurementInterval, QStringLiteral("-"));
        // Unlike the optionalDayNumber rows, the time is shown here because the fraction 0.25 is
        // not zero.
        QCOMPARE(values.nextMeasurement, QStringLiteral("19/01/2010 06:00:00"));
        QCOMPARE(values.shaking, QStringLiteral("-"));
        QCOMPARE(values.shakingDuration, QStringLiteral("30 s"));
        QCOMPARE(values.variationYesNo, QStringLiteral("no"));
        QCOMPARE(values.variationAt, QStringLiteral("-"));
        QCOMPARE(values.secondaryFilterText, QStringLiteral("0"));
        QCOMPARE(values.secureText, QStringLiteral("0"));
    }

    void noReadingKeepsBothNumbers()
    {
        DeviceValues values;
        // Start values that differ from the row's readings. That makes it visible whether
        // ApplyStatusRow overwrote them.
        values.coverCelsius = 36;
        values.cassetteCelsius = 35;
        QList<QByteArray> cells = statusRow();
        // Only the cassette reading is unreadable. The cover cell still holds 38.1.
        cells[12] = "--.-";
        ApplyStatusRow(values, RowCells(cells));
        QCOMPARE(values.cassetteTemperature, QStringLiteral("--.-"));
        QCOMPARE(values.coverTemperature, QStringLiteral("38.1"));
        // Even the valid cover reading is not stored as a number, so one missing reading leaves
        // both Celsius values as they were.
        QCOMPARE(values.coverCelsius, 36.0);
        QCOMPARE(values.cassetteCelsius, 35.0);
    }

    void shortStatusRowFailsAfterTheEarlierCells()
    {
        DeviceValues values;
        values.secureText = QStringLiteral("old");
        QList<QByteArray> cells = statusRow();
        // This leaves 25 cells, so reading cell 25 is out of range.
        cells.removeLast();
        QVERIFY_THROWS_EXCEPTION(ListIndexError, ApplyStatusRow(values, RowCells(cells)));
        // The cells before the failing one are already written, because fields are assigned in
        // cell order and nothing is undone when the exception is thrown.
        QCOMPARE(values.secondaryFilterText, QStringLiteral("0"));
        QCOMPARE(values.variationAt, QStringLiteral("-"));
        QCOMPARE(values.secureText, QStringLiteral("old"));
    }

    void setupRowTakesCellsAsSent()
    {
        DeviceValues values;
        values.started = QStringLiteral("kept");
        // A set-up row has 19 cells. Index 18 is the last one read.
        QList<QByteArray> cells(19, QByteArray("x"));
        cells[2] = "21";
        cells[5] = "paused";
        cells[6] = "Setup name";
        cells[16] = "Sum";
        cells[17] = "(NULL)";
        cells[18] = "(NULL)";
        // ApplySetupRow copies cells as text with no CellRule, so "(NULL)" stays literal. Fields a
        // set-up row lacks, such as started, keep their old values.
        ApplySetupRow(values, RowCells(cells));
        QCOMPARE(values.experimentId, QStringLiteral("21"));
        QCOMPARE(values.status, QStringLiteral("paused"));
        QCOMPARE(values.experimentName, QStringLiteral("Setup name"));
        QCOMPARE(values.summary, QStringLiteral("Sum"));
        QCOMPARE(values.secondaryFilterText, QStringLiteral("(NULL)"));
        QCOMPARE(values.secureText, QStringLiteral("(NULL)"));
        QCOMPARE(values.started, QStringLiteral("kept"));
        cells.removeLast();
        // With 18 cells, reading index 18 throws ListIndexError.
        QVERIFY_THROWS_EXCEPTION(ListIndexError, ApplySetupRow(values, RowCells(cells)));
    }

    void temperatures()
    {
        // These expected values fit reading no more than the first two characters as a whole
        // number: "104.2" gives 10 and " 7.5" gives 7.
        QCOMPARE(ScopeValue(QStringLiteral("38.1")), 38);
        QCOMPARE(ScopeValue(QStringLiteral("9.5")), 9);
        QCOMPARE(ScopeValue(QStringLiteral("104.2")), 10);
        QCOMPARE(ScopeValue(QStringLiteral("-5.0")), -5);
        // Empty text and unreadable text such as "--.-" give 0 rather than throwing.
        QCOMPARE(ScopeValue(QStringLiteral("")), 0);
        QCOMPARE(ScopeValue(QStringLiteral(" 7.5")), 7);
        QCOMPARE(ScopeValue(QStringLiteral("--.-")), 0);
        // This is Celsius × 9/5 + 32, printed without trailing zeros: 37.5 gives 99.5 and 38.1
        // gives 100.58.
        QCOMPARE(FahrenheitText(37.5), QStringLiteral("99.5°F"));
        QCOMPARE(FahrenheitText(38.1), QStringLiteral("100.58°F"));
        QCOMPARE(FahrenheitText(0), QStringLiteral("32°F"));
        QCOMPARE(TemperatureNumber(QStringLiteral("abc")), 0.0);
        // TemperatureNumber parses with the default locale, so under German "38,5" reads as 38.5.
        // The UK locale is set back so the later slots keep it.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        QCOMPARE(TemperatureNumber(QStringLiteral("38,5")), 38.5);
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    }

    void percent()
    {
        QCOMPARE(PercentValue(QStringLiteral("0")), 0);
        QCOMPARE(PercentValue(QStringLiteral("100")), 100);
        // Unlike the temperature helpers, PercentValue throws on "(NULL)" and on non-integers
        // instead of returning 0.
        QVERIFY_THROWS_EXCEPTION(ConvertError, PercentValue(QStringLiteral("(NULL)")));
        QVERIFY_THROWS_EXCEPTION(ConvertError, PercentValue(QStringLiteral("12.5")));
    }

    void pauseActivities()
    {
        QVERIFY(ActivityAllowsPause(QStringLiteral("Experiment running")));
        QVERIFY(ActivityAllowsPause(QStringLiteral("Measurement cycle")));
        QVERIFY(ActivityAllowsPause(QStringLiteral("Measuring")));
        QVERIFY(!ActivityAllowsPause(QStringLiteral("Shaking")));
        // The match is case-sensitive, so lowercase "measuring" does not allow a pause.
        QVERIFY(!ActivityAllowsPause(QStringLiteral("measuring")));
    }

    void statusTable_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("buttons"); // pause stop graph results details
        QTest::addColumn<int>("lamp");
        // Running disables only pause. Paused also turns details off and blinks the lamp.
        QTest::newRow("running") << "running"
                                 << "01111" << int(ControlState::Lit);
        QTest::newRow("paused") << "paused"
                                << "01110" << int(ControlState::Blinking);
        // Stopped leaves only graph and results. Error and an empty status turn everything off.
        QTest::newRow("stopped") << "stopped"
                                 << "00110" << int(ControlState::Off);
        QTest::newRow("error") << "error"
                               << "00000" << int(ControlState::Off);
        QTest::newRow("empty") << ""
                               << "00000" << int(ControlState::Off);
    }
    void statusTable()
    {
        QFETCH(QString, status);
        QFETCH(QString, buttons);
        QFETCH(int, lamp);
        const ControlState s = ControlStateFor(status);
        // The digits are built in the same order as the buttons column, so one comparison checks
        // all five flags.
        const QString actual = QString(QStringLiteral("%1%2%3%4%5"))
                                   .arg(int(s.pause))
                                   .arg(int(s.stop))
                                   .arg(int(s.viewGraph))
                                   .arg(int(s.results))
                                   .arg(int(s.details));
        QCOMPARE(actual, buttons);
        QCOMPARE(int(s.lamp), lamp);
    }
};

// The tests run under QCoreApplication with no GUI, because the helpers here touch no widgets.
QTEST_GUILESS_MAIN(TestDeviceRows)
#include "tst_devicerows.moc"
