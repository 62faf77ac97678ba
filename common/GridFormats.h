#pragma once

#include "platform/grid/GridCellFormat.h"

#include <QLocale>
#include <QString>

#include <memory>

// The regional formats of the program's grid columns. Each reads the regional settings of
// `locale` once, when it is made.

// Numbers with a digit pattern ("0.000", "00.0"), as formatFloat writes them.
std::shared_ptr<const GridCellFormat> gridNumberFormat(const QString &pattern,
                                                       const QLocale &locale = QLocale());
// Day numbers as short dates; the time of day is not shown.
std::shared_ptr<const GridCellFormat> gridDateFormat(const QLocale &locale = QLocale());
// Times of day (fractions of a day) in the long time format.
std::shared_ptr<const GridCellFormat> gridTimeFormat(const QLocale &locale = QLocale());
// Day numbers with their time of day, as dateTimeText writes them (a midnight time left out).
std::shared_ptr<const GridCellFormat> gridDateTimeFormat(const QLocale &locale = QLocale());
