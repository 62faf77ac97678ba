#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

// The experiment record and its set-up lists, as every reader of them (graph window,
// measurement table, workshop, experiment picker, set-up tree) takes them apart. The record
// arrives as one row of a reply to EXPERIMENT_RECORD or EXPERIMENTS_DONE_RECORDS; seven of
// its cells are lists, split with SplitDelimited and read item by item in the form each item
// has:
//
//   text        the item unchanged                                      SetupList::text
//   flag "1"    yes exactly when the item is the text "1"               SetupList::flagText
//   flag 1      yes exactly when the item read as an integer is 1       SetupList::flagOne
//               ("01" is yes); an item that is no integer raises
//   integer     a whole number; any other text raises ConvertError      SetupList::integer
//   day number  days since 30 December 1899, read with ParseDecimal     SetupList::dayNumber
//   decimal     a number read with ParseDecimal (0 when there is none)  SetupList::decimal
//
// Some flags are read in both ways by different windows (GraphSettings item 0 is flag "1" for
// the graph window and flag 1 for the set-up tree); each reader applies its own test.

// The cells of an experiment record row, by column number.
namespace RecordCell {
enum : int {
    Unread0 = 0,              // carried, never read
    ExperimentId = 1,         // text: the key the record, summary, measurement and pass-phrase
                              // requests carry
    DeviceNumber = 2,         // decimal text "1" to "8"
    FinalStatus = 3,          // text: the picker's "Status" column; the stand-in server writes the
                              // experiment's state there ("finished", "stopped", ...)
    TimeCreated = 4,          // text, shown unchanged
    DateCreated = 5,          // day number
    Unread6 = 6,              // carried, never read
    Unread7 = 7,              // carried, never read
    Name = 8,                 // text
    Description = 9,          // text, or the NoneMarker
    Notes = 10,               // text, or the NoneMarker
    ContactInfo = 11,         // ':' list (ContactItem)
    ScheduleSettings = 12,    // ';' list (ScheduleItem)
    SelectedWells = 13,       // ';' list of WellNumbers
    FilterSettings = 14,      // ';' list (FilterItem)
    TemperatureSettings = 15, // ';' list (TemperatureItem)
    ShakingSettings = 16,     // ';' list (ShakingItem)
    GraphSettings = 17,       // ';' list (GraphItem)
    Summary = 18,             // text, shown by the summary viewer
    SecondaryFilter = 19,     // "0": primary filter only; any other text: a secondary filter too
    Secure = 20,              // "1": the measurements are pass-phrase protected
    Count = 21,               // a record row has at least this many cells; later ones are not read
};
} // namespace RecordCell

// The items of ExperimentSetup, always kept and passed in this order (the set-up tree takes
// them as its constructor's arguments in this order, the secure flag last).
namespace SetupItem {
enum : int {
    ExperimentId,
    DeviceNumber,
    Name,
    Description,
    Notes,
    ContactInfo,
    ScheduleSettings,
    SelectedWells,
    FilterSettings,
    TemperatureSettings,
    ShakingSettings,
    GraphSettings,
    Count,
};
} // namespace SetupItem

// The record cell each set-up item comes from.
inline constexpr std::array<int, SetupItem::Count> SetupItemCell = {
    RecordCell::ExperimentId,        RecordCell::DeviceNumber,    RecordCell::Name,
    RecordCell::Description,         RecordCell::Notes,           RecordCell::ContactInfo,
    RecordCell::ScheduleSettings,    RecordCell::SelectedWells,   RecordCell::FilterSettings,
    RecordCell::TemperatureSettings, RecordCell::ShakingSettings, RecordCell::GraphSettings};

// An experiment's set-up: twelve texts in SetupItem order and the secure flag. Passed by value.
struct ExperimentSetup
{
    std::array<QString, SetupItem::Count> texts{};
    bool secure = false;

    // The text of a SetupItem; ListIndexError for any other index.
    const QString &text(int item) const;
};

// One experiment record as the server sends it: cells 0 to 20, each as text.
struct TExperimentRecord
{
    std::array<QString, RecordCell::Count> cells{};

    // The text of a RecordCell; ListIndexError for any other index.
    const QString &cell(int column) const;
    // Cell 20 is exactly "1" ("(NULL)" is not secure).
    bool secure() const;
    // Cell 19 is anything but exactly "0" ("(NULL)" counts as a secondary filter).
    bool hasSecondaryFilter() const;
    // Cells 1, 2, 8 to 17 and the secure flag of cell 20.
    ExperimentSetup setup() const;
};

// A list field that stands for a list without items: the NoneMarker "[none]" in any letter
// case (the set-up tree's test; the graph window and the workshop do not test for it).
bool IsNoneList(const QString &field);
// A description or notes text that stands for an empty text: exactly "[none]".
bool IsNoneText(const QString &text);

// ContactInfo, separated by ':'.
namespace ContactItem {
enum : int {
    Notification = 0, // flag 1: e-mail notification is on
    FirstAddress = 1, // text: this item and every later one is an e-mail address
};
} // namespace ContactItem

// ScheduleSettings, separated by ';'. Items 5 to 13 are read only when item 4 is "1".
namespace ScheduleItem {
enum : int {
    RunDays = 0,          // text: run length of an experiment started by hand
    RunHours = 1,         // text
    IntervalDays = 2,     // text: measurement interval
    IntervalHours = 3,    // text
    TimedStart = 4,       // flag "1": starts and ends at set dates and times, else by hand
    StartDate = 5,        // day number
    EndDate = 6,          // day number
    StartTime = 7,        // text
    EndTime = 8,          // text
    RunLengthText = 9,    // text
    TimedRunDays = 10,    // text
    TimedRunHours = 11,   // integer
    TimedRunMinutes = 12, // integer
    TimedRunSeconds = 13, // integer
    Count = 14,
};
} // namespace ScheduleItem

// FilterSettings, separated by ';'.
namespace FilterItem {
enum : int {
    PrimaryFilter = 0,   // integer: OpticalFilter number
    SecondaryUsed = 1,   // flag "1"
    SecondaryFilter = 2, // integer, read only when item 1 is "1"
    Count = 3,
};
} // namespace FilterItem

// TemperatureSettings, separated by ';'; temperatures in degrees Celsius as decimal texts.
// Items 7 to 11 matter only when item 6 is "1".
namespace TemperatureItem {
enum : int {
    Cassette = 0,             // text
    PreheatUntilStable = 1,   // flag "1"
    PreheatForHours = 2,      // flag "1"
    PreheatHours = 3,         // text
    CoverAbove = 4,           // flag "1": cover one degree above the cassette
    Cover = 5,                // text
    Variation = 6,            // flag "1": other temperatures from a set time after the start
    VariationDays = 7,        // text
    VariationHours = 8,       // text
    VariationCassette = 9,    // text
    VariationCoverAbove = 10, // flag "1"
    VariationCover = 11,      // text
    Count = 12,
};
} // namespace TemperatureItem

// ShakingSettings, separated by ';'. Items 0, 2, 4 and 7 mean nothing to the client; the
// workshop keeps them (and reads item 7 as an integer).
namespace ShakingItem {
enum : int {
    Unread0 = 0,       // text
    PulseOverride = 1, // flag "1"
    Unread2 = 2,       // text
    Timing = 3,        // integer: 0 before each measurement, 1 after, 2 before and after,
                       // 3 continuous, 4 no shaking
    Unread4 = 4,       // text
    ModeName = 5,      // text
    ModeType = 6,      // integer: 0 built in, any other value user defined
    Unread7 = 7,       // integer
    Intensity = 8,     // integer: 1 low ... 4 very strong, 5 to 7 irregular, 8 custom
    CommandLength = 9, // integer
    Command = 10,      // text
    PulseLength = 11,  // integer: milliseconds
    Duration = 12,     // text
    PulseTiming = 13,  // text, meaningful when item 1 is "1"
    Count = 14,
};
} // namespace ShakingItem

// GraphSettings, separated by ';'.
namespace GraphItem {
enum : int {
    CustomView = 0,          // flag "1" for the graph window, flag 1 for the set-up tree
    CustomWells = 1,         // a ';' list of WellNumbers, quoted within the field
    View = 2,                // integer: 0 groups of 20 wells per panel, 1 all in one
    IgnoreLow = 3,           // flag 1 for the set-up tree, flag "1" for the workshop
    IgnoreBelow = 4,         // decimal: the absorbance up to which values are ignored
    PrimaryBlank = 5,        // flag 1 for the set-up tree, flag "1" for the workshop
    PrimaryBlankValue = 6,   // decimal
    SecondaryBlank = 7,      // flag 1 for the set-up tree, flag "1" for the workshop
    SecondaryBlankValue = 8, // decimal
    CustomLegend = 9,        // a ',' list: CustomLegendPieces
    Count = 10,
};
} // namespace GraphItem

// The separator of every set-up list but ContactInfo, and of the measurement lists.
inline constexpr QChar ListSeparator = u';';
// The separator of ContactInfo.
inline constexpr QChar ContactSeparator = u':';

// The items of one list field, split once with SplitDelimited, read by index in the form of
// the item. An item the list does not have raises ListIndexError. A field that is the
// NoneMarker is not special here: it splits into the one item "[none]" (see IsNoneList).
class SetupList
{
public:
    explicit SetupList(const QString &field, QChar separator = ListSeparator);
    // The list of a set-up item, with its separator (':' for ContactInfo, else ';').
    static SetupList of(const ExperimentSetup &setup, int item);

    int count() const { return int(m_items.size()); }
    const QStringList &items() const { return m_items; }

    const QString &text(int index) const;
    bool flagText(int index) const;
    bool flagOne(int index) const;
    int integer(int index) const;
    double dayNumber(int index) const;
    double decimal(int index) const;

private:
    QStringList m_items;
};

// The pieces of a CustomLegend: cut at every ','; empty pieces are skipped (two commas in
// a row count as one, a leading or trailing comma adds nothing) and blanks stay in a piece.
QStringList CustomLegendPieces(const QString &legend);
// The title of a well's curve or sheet column: "Well " + the well's text, then " - " + its
// legend piece unless the piece is "0".
QString WellTitle(const QString &well, const QString &piece);
// The titles of the wells, in order, from a CustomLegend; no value when the number of pieces
// is not the number of wells (a corrupted legend, which the windows refuse to load).
std::optional<QStringList> WellTitles(const QStringList &wells, const QString &legend);
