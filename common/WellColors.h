#pragma once

#include <QColor>
#include <QtGlobal>

// The colour of each curve position (the i-th selected well or work-sheet column, not the
// well number), as Windows colour values: 0x00BBGGRR for the first twenty, the charting
// palette's named colours, and palette-relative 0x02BBGGRR for the others. All 200 differ.
extern const quint32 WellColors[200];

// The RGB colour of WellColors[index]; raises ListIndexError outside 0 to 199.
QColor WellColor(int index);

// The RGB colour that a Windows colour value 0x??BBGGRR stands for.
QColor colorFromTColor(quint32 value);
