/*
 * Maps filter numbers and a window's filter index to display texts, answering an empty QString for
 * anything outside the known values.
 */
#include "common/Filters.h"

QString OpticalFilterName(int filter)
{
    static const char *const names[] = {
        "#1: 405nm, Indigo", "#2: 420nm, Purple", "#3: 450nm, Blue",  "#4: 492nm, Cyan",
        "#5: 540nm, Green",  "#6: 580nm, Yellow", "#7: 600nm, Brown", "#8: 420-580nm, Wideband",
    };
    // Filter 1 picks names[0], while 0 or 9 would fall outside the eight entries.
    if (filter < 1 || filter > 8)
        return QString();
    return QString::fromLatin1(names[filter - 1]);
}

QString FilterChannelWord(int filterIndex)
{
    switch (filterIndex) {
    case 0:
        return QString::fromLatin1(PrimaryChannelWord);
    case 1:
        return QString::fromLatin1(SecondaryChannelWord);
    default:
        return QString();
    }
}
