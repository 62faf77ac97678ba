#pragma once

#include <QByteArray>
#include <QString>
#include <QTime>

#include <limits>
#include <string_view>
#include <vector>

// The cells of a measurement row (a reply row to MEASUREMENT_RECORDS), by column number.
// Cells 0, 1, 2 and 4 carry nothing the client reads.
namespace MeasurementCell {
enum : int {
    Filter = 3,              // OpticalFilter number, decimal integer text
    Date = 5,                // day number; its fraction is replaced by the time of day
    TimeOfDay = 6,           // text in the workstation's regional time format
    CassetteTemperature = 7, // decimal text, degrees Celsius
    CoverTemperature = 8,    // decimal text, degrees Celsius
    Blank = 9,               // decimal text, the blank absorbance
    Wells = 10,              // ';' list of MeasurementWellNumbers
    Values = 11,             // ';' list of decimal texts: item i belongs to item i of cell 10
                             // and to the i-th of the experiment's SelectedWells
    Count = 12,
};
} // namespace MeasurementCell

// Measurement rows name a well by its WellNumber (1 to 200) plus this.
inline constexpr int MeasurementWellOffset = 100;

// The number that stands for an item that is not a whole number.
inline constexpr int NotAnInteger = std::numeric_limits<int>::min();

// One measurement row as the windows take it, read once from the received bytes: numbers
// where the row holds numbers, with what could not be read marked rather than raised, so each
// window applies its own rule to it.
struct TMeasurementRecord
{
    int filter = NotAnInteger;      // cell 3; NotAnInteger when it is no whole number
    QString filterText;             // cell 3 as sent
    double date = 0;                // cell 5 read with ParseDecimal (0 when it holds no number)
    QString timeText;               // cell 6 as sent
    QTime timeOfDay;                // cell 6 read in the regional format; invalid when unreadable
    double cassetteTemperature = 0; // cell 7, ParseDecimal
    double coverTemperature = 0;    // cell 8, ParseDecimal
    double blank = 0;               // cell 9, ParseDecimal
    QByteArray wellsText;           // cell 10 as sent
    std::vector<int> wells;         // cell 10: MeasurementWellNumbers, NotAnInteger for an item
                                    // that is no whole number
    std::vector<double> values;     // cell 11, ParseDecimal of each item; NaN for an item that
                                    // holds no number (empty, a word) where ParseDecimal gives 0
    int replyRows = 0;              // the rows the reply announced, this one among them: what a
                                    // window may size its table for once (fewer may come)

    // The filter number; ConvertError when cell 3 is no whole number.
    int filterNumber() const;
    // The moment of the measurement: the day of cell 5 with the time of day of cell 6;
    // ConvertError when cell 6 is no time.
    double dateTime() const;
};

// Whether a values cell stands for a row without values: empty or exactly "(NULL)".
bool IsRowWithoutValues(std::string_view valuesCell);

// The items of a ';' measurement list, split by SplitDelimited's rules, into values (which
// is cleared first and keeps its capacity): ParseDecimal of each item, NaN for an item that
// holds no number.
void ReadDecimalList(std::string_view text, std::vector<double> &values);
// The same for whole numbers: NotAnInteger for an item that is none.
void ReadIntegerList(std::string_view text, std::vector<int> &numbers);
