#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

// What the numbers of a value column stand for.
enum class GridValueKind {
    Number,   // a measured quantity, shown with a digit pattern ("0.000")
    Date,     // a day number (days since 30 December 1899), shown as a date
    Time,     // a time of day as a fraction of a day, shown as a time
    DateTime, // a day number with its time of day as the fraction
};

// How the values of one grid column are written: on screen, on paper and in every file but
// the spreadsheet, which keeps them as numbers. The program supplies its regional formats
// (common/GridFormats.h); a format is read-only once made and may be shared by columns and
// grids.
class GridCellFormat
{
public:
    virtual ~GridCellFormat() = default;

    virtual GridValueKind kind() const = 0;
    // The text of a value; never called for an empty cell.
    virtual QString text(double value) const = 0;
    // The value as its text shows it (a number rounded to its pattern's decimals, a date
    // without its time of day): what a spreadsheet cell holds for it.
    virtual double shownValue(double value) const = 0;
    // The spreadsheet number format of the column's cells: the digit pattern for numbers.
    // Dates and times use the spreadsheet's own regional date and time formats and answer an
    // empty text.
    virtual QString spreadsheetPattern() const = 0;
    // A number that names the value's text: values with the same key are written alike, so
    // what is learnt of one of them (the width of its text) holds for all. None where the
    // format has no such number, and for values it writes another way (the default: none).
    virtual std::optional<qint64> textKey(double) const { return std::nullopt; }
};
