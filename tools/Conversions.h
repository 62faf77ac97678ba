#pragma once

#include <QList>
#include <QString>

// The registry of measurement units: six families (distance, area, volume, mass,
// temperature, time), the units of each, and the conversion of a value between two units of
// one family. Identifiers are small numbers that stay the same for the whole run.
namespace Conversions {

using FamilyId = int;
using TypeId = int;

// Every family, in the order they were registered: Distance, Area, Volume, Mass,
// Temperature, Time.
QList<FamilyId> families();
// The family's name as the user sees it ("Area").
QString familyDescription(FamilyId family);
// The units of a family, in the order they were registered.
QList<TypeId> types(FamilyId family);
// The unit's name as the user sees it ("Acres", "UKPottle").
QString typeDescription(TypeId type);
FamilyId familyOf(TypeId type);

// value, measured in unit `from`, in unit `to`. Raises ConvertError when the two units
// belong to different families, and when the result is too large for a double.
double convert(double value, TypeId from, TypeId to);

} // namespace Conversions
