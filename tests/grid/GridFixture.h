#pragma once

#include <QLocale>
#include <QStringList>

class GridModel;

// The shape of the measurement table in a few rows, with the cells that writers get wrong:
// empty cells, negative numbers, numbers that round up, a date with a time of day that is
// not shown, texts with a comma, quotes, a line break, markup, blanks at the ends and a
// character beyond Latin-1. Formats read `locale`.
void fillMeasurements(GridModel &model, const QLocale &locale);
QStringList measurementHeaders();

// A grid of rows x columns numbers (pattern "0.000") under the headers "Well 1" ...
void fillWells(GridModel &model, int rows, int columns, const QLocale &locale);

// The header row and every data row of a grid as the texts it shows.
QList<QStringList> modelRows(const GridModel &model);
// The rows of the tables of an XHTML text, header cells included, as an XML parser reads
// them; a parse error ends the list with a row naming it.
QList<QStringList> tableRows(const QString &xhtml);

// The en-GB locale most tests write in, and a decimal-comma one.
QLocale britishLocale();
QLocale germanLocale();
