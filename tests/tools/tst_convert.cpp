/*
 * Tests the unit conversion registry, the line-formatting function ConversionLines and the
 * TConvertForm window. The registry tests look units up by their description through typeNamed.
 * They check family membership and order, and compare every factor in the Factors table with
 * Conversions::convert in both directions. Data rows give ConversionLines a value string, a base
 * unit, target units and a locale, then compare the exact formatted lines, including overflowing
 * and unreadable input. The window tests build a ShownConverter, which shows the form, finds its
 * widgets by object name and drives them with simulated clicks and keystrokes.
 */
#include "tools/Conversions.h"
#include "platform/Errors.h"
#include "platform/widgets/UpDown.h"
#include "tests/support/MessageBoxRecorder.h"
#include "tests/tools/ToolTestSupport.h"
#include "tools/convert.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSet>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

#include <cmath>
#include <limits>

namespace {


using Conversions::TypeId;

// initTestCase makes US English the default locale. Rows that pass their own locale use these two
// to contrast a decimal point and grouping comma with a decimal comma and grouping dot.
const QLocale us(QLocale::English, QLocale::UnitedStates);
const QLocale german(QLocale::German, QLocale::Germany);

// Searches every unit of every family for an exact description match and returns the first one
// found. A name that matches nothing aborts the whole run through qFatal rather than failing one
// test, so a misspelt unit in any data row stops everything.
TypeId typeNamed(const QString &name)
{
    for (int family : Conversions::families()) {
        for (TypeId type : Conversions::types(family)) {
            if (Conversions::typeDescription(type) == name)
                return type;
        }
    }
    qFatal("no unit named %s", qPrintable(name));
}

// Keeps the order of the names, so the returned types pair position by position with the expected
// lines of a data row.
QList<TypeId> typesNamed(const QStringList &names)
{
    QList<TypeId> types;
    for (const QString &name : names)
        types.append(typeNamed(name));
    return types;
}

// Reads each row's text from top to bottom, so a list widget's contents can be compared as a plain
// string list.
QStringList listTexts(const QListWidget *list)
{
    QStringList texts;
    for (int row = 0; row < list->count(); ++row)
        texts.append(list->item(row)->text());
    return texts;
}

// Every unit that is a multiple of its family's base, with the number of base units (metres,
// square metres, cubic metres, grams, days) in one of it, written from the unit's definition.
const struct
{
    // Unit description, in the form typeNamed looks up.
    const char *unit;
    // Base units in one of this unit. For example, Feet is 0.3048, so 1 foot converts to 0.3048
    // metres.
    double factor;
} Factors[] = {
    {"Micromicrons", 1e-12},
    {"Angstroms", 1e-10},
    {"Millimicrons", 1e-9},
    {"Microns", 1e-6},
    {"Millimeters", 0.001},
    {"Centimeters", 0.01},
    {"Decimeters", 0.1},
    {"Meters", 1.0},
    {"Decameters", 10.0},
    {"Hectometers", 100.0},
    {"Kilometers", 1000.0},
    {"Megameters", 1e6},
    {"Gigameters", 1e9},
    {"Inches", 0.0254}, // international inch
    {"Feet", 0.3048},
    {"Yards", 0.9144},                     // 3 feet
    {"Miles", 1609.344},                   // 5,280 feet
    {"NauticalMiles", 1852.0},             // international nautical mile
    {"AstronomicalUnits", 149597870700.0}, // IAU 2012
    {"LightYears", 9460730472580800.0},    // c × 365.25 days
    {"Parsecs", 3.0856775814913673e16},    // 648,000/π astronomical units
    {"Cubits", 0.4572},                    // 18 inches
    {"Fathoms", 1.8288},                   // 6 feet
    {"Furlongs", 201.168},                 // 660 feet
    {"Hands", 0.1016},                     // 4 inches
    {"Paces", 0.762},                      // 30 inches
    {"Rods", 5.0292},                      // 16.5 feet
    {"Chains", 20.1168},                   // 66 feet
    {"Links", 0.201168},                   // 0.66 feet
    {"Picas", 0.0042175176},               // printer's pica, 0.166044 inches
    {"Points", 0.0003514598},              // a twelfth of a pica
    {"SquareMillimeters", 1e-6},
    {"SquareCentimeters", 1e-4},
    {"SquareDecimeters", 0.01},
    {"SquareMeters", 1.0},
    {"SquareDecameters", 100.0},
    {"SquareHectometers", 1e4},
    {"SquareKilometers", 1e6},
    {"SquareInches", 0.00064516},
    {"SquareFeet", 0.09290304},
    {"SquareYards", 0.83612736},
    {"SquareMiles", 2589988.110336}, // (1,609.344 m)²
    {"Acres", 4046.8564224},         // international acre
    {"Centares", 1.0},
    {"Ares", 100.0},
    {"Hectares", 1e4},
    {"SquareRods", 25.29285264}, // (5.0292 m)²
    {"CubicMillimeters", 1e-9},
    {"CubicCentimeters", 1e-6},
    {"CubicDecimeters", 1e-3},
    {"CubicMeters", 1.0},
    {"CubicDecameters", 1e3},
    {"CubicHectometers", 1e6},
    {"CubicKilometers", 1e9},
    {"CubicInches", 1.6387064e-5}, // (0.0254 m)³
    {"CubicFeet", 0.028316846592},
    {"CubicYards", 0.764554857984},
    {"CubicMiles", 4168181825.440579584}, // (1,609.344 m)³
    {"MilliLiters", 1e-6},
    {"CentiLiters", 1e-5},
    {"DeciLiters", 1e-4},
    {"Liters", 1e-3},
    {"DecaLiters", 1e-2},
    {"HectoLiters", 0.1},
    {"KiloLiters", 1.0},
    {"AcreFeet", 1233.48183754752},  // acre × foot
    {"AcreInches", 102.79015312896}, // acre × inch
    {"Cords", 3.624556363776},       // 128 cubic feet
    {"CordFeet", 0.453069545472},    // 16 cubic feet
    {"Decisteres", 0.1},
    {"Steres", 1.0},
    {"Decasteres", 10.0},
    {"FluidGallons", 0.003785411784}, // 231 cubic inches
    {"FluidQuarts", 0.000946352946},
    {"FluidPints", 0.000473176473},
    {"FluidCups", 0.0002365882365},          // half a pint
    {"FluidGills", 0.00011829411825},        // a quarter pint
    {"FluidOunces", 2.95735295625e-5},       // 1/128 gallon
    {"FluidTablespoons", 1.478676478125e-5}, // half a fluid ounce
    {"FluidTeaspoons", 4.92892159375e-6},    // a third of a tablespoon
    {"DryGallons", 0.00440488377086},        // 268.8025 cubic inches
    {"DryQuarts", 0.001101220942715},
    {"DryPints", 0.0005506104713575},
    {"DryPecks", 0.00880976754172},   // 2 dry gallons
    {"DryBuckets", 0.01761953508344}, // 4 dry gallons
    {"DryBushels", 0.03523907016688}, // 8 dry gallons
    {"UKGallons", 0.00454609},        // 4.54609 litres
    {"UKPottle", 0.002273045},        // half a gallon
    {"UKQuarts", 0.0011365225},
    {"UKPints", 0.00056826125},
    {"UKGill", 0.0001420653125}, // a quarter pint
    {"UKOunces", 2.84130625e-5}, // 1/160 gallon
    {"UKPecks", 0.00909218},     // 2 gallons
    {"UKBuckets", 0.01818436},   // 4 gallons
    {"UKBushels", 0.03636872},   // 8 gallons
    {"Nanograms", 1e-9},
    {"Micrograms", 1e-6},
    {"Milligrams", 1e-3},
    {"Centigrams", 0.01},
    {"Decigrams", 0.1},
    {"Grams", 1.0},
    {"Decagrams", 10.0},
    {"Hectograms", 100.0},
    {"Kilograms", 1000.0},
    {"MetricTons", 1e6},
    {"Drams", 1.7718451953125}, // 1/16 ounce
    {"Grains", 0.06479891},     // 1/7,000 pound
    {"Tons", 907184.74},        // 2,000 pounds
    {"LongTons", 1016046.9088}, // 2,240 pounds
    {"Ounces", 28.349523125},   // 1/16 pound
    {"Pounds", 453.59237},      // international pound
    {"MilliSeconds", 1.0 / 86400000},
    {"Seconds", 1.0 / 86400},
    {"Minutes", 1.0 / 1440},
    {"Hours", 1.0 / 24},
    {"Days", 1.0},
    {"Weeks", 7.0},
    {"Fortnights", 14.0},
    {"Months", 30.4375}, // a twelfth of a Julian year
    {"Years", 365.25},
    {"Decades", 3652.5},
    {"Centuries", 36525.0},
    {"Millennia", 365250.0},
    {"DateTime", 1.0},
};

// A shown converter, as the Tools menu shows it.
struct ShownConverter
{
    // Waits until the window is exposed, because the helpers click at on-screen item and tab
    // rectangles. A failed QVERIFY here only ends the constructor; the failure is recorded against
    // the running test.
    ShownConverter()
    {
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // Widgets are found by object name, so a renamed widget leaves its pointer null and fails
        // the check below.
        tabs = form.findChild<QTabBar *>(QStringLiteral("ConvFamilies"));
        types = form.findChild<QListWidget *>(QStringLiteral("ConvTypes"));
        value = form.findChild<QLineEdit *>(QStringLiteral("ConvValue"));
        results = form.findChild<QListWidget *>(QStringLiteral("ConvResults"));
        QVERIFY(tabs && types && value && results);
    }
    // Clicks the centre of each tab whose text matches, then checks the current tab. A name that
    // matches no tab leaves the current tab unchanged and fails the comparison.
    void chooseFamily(const QString &family)
    {
        for (int i = 0; i < tabs->count(); ++i) {
            if (tabs->tabText(i) == family)
                QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(i).center());
        }
        QCOMPARE(tabs->tabText(tabs->currentIndex()), family);
    }
    // Needs exactly one exact-text match. It clicks in the viewport because visualItemRect gives
    // viewport coordinates, then checks that the item became current.
    void chooseBase(const QString &unit)
    {
        const auto found = types->findItems(unit, Qt::MatchExactly);
        QCOMPARE(found.size(), 1);
        QTest::mouseClick(types->viewport(), Qt::LeftButton, {},
                          types->visualItemRect(found.first()).center());
        QCOMPARE(types->currentItem()->text(), unit);
    }
    // Selecting all first makes the keystrokes replace the old text instead of appending to it.
    // The final comparison fails if the edit rejected or changed any typed character.
    void type(const QString &text)
    {
        value->selectAll();
        QTest::keyClicks(value, text);
        QCOMPARE(value->text(), text);
    }

    // Held by value, so the form is destroyed when the helper leaves scope at the end of each
    // test. The four pointers below are its children and are not owned here.
    TConvertForm form;
    QTabBar *tabs = nullptr;
    QListWidget *types = nullptr;
    QLineEdit *value = nullptr;
    QListWidget *results = nullptr;
};

} // namespace

class TestConvert : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The expected window texts, such as 1.00 Acres and 4,840.00 SquareYards, rely on US
    // separators, so this default covers every test that passes no locale of its own.
    void initTestCase() { QLocale::setDefault(us); }

    void registry_data();
    void registry();
    void registryErrors();
    void everyFactorByItsDefinition();
    void conversionLines_data();
    void conversionLines();
    void overflowEndsTheLines();

    void firstShowing();
    void familiesAndBaseUnits();
    void upDownStepsTheValue();
    void unreadableValueIsZero();
    void overflowInTheWindow();
    void showingAgainStartsFromTheFirstFamily();
    void closeAndHelp();
};

// Each row gives a family's description, its unit count, and the descriptions of its first and
// last units in registry order. That order is not the alphabetical order the window lists.
void TestConvert::registry_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("units");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::newRow("distance") << "Distance" << 31 << "Micromicrons"
                              << "Points";
    QTest::newRow("area") << "Area" << 16 << "SquareMillimeters"
                          << "SquareRods";
    QTest::newRow("volume") << "Volume" << 48 << "CubicMillimeters"
                            << "UKBushels";
    QTest::newRow("mass") << "Mass" << 16 << "Nanograms"
                          << "Pounds";
    QTest::newRow("temperature") << "Temperature" << 5 << "Celsius"
                                 << "Reaumur";
    QTest::newRow("time") << "Time" << 15 << "MilliSeconds"
                          << "ModifiedJulianDate";
}

void TestConvert::registry()
{
    QFETCH(QString, family);
    QFETCH(int, units);
    QFETCH(QString, first);
    QFETCH(QString, last);
    // Registry order of the families, which differs from the window's alphabetical tab order.
    // indexOf maps the row's family to its position in Conversions::families().
    const QStringList order = {QStringLiteral("Distance"),    QStringLiteral("Area"),
                               QStringLiteral("Volume"),      QStringLiteral("Mass"),
                               QStringLiteral("Temperature"), QStringLiteral("Time")};
    const QList<int> families = Conversions::families();
    // Checked first, so families.at below gets an index inside the list for every family named in
    // order.
    QCOMPARE(families.size(), order.size());
    const int id = families.at(order.indexOf(family));
    QCOMPARE(Conversions::familyDescription(id), family);
    const QList<TypeId> types = Conversions::types(id);
    QCOMPARE(types.size(), units);
    QCOMPARE(Conversions::typeDescription(types.first()), first);
    QCOMPARE(Conversions::typeDescription(types.last()), last);
    // Every unit must report the family it is listed under.
    for (TypeId type : types)
        QCOMPARE(Conversions::familyOf(type), id);
    if (family == QLatin1String("Volume")) {
        // Two units keep their singular names.
        const QStringList names = [&] {
            QStringList all;
            for (TypeId type : types)
                all.append(Conversions::typeDescription(type));
            return all;
        }();
        QVERIFY(names.contains(QStringLiteral("UKPottle")));
        QVERIFY(names.contains(QStringLiteral("UKGill")));
    }
}

void TestConvert::registryErrors()
{
    // Units of different families do not convert; neither does a result beyond a double.
    QVERIFY_THROWS_EXCEPTION(ConvertError,
                             Conversions::convert(1, typeNamed(QStringLiteral("Meters")),
                                                  typeNamed(QStringLiteral("Grams"))));
    // 1e300 parsecs is about 3.1e316 metres, and each metre is 1e12 micromicrons, so the result is
    // far past the largest double of about 1.8e308.
    QVERIFY_THROWS_EXCEPTION(ConvertError,
                             Conversions::convert(1e300, typeNamed(QStringLiteral("Parsecs")),
                                                  typeNamed(QStringLiteral("Micromicrons"))));
    // With -1 as the source type id, the conversion must also throw ConvertError.
    QVERIFY_THROWS_EXCEPTION(ConvertError, Conversions::convert(1, -1, 0));
    // A value near the largest double still converts to its own unit.
    const double huge = std::numeric_limits<double>::max();
    // Exact equality is required. Passing through metres, huge times the parsec factor would
    // overflow, so this passes only if a same-unit conversion avoids that.
    QCOMPARE(Conversions::convert(huge, typeNamed(QStringLiteral("Parsecs")),
                                  typeNamed(QStringLiteral("Parsecs"))),
             huge);
}

// For each table row, converts one unit to its family's base and expects the stored factor within
// a relative 1e-15, then converts the factor back and expects 1. Afterwards, each unit of the five
// listed families must appear in the table.
void TestConvert::everyFactorByItsDefinition()
{
    // Temperature is left out because its units are not pure multiples of one another, so the
    // completeness pass below skips that family.
    const QHash<QString, QString> bases = {
        {QStringLiteral("Distance"), QStringLiteral("Meters")},
        {QStringLiteral("Area"), QStringLiteral("SquareMeters")},
        {QStringLiteral("Volume"), QStringLiteral("CubicMeters")},
        {QStringLiteral("Mass"), QStringLiteral("Grams")},
        {QStringLiteral("Time"), QStringLiteral("Days")}};
    QSet<TypeId> checked;
    for (const auto &row : Factors) {
        const TypeId unit = typeNamed(QLatin1String(row.unit));
        // The base comes from the unit's own family, for example Acres to Area to SquareMeters, so
        // a table row needs no family column.
        const TypeId base =
            typeNamed(bases.value(Conversions::familyDescription(Conversions::familyOf(unit))));
        const double factor = Conversions::convert(1, unit, base);
        // Closer than the last of fifteen digits: a wrong digit anywhere shows.
        QVERIFY2(std::fabs(factor - row.factor) <= 1e-15 * row.factor,
                 qPrintable(QStringLiteral("%1: %2, not %3")
                                .arg(QLatin1String(row.unit))
                                .arg(factor, 0, 'g', 17)
                                .arg(row.factor, 0, 'g', 17)));
        // And back again.
        QVERIFY2(std::fabs(Conversions::convert(row.factor, base, unit) - 1) <= 1e-15, row.unit);
        checked.insert(unit);
    }
    // No unit of those families is left out of the table.
    for (const int family : Conversions::families()) {
        if (!bases.contains(Conversions::familyDescription(family)))
            continue;
        for (TypeId unit : Conversions::types(family)) {
            const QString name = Conversions::typeDescription(unit);
            // JulianDate and ModifiedJulianDate are offsets from a day zero rather than multiples
            // of days, as the data rows show. They are the only Time units allowed to be missing
            // from Factors.
            if (!name.contains(QLatin1String("Julian")))
                QVERIFY2(checked.contains(unit), qPrintable(name));
        }
    }
}

// Each row gives a locale, the raw value text, a base unit, target units in order, and the exact
// lines expected. A line is the value with two decimals and locale grouping, a space, and the unit
// description.
void TestConvert::conversionLines_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("base");
    QTest::addColumn<QStringList>("units");
    QTest::addColumn<QStringList>("lines");

    // The sixteen area units in alphabetical order, the order the window lists them. The expected
    // lines must agree with the factor table; for example, 4046.8564224 m² gives 4,046.86
    // SquareMeters.
    const QStringList areaUnits = textList(
        {"Acres", "Ares", "Centares", "Hectares", "SquareCentimeters", "SquareDecameters",
         "SquareDecimeters", "SquareFeet", "SquareHectometers", "SquareInches", "SquareKilometers",
         "SquareMeters", "SquareMiles", "SquareMillimeters", "SquareRods", "SquareYards"});
    // Small results round to 0.00 rather than switching to exponent form. One acre is about 0.004
    // km², shown as 0.00 SquareKilometers.
    QTest::newRow("one acre in every area unit")
        << us << "1"
        << "Acres" << areaUnits
        << textList({"1.00 Acres", "40.47 Ares", "4,046.86 Centares", "0.40 Hectares",
                    "40,468,564.22 SquareCentimeters", "40.47 SquareDecameters",
                    "404,685.64 SquareDecimeters", "43,560.00 SquareFeet", "0.40 SquareHectometers",
                    "6,272,640.00 SquareInches", "0.00 SquareKilometers", "4,046.86 SquareMeters",
                    "0.00 SquareMiles", "4,046,856,422.40 SquareMillimeters", "160.00 SquareRods",
                    "4,840.00 SquareYards"});
    QTest::newRow("kilometres to metres")
        << us << "1000"
        << "Kilometers" << textList({"Meters", "Miles", "NauticalMiles"})
        << textList({"1,000,000.00 Meters", "621.37 Miles", "539.96 NauticalMiles"});
    // 100 °C is 212 °F (100 × 9/5 + 32) and 671.67 °R (212 + 459.67), which checks the offsets as
    // well as the scale.
    QTest::newRow("boiling water")
        << us << "100"
        << "Celsius" << textList({"Celsius", "Fahrenheit", "Kelvin", "Rankine", "Reaumur"})
        << textList({"100.00 Celsius", "212.00 Fahrenheit", "373.15 Kelvin", "671.67 Rankine",
                    "80.00 Reaumur"});
    // -40 is where Celsius and Fahrenheit agree. Reaumur is four fifths of Celsius, which gives
    // -32.
    QTest::newRow("from fahrenheit")
        << us << "-40"
        << "Fahrenheit" << textList({"Celsius", "Kelvin", "Reaumur"})
        << textList({"-40.00 Celsius", "233.15 Kelvin", "-32.00 Reaumur"});
    // Absolute zero in Rankine must give 0 K and -459.67 °F, where a missing offset would show.
    QTest::newRow("from rankine") << us << "0"
                                  << "Rankine" << textList({"Kelvin", "Fahrenheit"})
                                  << textList({"0.00 Kelvin", "-459.67 Fahrenheit"});
    // UKPottle and UKGill keep their singular names in the output lines too.
    QTest::newRow("uk gallon") << us << "1"
                               << "UKGallons"
                               << textList({"UKPottle", "UKPints", "UKGill", "Liters"})
                               << textList({"2.00 UKPottle", "8.00 UKPints", "32.00 UKGill",
                                           "4.55 Liters"});
    // 0.003785411784 / 0.00440488377086 ≈ 0.859, shown as 0.86 DryGallons. KiloLiters has the
    // cubic-metre factor 1.0, so 0.0038 rounds to 0.00.
    QTest::newRow("us and dry gallons")
        << us << "1"
        << "FluidGallons" << textList({"FluidOunces", "CubicInches", "DryGallons", "KiloLiters"})
        << textList(
               {"128.00 FluidOunces", "231.00 CubicInches", "0.86 DryGallons", "0.00 KiloLiters"});
    // 453.59237 g / 1.7718451953125 g = 256 drams exactly. One pound against 2,000 per ton rounds
    // to 0.00 Tons.
    QTest::newRow("pound") << us << "1"
                           << "Pounds" << textList({"Ounces", "Grams", "Grains", "Drams", "Tons"})
                           << textList({"16.00 Ounces", "453.59 Grams", "7,000.00 Grains",
                                       "256.00 Drams", "0.00 Tons"});
    // 1/7 ≈ 0.143 weeks is shown as 0.14. DateTime counts days with factor 1, so it gives 1.00.
    QTest::newRow("day") << us << "1"
                         << "Days" << textList({"MilliSeconds", "Hours", "Weeks", "DateTime"})
                         << textList({"86,400,000.00 MilliSeconds", "24.00 Hours", "0.14 Weeks",
                                     "1.00 DateTime"});
    QTest::newRow("century in years")
        << us << "1"
        << "Centuries" << textList({"Years", "Decades", "Millennia"})
        << textList({"100.00 Years", "10.00 Decades", "0.10 Millennia"});
    // Day zero of DateTime is Julian date 2,415,018.5. The modified Julian date is 2,400,000.5
    // less, giving 15,018.00.
    QTest::newRow("day zero as julian dates")
        << us << "0"
        << "DateTime" << textList({"JulianDate", "ModifiedJulianDate"})
        << textList({"2,415,018.50 JulianDate", "15,018.00 ModifiedJulianDate"});
    // Before day zero the time of day still counts forward: -1.25 is 29 December 1899, 06:00.
    QTest::newRow("before day zero")
        << us << "-1.25"
        << "Days" << textList({"JulianDate"}) << textList({"2,415,017.75 JulianDate"});
    // Reverse of the row above. 2,415,017.75 is one day before day zero plus a quarter day, which
    // the Days encoding writes as -1.25, not as the plain difference -0.75.
    QTest::newRow("julian date back to days")
        << us << "2415017.75"
        << "JulianDate" << textList({"Days", "ModifiedJulianDate"})
        << textList({"-1.25 Days", "15,017.25 ModifiedJulianDate"});
    // MJD 51,544.5 is JD 51,544.5 + 2,400,000.5 = 2,451,545. DateTime 36,526.5 is 51,544.5 -
    // 15,018, the same day-zero offset as above.
    QTest::newRow("the year 2000 at noon")
        << us << "51544.5"
        << "ModifiedJulianDate" << textList({"JulianDate", "DateTime"})
        << textList({"2,451,545.00 JulianDate", "36,526.50 DateTime"});
    // An unreadable value converts as zero, so every line shows 0.00 and none is an error line.
    QTest::newRow("not a number is zero")
        << us << "twelve"
        << "Meters" << textList({"Meters", "Feet"}) << textList({"0.00 Meters", "0.00 Feet"});
    QTest::newRow("empty is zero") << us << ""
                                   << "Meters" << textList({"Meters"}) << textList({"0.00 Meters"});
    // Blanks around the number are ignored; 2.5 m × 100 gives 250 cm.
    QTest::newRow("blanks around a number")
        << us << " 2.5 "
        << "Meters" << textList({"Centimeters"}) << textList({"250.00 Centimeters"});
    // German formatting uses a decimal comma and a grouping dot, so 1,5 km reads as 1.5 and 1,500
    // m prints as 1.500,00.
    QTest::newRow("decimal comma")
        << german << "1,5"
        << "Kilometers" << textList({"Meters"}) << textList({"1.500,00 Meters"});
    // In German the dot is a grouping mark, so 1.5 is not read as a number and the value falls
    // back to zero.
    QTest::newRow("decimal point in a comma locale is no number")
        << german << "1.5"
        << "Kilometers" << textList({"Meters"}) << textList({"0,00 Meters"});
    // Large values show no digit beyond the fifteen a double holds.
    QTest::newRow("a light-year")
        << us << "1"
        << "LightYears" << textList({"Kilometers", "Meters", "AstronomicalUnits", "Parsecs"})
        << textList({"9,460,730,472,580.80 Kilometers", "9.4607304725808E15 Meters",
                    "63,241.08 AstronomicalUnits", "0.31 Parsecs"});
    // The exponent form uses the locale's decimal comma as well.
    QTest::newRow("a light-year, decimal comma")
        << german << "1"
        << "LightYears" << textList({"Kilometers", "Meters"})
        << textList({"9.460.730.472.580,80 Kilometers", "9,4607304725808E15 Meters"});
    // 1e23 m is 1e20 km, both in exponent form. In parsecs, 1e23 / 3.0857e16 ≈ 3,240,779.29, which
    // is short enough for fixed notation.
    QTest::newRow("beyond fifteen digits")
        << us << "1e23"
        << "Meters" << textList({"Meters", "Kilometers", "Parsecs"})
        << textList({"1E23 Meters", "1E20 Kilometers", "3,240,779.29 Parsecs"});
    // Fourteen integer digits leave room for one decimal within fifteen digits. 9E16 millimetres
    // needs seventeen digits and goes to exponent form.
    QTest::newRow("fourteen digits keep one decimal")
        << us << "90000000000000"
        << "Meters" << textList({"Meters", "Millimeters"})
        << textList({"90,000,000,000,000.0 Meters", "9E16 Millimeters"});
    // 268.8025 cubic inches rounds to 268.80.
    QTest::newRow("a dry gallon") << us << "1"
                                  << "DryGallons" << textList({"CubicInches", "Liters"})
                                  << textList({"268.80 CubicInches", "4.40 Liters"});
    // Unlike unreadable text, a value beyond the double range gives the error text as the only
    // line rather than 0.00.
    QTest::newRow("value too large for a double")
        << us << "1e999"
        << "Meters" << textList({"Meters"}) << textList({"Cannot parse value"});
}

void TestConvert::conversionLines()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, value);
    QFETCH(QString, base);
    QFETCH(QStringList, units);
    QFETCH(QStringList, lines);
    // The whole list is compared, so a missing, extra or reordered line fails.
    QCOMPARE(ConversionLines(value, typeNamed(base), typesNamed(units), locale), lines);
}

void TestConvert::overflowEndsTheLines()
{
    // The lines before the failing conversion stay; the message follows them, and nothing
    // after it.
    const QStringList lines =
        ConversionLines(QStringLiteral("1e290"), typeNamed(QStringLiteral("Parsecs")),
                        typesNamed({QStringLiteral("Parsecs"), QStringLiteral("Kilometers"),
                                    QStringLiteral("Micromicrons"), QStringLiteral("Meters")}),
                        us);
    QCOMPARE(lines.size(), 3);
    // The same-unit line is far past fifteen integer digits, so it prints in exponent form.
    QCOMPARE(lines.at(0), QStringLiteral("1E290 Parsecs"));
    QVERIFY(lines.at(1).endsWith(QLatin1String(" Kilometers")));
    QCOMPARE(lines.at(2), QStringLiteral("Cannot parse value"));
}

void TestConvert::firstShowing()
{
    ShownConverter shown;
    TConvertForm &form = shown.form;
    QCOMPARE(form.windowTitle(), QStringLiteral("Convert"));
    QVERIFY(form.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QCOMPARE(form.minimumSize(), QSize(487, 483));
    QStringList tabs;
    for (int i = 0; i < shown.tabs->count(); ++i)
        tabs.append(shown.tabs->tabText(i));
    QCOMPARE(tabs, (textList({"Area", "Distance", "Mass", "Temperature", "Time", "Volume"})));
    // The first tab is Area, the first family alphabetically, and Acres is its first unit, as the
    // results with the starting value 1 show.
    QCOMPARE(shown.tabs->currentIndex(), 0);
    QCOMPARE(shown.types->count(), 16);
    QCOMPARE(shown.types->currentItem()->text(), QStringLiteral("Acres"));
    QCOMPARE(shown.value->text(), QStringLiteral("1"));
    const QStringList results = listTexts(shown.results);
    QCOMPARE(results.size(), 16);
    QCOMPARE(results.first(), QStringLiteral("1.00 Acres"));
    QCOMPARE(results.last(), QStringLiteral("4,840.00 SquareYards"));
    auto close = form.findChild<QPushButton *>(QStringLiteral("btnOk"));
    QCOMPARE(close->text(), QStringLiteral("Close"));
    QVERIFY(close->isDefault());
}

void TestConvert::familiesAndBaseUnits()
{
    ShownConverter shown;
    shown.chooseFamily(QStringLiteral("Temperature"));
    QCOMPARE(listTexts(shown.types),
             (textList({"Celsius", "Fahrenheit", "Kelvin", "Rankine", "Reaumur"})));
    // The value typed after switching family converts from the new family's first unit, Celsius,
    // as the first expected line shows.
    shown.type(QStringLiteral("100"));
    QCOMPARE(listTexts(shown.results),
             (textList({"100.00 Celsius", "212.00 Fahrenheit", "373.15 Kelvin", "671.67 Rankine",
                       "80.00 Reaumur"})));

    shown.chooseFamily(QStringLiteral("Distance"));
    QCOMPARE(shown.types->count(), 31);
    // A base unit chosen by a click takes effect for the next value typed: 1000 km gives 1,000,000
    // m.
    shown.chooseBase(QStringLiteral("Kilometers"));
    shown.type(QStringLiteral("1000"));
    QVERIFY(listTexts(shown.results).contains(QStringLiteral("1,000,000.00 Meters")));

    // The units of a family stand in alphabetical order, whatever their case.
    shown.chooseFamily(QStringLiteral("Volume"));
    const QStringList volume = listTexts(shown.types);
    QCOMPARE(volume.size(), 48);
    QStringList sorted = volume;
    // Compared case-insensitively, so a mixed-case unit name like KiloLiters sorts by its letters,
    // not by its capitals.
    std::sort(sorted.begin(), sorted.end(), [](const QString &a, const QString &b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
    QCOMPARE(volume, sorted);
    QCOMPARE(volume.first(), QStringLiteral("AcreFeet"));
}

void TestConvert::upDownStepsTheValue()
{
    ShownConverter shown;
    auto upDown = shown.form.findChild<UpDown *>(QStringLiteral("ConvValueIncDec"));
    QToolButton *up = nullptr;
    QToolButton *down = nullptr;
    for (QToolButton *arrow : upDown->findChildren<QToolButton *>())
        (arrow->arrowType() == Qt::UpArrow ? up : down) = arrow;
    QVERIFY(up && down);

    // One click from the starting 1 gives 2, and the results update without any other input.
    QTest::mouseClick(up, Qt::LeftButton);
    QCOMPARE(shown.value->text(), QStringLiteral("2"));
    QCOMPARE(shown.results->item(0)->text(), QStringLiteral("2.00 Acres"));

    // The arrows step from a whole number typed in, and stop at either end.
    shown.type(QStringLiteral("31999"));
    QTest::mouseClick(up, Qt::LeftButton);
    QTest::mouseClick(up, Qt::LeftButton);
    // Two clicks from 31999 stop at 32000, the upper end.
    QCOMPARE(shown.value->text(), QStringLiteral("32000"));
    QCOMPARE(shown.results->item(0)->text(), QStringLiteral("32,000.00 Acres"));
    shown.type(QStringLiteral("-32000"));
    // Down at -32000 changes nothing, the lower end; up then steps to -31999.
    QTest::mouseClick(down, Qt::LeftButton);
    QCOMPARE(shown.value->text(), QStringLiteral("-32000"));
    QTest::mouseClick(up, Qt::LeftButton);
    QCOMPARE(shown.value->text(), QStringLiteral("-31999"));
    QCOMPARE(shown.results->item(0)->text(), QStringLiteral("-31,999.00 Acres"));
}

void TestConvert::unreadableValueIsZero()
{
    MessageBoxRecorder boxes;
    ShownConverter shown;
    shown.type(QStringLiteral("1,2,3"));
    const QStringList results = listTexts(shown.results);
    QCOMPARE(results.size(), 16);
    for (const QString &line : results)
        QVERIFY2(line.startsWith(QLatin1String("0.00 ")), qPrintable(line));
    // Unreadable input must bring up no message box; it only converts as zero.
    QCOMPARE(boxes.count(), 0);
}

void TestConvert::overflowInTheWindow()
{
    ShownConverter shown;
    shown.chooseFamily(QStringLiteral("Distance"));
    shown.chooseBase(QStringLiteral("Meters"));
    shown.type(QStringLiteral("1e297"));
    // In alphabetical order, Micromicrons is the first unit too small to hold the value.
    const QStringList results = listTexts(shown.results);
    // Position of Micromicrons in the alphabetical unit list. The results must stop right after
    // it, with its slot holding the error text.
    const int micromicrons = int(listTexts(shown.types).indexOf(QStringLiteral("Micromicrons")));
    QCOMPARE(results.size(), micromicrons + 1);
    // Meters sits just before Micromicrons alphabetically. Angstroms, earlier in the list, gives
    // 1e297 / 1e-10 = 1e307 and still fits, while 1e297 / 1e-12 = 1e309 does not.
    QVERIFY(results.at(micromicrons - 1).endsWith(QLatin1String(" Meters")));
    QCOMPARE(results.last(), QStringLiteral("Cannot parse value"));
    // The window stays usable.
    shown.type(QStringLiteral("3"));
    QCOMPARE(shown.results->count(), 31);
}

void TestConvert::showingAgainStartsFromTheFirstFamily()
{
    ShownConverter shown;
    shown.chooseFamily(QStringLiteral("Mass"));
    shown.type(QStringLiteral("7"));
    // Hiding and showing resets the family and base unit to the first ones but keeps the typed
    // value, so the results are 7 acres rather than 7 of a mass unit.
    shown.form.hide();
    shown.form.show();
    QCOMPARE(shown.tabs->currentIndex(), 0);
    QCOMPARE(shown.tabs->count(), 6);
    QCOMPARE(shown.types->currentItem()->text(), QStringLiteral("Acres"));
    QCOMPARE(shown.value->text(), QStringLiteral("7"));
    QCOMPARE(shown.results->item(0)->text(), QStringLiteral("7.00 Acres"));
}

void TestConvert::closeAndHelp()
{
    ShownConverter shown;
    QTest::mouseClick(shown.form.findChild<QPushButton *>(QStringLiteral("btnHelp")),
                      Qt::LeftButton);
    // The help check runs through the shared tool-test helper. Its failure is recorded inside the
    // helper, so the check below ends this test before the closing steps.
    ToolTest::verifyHelpShowsContext(12);
    if (QTest::currentTestFailed())
        return;
    // Esc and Close only hide the window.
    QTest::keyClick(shown.value, Qt::Key_Escape);
    QVERIFY(!shown.form.isVisible());
    // The form survived Esc, so it can be shown again and closed with the Close button.
    shown.form.show();
    QTest::mouseClick(shown.form.findChild<QPushButton *>(QStringLiteral("btnOk")), Qt::LeftButton);
    QVERIFY(!shown.form.isVisible());
}

// QTEST_MAIN creates the application object and runs each private slot in declaration order.
QTEST_MAIN(TestConvert)
#include "tst_convert.moc"
