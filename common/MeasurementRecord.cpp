#include "common/MeasurementRecord.h"

#include "common/Markers.h"
#include "common/ParseDecimal.h"
#include "common/ParseInteger.h"
#include "common/RegionalFormat.h"
#include "common/SplitDelimited.h"
#include "platform/Errors.h"

int TMeasurementRecord::filterNumber() const
{
    if (filter == NotAnInteger)
        throw ConvertError(QStringLiteral("'%1' is not a valid integer value").arg(filterText));
    return filter;
}

double TMeasurementRecord::dateTime() const
{
    if (!timeOfDay.isValid())
        throw ConvertError(QStringLiteral("'%1' is not a valid time").arg(timeText));
    return replaceTimeOfDay(date, timeOfDay);
}

bool IsRowWithoutValues(std::string_view valuesCell)
{
    return valuesCell.empty() ||
           valuesCell == std::string_view(NullMarker.data(), size_t(NullMarker.size()));
}

void ReadDecimalList(std::string_view text, std::vector<double> &values)
{
    values.clear();
    // A list of plain decimals between single ';' (what the server sends) is read in one
    // pass; anything else in it (a blank, a quote, an empty item, a comma for the point)
    // sends the whole list the general way.
    const char *at = text.data();
    const char *const end = at + text.size();
    while (at != end) {
        double value = 0;
        at = ReadPlainDecimal(at, end, value);
        if (!at || (at != end && (*at != ';' || at + 1 == end))) {
            values.clear();
            break;
        }
        values.push_back(value);
        if (at == end)
            return;
        ++at;
    }
    ForEachDelimitedItem(text, ';', [&](std::string_view item) {
        values.push_back(ReadDecimal(item).value_or(std::numeric_limits<double>::quiet_NaN()));
    });
}

void ReadIntegerList(std::string_view text, std::vector<int> &numbers)
{
    numbers.clear();
    ForEachDelimitedItem(text, ';', [&](std::string_view item) {
        numbers.push_back(ReadInteger(item).value_or(NotAnInteger));
    });
}
