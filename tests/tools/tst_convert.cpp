#include "common/Conversions.h"
#include "platform/Errors.h"
#include "platform/widgets/UpDown.h"
#include "tests/support/MessageBoxRecorder.h"
#include "tests/tools/ToolTestSupport.h"
#include "tools/convert.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

#include <cmath>
#include <limits>

namespace {

using ToolTest::strings;

using Conversions::TypeId;

const QLocale us(QLocale::English, QLocale::UnitedStates);
const QLocale german(QLocale::German, QLocale::Germany);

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

QList<TypeId> typesNamed(const QStringList &names)
{
    QList<TypeId> types;
    for (const QString &name : names)
        types.append(typeNamed(name));
    return types;
}

QStringList listTexts(const QListWidget *list)
{
    QStringList texts;
    for (int row = 0; row < list->count(); ++row)
        texts.append(list->item(row)->text());
    return texts;
}

// A shown converter, as the Tools menu shows it.
struct ShownConverter
{
    ShownConverter()
    {
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        tabs = form.findChild<QTabBar *>(QStringLiteral("ConvFamilies"));
        types = form.findChild<QListWidget *>(QStringLiteral("ConvTypes"));
        value = form.findChild<QLineEdit *>(QStringLiteral("ConvValue"));
        results = form.findChild<QListWidget *>(QStringLiteral("ConvResults"));
        QVERIFY(tabs && types && value && results);
    }
    void chooseFamily(const QString &family)
    {
        for (int i = 0; i < tabs->count(); ++i) {
            if (tabs->tabText(i) == family)
                QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(i).center());
        }
        QCOMPARE(tabs->tabText(tabs->currentIndex()), family);
    }
    void chooseBase(const QString &unit)
    {
        const auto found = types->findItems(unit, Qt::MatchExactly);
        QCOMPARE(found.size(), 1);
        QTest::mouseClick(types->viewport(), Qt::LeftButton, {},
                          types->visualItemRect(found.first()).center());
        QCOMPARE(types->currentItem()->text(), unit);
    }
    void type(const QString &text)
    {
        value->selectAll();
        QTest::keyClicks(value, text);
        QCOMPARE(value->text(), text);
    }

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
    void initTestCase() { QLocale::setDefault(us); }

    void registry_data();
    void registry();
    void registryErrors();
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
    const QStringList order = {QStringLiteral("Distance"),    QStringLiteral("Area"),
                               QStringLiteral("Volume"),      QStringLiteral("Mass"),
                               QStringLiteral("Temperature"), QStringLiteral("Time")};
    const QList<int> families = Conversions::families();
    QCOMPARE(families.size(), order.size());
    const int id = families.at(order.indexOf(family));
    QCOMPARE(Conversions::familyDescription(id), family);
    const QList<TypeId> types = Conversions::types(id);
    QCOMPARE(types.size(), units);
    QCOMPARE(Conversions::typeDescription(types.first()), first);
    QCOMPARE(Conversions::typeDescription(types.last()), last);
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
    QVERIFY_THROWS_EXCEPTION(ConvertError,
                             Conversions::convert(1e300, typeNamed(QStringLiteral("Parsecs")),
                                                  typeNamed(QStringLiteral("Micromicrons"))));
    QVERIFY_THROWS_EXCEPTION(ConvertError, Conversions::convert(1, -1, 0));
    // A value near the largest double still converts to its own unit.
    const double huge = std::numeric_limits<double>::max();
    QCOMPARE(Conversions::convert(huge, typeNamed(QStringLiteral("Parsecs")),
                                  typeNamed(QStringLiteral("Parsecs"))),
             huge);
}

void TestConvert::conversionLines_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("base");
    QTest::addColumn<QStringList>("units");
    QTest::addColumn<QStringList>("lines");

    const QStringList areaUnits = strings(
        {"Acres", "Ares", "Centares", "Hectares", "SquareCentimeters", "SquareDecameters",
         "SquareDecimeters", "SquareFeet", "SquareHectometers", "SquareInches", "SquareKilometers",
         "SquareMeters", "SquareMiles", "SquareMillimeters", "SquareRods", "SquareYards"});
    QTest::newRow("one acre in every area unit")
        << us << "1"
        << "Acres" << areaUnits
        << strings({"1.00 Acres", "40.47 Ares", "4,046.86 Centares", "0.40 Hectares",
                    "40,468,564.22 SquareCentimeters", "40.47 SquareDecameters",
                    "404,685.64 SquareDecimeters", "43,560.00 SquareFeet", "0.40 SquareHectometers",
                    "6,272,640.00 SquareInches", "0.00 SquareKilometers", "4,046.86 SquareMeters",
                    "0.00 SquareMiles", "4,046,856,422.40 SquareMillimeters", "160.00 SquareRods",
                    "4,840.00 SquareYards"});
    QTest::newRow("kilometres to metres")
        << us << "1000"
        << "Kilometers" << strings({"Meters", "Miles", "NauticalMiles"})
        << strings({"1,000,000.00 Meters", "621.37 Miles", "539.96 NauticalMiles"});
    QTest::newRow("boiling water")
        << us << "100"
        << "Celsius" << strings({"Celsius", "Fahrenheit", "Kelvin", "Rankine", "Reaumur"})
        << strings({"100.00 Celsius", "212.00 Fahrenheit", "373.15 Kelvin", "671.67 Rankine",
                    "80.00 Reaumur"});
    QTest::newRow("from fahrenheit")
        << us << "-40"
        << "Fahrenheit" << strings({"Celsius", "Kelvin", "Reaumur"})
        << strings({"-40.00 Celsius", "233.15 Kelvin", "-32.00 Reaumur"});
    QTest::newRow("from rankine") << us << "0"
                                  << "Rankine" << strings({"Kelvin", "Fahrenheit"})
                                  << strings({"0.00 Kelvin", "-459.67 Fahrenheit"});
    QTest::newRow("uk gallon") << us << "1"
                               << "UKGallons"
                               << strings({"UKPottle", "UKPints", "UKGill", "Liters"})
                               << strings({"2.00 UKPottle", "8.00 UKPints", "32.00 UKGill",
                                           "4.55 Liters"});
    QTest::newRow("us and dry gallons")
        << us << "1"
        << "FluidGallons" << strings({"FluidOunces", "CubicInches", "DryGallons", "KiloLiters"})
        << strings(
               {"128.00 FluidOunces", "231.00 CubicInches", "0.86 DryGallons", "0.00 KiloLiters"});
    QTest::newRow("pound") << us << "1"
                           << "Pounds" << strings({"Ounces", "Grams", "Grains", "Drams", "Tons"})
                           << strings({"16.00 Ounces", "453.59 Grams", "7,000.00 Grains",
                                       "256.00 Drams", "0.00 Tons"});
    QTest::newRow("day") << us << "1"
                         << "Days" << strings({"MilliSeconds", "Hours", "Weeks", "DateTime"})
                         << strings({"86,400,000.00 MilliSeconds", "24.00 Hours", "0.14 Weeks",
                                     "1.00 DateTime"});
    QTest::newRow("century in years")
        << us << "1"
        << "Centuries" << strings({"Years", "Decades", "Millennia"})
        << strings({"100.00 Years", "10.00 Decades", "0.10 Millennia"});
    QTest::newRow("day zero as julian dates")
        << us << "0"
        << "DateTime" << strings({"JulianDate", "ModifiedJulianDate"})
        << strings({"2,415,018.50 JulianDate", "15,018.00 ModifiedJulianDate"});
    // Before day zero the time of day still counts forward: -1.25 is 29 December 1899, 06:00.
    QTest::newRow("before day zero")
        << us << "-1.25"
        << "Days" << strings({"JulianDate"}) << strings({"2,415,017.75 JulianDate"});
    QTest::newRow("julian date back to days")
        << us << "2415017.75"
        << "JulianDate" << strings({"Days", "ModifiedJulianDate"})
        << strings({"-1.25 Days", "15,017.25 ModifiedJulianDate"});
    QTest::newRow("the year 2000 at noon")
        << us << "51544.5"
        << "ModifiedJulianDate" << strings({"JulianDate", "DateTime"})
        << strings({"2,451,545.00 JulianDate", "36,526.50 DateTime"});
    QTest::newRow("not a number is zero")
        << us << "twelve"
        << "Meters" << strings({"Meters", "Feet"}) << strings({"0.00 Meters", "0.00 Feet"});
    QTest::newRow("empty is zero") << us << ""
                                   << "Meters" << strings({"Meters"}) << strings({"0.00 Meters"});
    QTest::newRow("blanks around a number")
        << us << " 2.5 "
        << "Meters" << strings({"Centimeters"}) << strings({"250.00 Centimeters"});
    QTest::newRow("decimal comma")
        << german << "1,5"
        << "Kilometers" << strings({"Meters"}) << strings({"1.500,00 Meters"});
    QTest::newRow("decimal point in a comma locale is no number")
        << german << "1.5"
        << "Kilometers" << strings({"Meters"}) << strings({"0,00 Meters"});
    QTest::newRow("value too large for a double")
        << us << "1e999"
        << "Meters" << strings({"Meters"}) << strings({"Cannot parse value"});
}

void TestConvert::conversionLines()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, value);
    QFETCH(QString, base);
    QFETCH(QStringList, units);
    QFETCH(QStringList, lines);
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
    QVERIFY(lines.at(0).endsWith(QLatin1String(".00 Parsecs")));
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
    QCOMPARE(tabs, (strings({"Area", "Distance", "Mass", "Temperature", "Time", "Volume"})));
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
             (strings({"Celsius", "Fahrenheit", "Kelvin", "Rankine", "Reaumur"})));
    shown.type(QStringLiteral("100"));
    QCOMPARE(listTexts(shown.results),
             (strings({"100.00 Celsius", "212.00 Fahrenheit", "373.15 Kelvin", "671.67 Rankine",
                       "80.00 Reaumur"})));

    shown.chooseFamily(QStringLiteral("Distance"));
    QCOMPARE(shown.types->count(), 31);
    shown.chooseBase(QStringLiteral("Kilometers"));
    shown.type(QStringLiteral("1000"));
    QVERIFY(listTexts(shown.results).contains(QStringLiteral("1,000,000.00 Meters")));

    // The units of a family stand in alphabetical order, whatever their case.
    shown.chooseFamily(QStringLiteral("Volume"));
    const QStringList volume = listTexts(shown.types);
    QCOMPARE(volume.size(), 48);
    QStringList sorted = volume;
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

    QTest::mouseClick(up, Qt::LeftButton);
    QCOMPARE(shown.value->text(), QStringLiteral("2"));
    QCOMPARE(shown.results->item(0)->text(), QStringLiteral("2.00 Acres"));

    // The arrows step from a whole number typed in, and stop at either end.
    shown.type(QStringLiteral("31999"));
    QTest::mouseClick(up, Qt::LeftButton);
    QTest::mouseClick(up, Qt::LeftButton);
    QCOMPARE(shown.value->text(), QStringLiteral("32000"));
    QCOMPARE(shown.results->item(0)->text(), QStringLiteral("32,000.00 Acres"));
    shown.type(QStringLiteral("-32000"));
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
    const int micromicrons = int(listTexts(shown.types).indexOf(QStringLiteral("Micromicrons")));
    QCOMPARE(results.size(), micromicrons + 1);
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
    ToolTest::verifyHelpShowsContext(12);
    if (QTest::currentTestFailed())
        return;
    // Esc and Close only hide the window.
    QTest::keyClick(shown.value, Qt::Key_Escape);
    QVERIFY(!shown.form.isVisible());
    shown.form.show();
    QTest::mouseClick(shown.form.findChild<QPushButton *>(QStringLiteral("btnOk")), Qt::LeftButton);
    QVERIFY(!shown.form.isVisible());
}

QTEST_MAIN(TestConvert)
#include "tst_convert.moc"
