#pragma once

#include <QString>

class RowCells;

// The two device tables the observer's windows read, each with one row per device (key
// deviceid 1 to 8).
inline const QString SetupTable = QStringLiteral("xpsetup_tbl");
inline const QString StatusTable = QStringLiteral("xpstatus_tbl");

// The cells of a device's set-up row (xpsetup_tbl) that the client reads.
namespace SetupCell {
inline constexpr int ExperimentId = 2;
inline constexpr int Status = 5;
inline constexpr int Name = 6;
inline constexpr int Summary = 16;
inline constexpr int SecondaryFilter = 17;
inline constexpr int Secure = 18;
} // namespace SetupCell

// The cells of a device's status row (xpstatus_tbl) that the client reads.
namespace StatusCell {
inline constexpr int ExperimentId = 2;
inline constexpr int Name = 3;
inline constexpr int Status = 4;
inline constexpr int Started = 5;
inline constexpr int DeviceError = 7;
inline constexpr int Ended = 8;
inline constexpr int TimeActive = 9;
inline constexpr int PercentCompleted = 10;
inline constexpr int CassetteTemperature = 12;
inline constexpr int CoverTemperature = 13;
inline constexpr int MachineActivity = 14;
inline constexpr int TimeRemaining = 15;
inline constexpr int Summary = 16;
inline constexpr int MeasurementInterval = 18;
inline constexpr int NextMeasurement = 19;
inline constexpr int Shaking = 20;
inline constexpr int ShakingDuration = 21;
inline constexpr int VariationYesNo = 22;
inline constexpr int VariationAt = 23;
inline constexpr int SecondaryFilter = 24;
inline constexpr int Secure = 25;
} // namespace StatusCell

// The cell of the default configuration row (config_tbl) with the device list.
namespace ConfigCell {
inline constexpr int DeviceData = 3;
} // namespace ConfigCell

// The temperature text of an analyser that has no reading.
inline const QString NoReading = QStringLiteral("--.-");

// The values a control window keeps of its device's experiment, as read from the device's
// set-up row or status row. Every text starts empty and both numbers at 0.
struct DeviceValues
{
    QString experimentId;
    QString experimentName;
    QString status;
    QString started;
    QString percentCompleted;
    QString cassetteTemperature;
    QString coverTemperature;
    QString machineActivity;
    QString timeRemaining;
    QString ended;
    QString timeActive;
    QString summary;
    QString deviceError;
    QString measurementInterval;
    QString nextMeasurement;
    QString shaking;
    QString shakingDuration;
    QString variationYesNo;
    QString variationAt;
    QString secondaryFilterText;
    QString secureText;
    double coverCelsius = 0;
    double cassetteCelsius = 0;
};

// Takes a set-up row's cells into the values; the other values are left as they are.
// Raises ListIndexError for a row that is too short.
void ApplySetupRow(DeviceValues &values, const RowCells &cells);
// Takes a status row's cells into the values, each cell by its rule, in a fixed order, so a
// row that is too short raises ListIndexError with the earlier values already replaced.
void ApplyStatusRow(DeviceValues &values, const RowCells &cells);

// The rules by which the status row's cells are kept.
namespace CellRule {
// Start and end: "(NULL)" and "-" give "-"; anything else is a day number shown as date and time.
QString startOrEnd(const QString &cell);
// Time active and time remaining: "(NULL)" and "-" give "-".
QString nullOrDash(const QString &cell);
// Measurement interval, shaking, duration, variation: "(NULL)" and the empty text give "-".
QString nullOrEmpty(const QString &cell);
// Next measurement and variation time: "(NULL)", "-" and the empty text give "-"; anything
// else is a day number shown as date and time.
QString optionalDayNumber(const QString &cell);
// Machine activity: "(NULL)" and "0" read "Waiting for Service".
QString activity(const QString &cell);
// Secondary-filter and secure flags: "(NULL)" and the empty text give "0".
QString flag(const QString &cell);
} // namespace CellRule

// A day number (days since 30 December 1899, the time of day as the fraction) as the short
// date and long time of the workstation, the time left out at exactly midnight.
QString DayNumberText(const QString &dayNumber);
// A temperature text as a number in the workstation's format; 0 when it does not convert.
double TemperatureNumber(const QString &text);
// The scope's value of a temperature text: the integer its first two characters start with,
// after any blanks (38.1 gives 38, 9.5 gives 9, 104.2 gives 10, " 7.5" gives 7); 0 when they
// hold no digit.
int ScopeValue(const QString &temperature);
// Degrees Celsius as the Fahrenheit label shows them, for example 99.5°F.
QString FahrenheitText(double celsius);
// Percent completed as an integer; raises ConvertError for any text that is not one.
int PercentValue(const QString &percent);
// True for the activities during which the experiment may be paused.
bool ActivityAllowsPause(const QString &activity);

// What the control window's buttons and lamp show for an experiment status.
struct ControlState
{
    enum Lamp { Off, Lit, Blinking };
    bool pause = false;
    bool stop = false;
    bool viewGraph = false;
    bool results = false;
    bool details = false;
    Lamp lamp = Off;
};
ControlState ControlStateFor(const QString &status);
