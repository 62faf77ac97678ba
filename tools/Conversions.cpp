/*
 * Keeps a fixed table of measurement units, where each unit is tagged with a family and carries
 * either a factor of that family's base unit or a pair of functions to and from the base. Judging
 * by the factors of 1, the bases are the metre, square metre, cubic metre, gram, Celsius and day.
 * Public type ids are positions in that table and family ids are positions in the names array, so
 * inserting a row renumbers every unit after it. convert checks both ids and refuses units of
 * different families. It then either scales by one ratio or passes through the base value, and
 * every failure is raised as a ConvertError.
 */
#include "tools/Conversions.h"

#include "platform/Errors.h"

#include <cmath>
#include <iterator>
#include <numbers>

namespace {

// The enumerators double as indices into FamilyNames, so the two lists must keep the same order.
enum Family { Distance, Area, Volume, Mass, Temperature, Time };

constexpr const char *FamilyNames[] = {"Distance", "Area", "Volume", "Mass", "Temperature", "Time"};

// A unit that is not a multiple of its family's base converts through a pair of functions.
struct Formula
{
    // Maps a value in this unit to the family's base unit, and fromBase maps it back.
    double (*toBase)(double);
    double (*fromBase)(double);
};

// Day numbers count days since 30 December 1899, with the time of day as a fraction that
// counts forward from midnight even before that day (-1.25 is 29 December 1899, 06:00).
constexpr double JulianDateOfDayZero = 2415018.5;
// A modified Julian date is the Julian date minus this offset.
constexpr double ModifiedJulianOffset = 2400000.5;

// The whole days are truncated toward zero, and the fraction is added back as a positive amount.
// For example, -1.25 gives 2415018.5 - 1 + 0.25 = 2415017.75.
double julianFromDayNumber(double days)
{
    const double day = std::trunc(days);
    return JulianDateOfDayZero + day + std::fabs(days - day);
}

// This is the inverse of julianFromDayNumber. Before day zero the fraction is counted backward
// again: 2415017.75 gives an offset of -0.75, floor -1, fraction 0.25 and a result of -1.25.
double dayNumberFromJulian(double julian)
{
    const double offset = julian - JulianDateOfDayZero;
    if (offset >= 0)
        return offset;
    const double day = std::floor(offset);
    return day - (offset - day);
}

constexpr Formula Kelvin{[](double k) { return k - 273.15; }, [](double c) { return c + 273.15; }};
constexpr Formula Fahrenheit{[](double f) { return (f - 32) * 5 / 9; },
                             [](double c) { return c * 9 / 5 + 32; }};
// 491.67 Rankine gives (491.67 - 459.67 - 32) * 5/9 = 0 Celsius.
constexpr Formula Rankine{[](double r) { return (r - 459.67 - 32) * 5 / 9; },
                          [](double c) { return c * 9 / 5 + 32 + 459.67; }};
// 80 Reaumur gives 100 Celsius, and 100 Celsius gives 80 Reaumur.
constexpr Formula Reaumur{[](double r) { return r * 5 / 4; }, [](double c) { return c * 4 / 5; }};
constexpr Formula JulianDate{dayNumberFromJulian, julianFromDayNumber};
// The offset is added back before the day-number conversion: MJD 15018 becomes JD 2415018.5, which
// is day number 0.
constexpr Formula ModifiedJulianDate{
    [](double mjd) { return dayNumberFromJulian(mjd + ModifiedJulianOffset); },
    [](double days) { return julianFromDayNumber(days) - ModifiedJulianOffset; }};

// One unit: its family, its name, and how many of the family's base units it holds (or the
// functions to and from the base).
struct Unit
{
    Family family;
    const char *description;
    // Multiplying a value in this unit by factor gives base units. Formula units carry 0 here, and
    // convert never reads it for them.
    double factor;
    // Non-null only for units that are not a plain multiple of the base. When it is set, convert
    // uses it instead of factor.
    const Formula *formula = nullptr;
};

// Imperial and US measures by their legal definitions in metres, square metres, cubic
// metres and grams.
constexpr double Inch = 0.0254;
constexpr double Foot = 0.3048;
constexpr double Acre = 4046.8564224;
constexpr double CubicInch = Inch * Inch * Inch;
constexpr double CubicFoot = Foot * Foot * Foot;
constexpr double FluidGallon = 0.003785411784;
constexpr double DryGallon = 268.8025 * CubicInch;
constexpr double UKGallon = 0.00454609;
constexpr double Ounce = 28.349523125;

// Astronomical lengths by their current definitions, which older tables round or predate:
// the astronomical unit fixed by the IAU in 2012, the light-year as the distance light
// travels in a Julian year of 365.25 days, the parsec as 648,000/pi astronomical units.
constexpr double AstronomicalUnit = 149597870700.0;
// Metres per second times seconds per day times days in a Julian year.
constexpr double LightYear = 299792458.0 * 86400 * 365.25;
constexpr double Parsec = AstronomicalUnit * 648000 / std::numbers::pi;

// The registry itself, family by family in the order of registration.
constexpr Unit Units[] = {
    {Distance, "Micromicrons", 1e-12},
    {Distance, "Angstroms", 1e-10},
    {Distance, "Millimicrons", 1e-9},
    {Distance, "Microns", 1e-6},
    {Distance, "Millimeters", 0.001},
    {Distance, "Centimeters", 0.01},
    {Distance, "Decimeters", 0.1},
    {Distance, "Meters", 1},
    {Distance, "Decameters", 10},
    {Distance, "Hectometers", 100},
    {Distance, "Kilometers", 1000},
    {Distance, "Megameters", 1e6},
    {Distance, "Gigameters", 1e9},
    {Distance, "Inches", Inch},
    {Distance, "Feet", Foot},
    {Distance, "Yards", 3 * Foot},
    {Distance, "Miles", 1609.344},
    {Distance, "NauticalMiles", 1852},
    {Distance, "AstronomicalUnits", AstronomicalUnit},
    {Distance, "LightYears", LightYear},
    {Distance, "Parsecs", Parsec},
    {Distance, "Cubits", 18 * Inch},
    {Distance, "Fathoms", 6 * Foot},
    {Distance, "Furlongs", 660 * Foot},
    {Distance, "Hands", 4 * Inch},
    {Distance, "Paces", 30 * Inch},
    {Distance, "Rods", 16.5 * Foot},
    {Distance, "Chains", 66 * Foot},
    {Distance, "Links", 0.66 * Foot},
    {Distance, "Picas", 0.0042175176},
    {Distance, "Points", 0.0003514598},

    {Area, "SquareMillimeters", 1e-6},
    {Area, "SquareCentimeters", 1e-4},
    {Area, "SquareDecimeters", 0.01},
    {Area, "SquareMeters", 1},
    {Area, "SquareDecameters", 100},
    {Area, "SquareHectometers", 1e4},
    {Area, "SquareKilometers", 1e6},
    {Area, "SquareInches", Inch *Inch},
    {Area, "SquareFeet", Foot *Foot},
    {Area, "SquareYards", 9 * Foot *Foot},
    {Area, "SquareMiles", 1609.344 * 1609.344},
    {Area, "Acres", Acre},
    {Area, "Centares", 1},
    {Area, "Ares", 100},
    {Area, "Hectares", 1e4},
    {Area, "SquareRods", 16.5 * Foot * 16.5 * Foot},

    {Volume, "CubicMillimeters", 1e-9},
    {Volume, "CubicCentimeters", 1e-6},
    {Volume, "CubicDecimeters", 1e-3},
    {Volume, "CubicMeters", 1},
    {Volume, "CubicDecameters", 1e3},
    {Volume, "CubicHectometers", 1e6},
    {Volume, "CubicKilometers", 1e9},
    {Volume, "CubicInches", CubicInch},
    {Volume, "CubicFeet", CubicFoot},
    {Volume, "CubicYards", 27 * CubicFoot},
    {Volume, "CubicMiles", 1609.344 * 1609.344 * 1609.344},
    {Volume, "MilliLiters", 1e-6},
    {Volume, "CentiLiters", 1e-5},
    {Volume, "DeciLiters", 1e-4},
    {Volume, "Liters", 1e-3},
    {Volume, "DecaLiters", 1e-2},
    {Volume, "HectoLiters", 0.1},
    {Volume, "KiloLiters", 1},
    {Volume, "AcreFeet", Acre *Foot},
    {Volume, "AcreInches", Acre *Inch},
    {Volume, "Cords", 128 * CubicFoot},
    {Volume, "CordFeet", 16 * CubicFoot},
    {Volume, "Decisteres", 0.1},
    {Volume, "Steres", 1},
    {Volume, "Decasteres", 10},
    {Volume, "FluidGallons", FluidGallon},
    {Volume, "FluidQuarts", FluidGallon / 4},
    {Volume, "FluidPints", FluidGallon / 8},
    {Volume, "FluidCups", FluidGallon / 16},
    {Volume, "FluidGills", FluidGallon / 32},
    {Volume, "FluidOunces", FluidGallon / 128},
    {Volume, "FluidTablespoons", FluidGallon / 256},
    {Volume, "FluidTeaspoons", FluidGallon / 768},
    {Volume, "DryGallons", DryGallon},
    {Volume, "DryQuarts", DryGallon / 4},
    {Volume, "DryPints", DryGallon / 8},
    {Volume, "DryPecks", DryGallon * 2},
    {Volume, "DryBuckets", DryGallon * 4},
    {Volume, "DryBushels", DryGallon * 8},
    {Volume, "UKGallons", UKGallon},
    {Volume, "UKPottle", UKGallon / 2},
    {Volume, "UKQuarts", UKGallon / 4},
    {Volume, "UKPints", UKGallon / 8},
    {Volume, "UKGill", UKGallon / 32},
    {Volume, "UKOunces", UKGallon / 160},
    {Volume, "UKPecks", UKGallon * 2},
    {Volume, "UKBuckets", UKGallon * 4},
    {Volume, "UKBushels", UKGallon * 8},

    {Mass, "Nanograms", 1e-9},
    {Mass, "Micrograms", 1e-6},
    {Mass, "Milligrams", 1e-3},
    {Mass, "Centigrams", 1e-2},
    {Mass, "Decigrams", 0.1},
    {Mass, "Grams", 1},
    {Mass, "Decagrams", 10},
    {Mass, "Hectograms", 100},
    {Mass, "Kilograms", 1000},
    {Mass, "MetricTons", 1e6},
    {Mass, "Drams", Ounce / 16},
    {Mass, "Grains", 0.06479891},
    {Mass, "Tons", 907184.74},
    {Mass, "LongTons", 1016046.9088},
    {Mass, "Ounces", Ounce},
    {Mass, "Pounds", 453.59237},

    {Temperature, "Celsius", 1},
    {Temperature, "Kelvin", 0, &Kelvin},
    {Temperature, "Fahrenheit", 0, &Fahrenheit},
    {Temperature, "Rankine", 0, &Rankine},
    {Temperature, "Reaumur", 0, &Reaumur},

    {Time, "MilliSeconds", 1.0 / 86400000},
    {Time, "Seconds", 1.0 / 86400},
    {Time, "Minutes", 1.0 / 1440},
    {Time, "Hours", 1.0 / 24},
    {Time, "Days", 1},
    {Time, "Weeks", 7},
    {Time, "Fortnights", 14},
    {Time, "Months", 30.4375},
    {Time, "Years", 365.25},
    {Time, "Decades", 3652.5},
    {Time, "Centuries", 36525},
    {Time, "Millennia", 365250},
    {Time, "DateTime", 1},
    {Time, "JulianDate", 0, &JulianDate},
    {Time, "ModifiedJulianDate", 0, &ModifiedJulianDate},
};

// These counts come from the arrays themselves, so adding a row or a family name needs no other
// change here.
constexpr int UnitCount = int(std::size(Units));
constexpr int FamilyCount = int(std::size(FamilyNames));

// Any id below 0 or at or past the end of the table throws, and the message carries the id.
const Unit &unitAt(Conversions::TypeId type)
{
    if (type < 0 || type >= UnitCount)
        throw ConvertError(QStringLiteral("Invalid conversion type (%1)").arg(type));
    return Units[type];
}

// Infinity and NaN both fail this check, and both are reported as an overflow.
double checked(double value)
{
    if (!std::isfinite(value))
        throw ConvertError(QStringLiteral("Floating point overflow"));
    return value;
}

} // namespace

namespace Conversions {

// Family ids are simply 0 to FamilyCount - 1, in enum order.
QList<FamilyId> families()
{
    QList<FamilyId> ids;
    for (int family = 0; family < FamilyCount; ++family)
        ids.append(family);
    return ids;
}

QString familyDescription(FamilyId family)
{
    if (family < 0 || family >= FamilyCount)
        throw ConvertError(QStringLiteral("Invalid conversion family (%1)").arg(family));
    return QString::fromLatin1(FamilyNames[family]);
}

// Scans the whole table and keeps table order. A family id outside the range matches nothing and
// yields an empty list rather than an error.
QList<TypeId> types(FamilyId family)
{
    QList<TypeId> ids;
    for (int type = 0; type < UnitCount; ++type) {
        if (Units[type].family == family)
            ids.append(type);
    }
    return ids;
}

QString typeDescription(TypeId type)
{
    return QString::fromLatin1(unitAt(type).description);
}

// An invalid type throws through unitAt.
FamilyId familyOf(TypeId type)
{
    return unitAt(type).family;
}

// Both ids are checked before the family test, so a bad id throws its own message first. For
// example, 2 Feet to Inches is 2 * (0.3048 / 0.0254) = 24. Converting a unit to itself is allowed.
double convert(double value, TypeId from, TypeId to)
{
    const Unit &source = unitAt(from);
    const Unit &target = unitAt(to);
    if (source.family != target.family) {
        throw ConvertError(QStringLiteral("Incompatible conversion types [%1, %2]")
                               .arg(QString::fromLatin1(source.description),
                                    QString::fromLatin1(target.description)));
    }
    // Between two multiples of the base, one ratio: the conversion overflows only when its
    // result does, not on the way through the base unit.
    if (!source.formula && !target.formula)
        return checked(value * (source.factor / target.factor));
    // The base value is checked by itself, so an intermediate value that is not finite raises even
    // if fromBase would have brought it back. For example, 100 Celsius to Fahrenheit gives a base
    // of 100 and then 212.
    const double base =
        checked(source.formula ? source.formula->toBase(value) : value * source.factor);
    // DateTime 0 to JulianDate goes through base 0 and gives 2415018.5.
    return checked(target.formula ? target.formula->fromBase(base) : base / target.factor);
}

} // namespace Conversions
