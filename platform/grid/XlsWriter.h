#pragma once

#include <QString>

class GridModel;

// The spreadsheet file of a grid: an Excel 97-2003 workbook (BIFF8 in a compound document)
// with one sheet. The header row is the sheet's first row, frozen at the top; texts are
// shared strings, numbers are numbers as the grid shows them (rounded to the column's
// pattern, which the cells also take as their number format), dates and times are the
// spreadsheet's own dates and times in its regional formats.
namespace XlsWriter {

// A sheet holds at most this many rows (the header row included) and columns.
constexpr int MaxRows = 65536;
constexpr int MaxColumns = 256;

// Writes the workbook to path, which is replaced only once the file is complete. The file
// goes to the disk as it is made, in one pass after a first one that only measures, so the
// write holds little more than a buffer whatever the size of the grid. Raises SaveError when
// the grid does not fit a sheet or the file cannot be written.
void write(const QString &path, const GridModel &model, const QString &sheetName);

// The sheet name a spreadsheet accepts: the characters : \ / ? * [ ] become '_', quotes
// at either end go, at most 31 characters; "Sheet1" when nothing is left.
QString sheetName(const QString &name);

} // namespace XlsWriter
