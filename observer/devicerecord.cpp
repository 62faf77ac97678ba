#include "observer/devicerecord.h"

#include "common/Markers.h"
#include "common/ParseDecimal.h"
#include "common/RegionalFormat.h"
#include "net/netio.h"
#include "platform/Errors.h"

#include <QLocale>

namespace {

const QString Dash = QStringLiteral("-");

} // namespace

void ApplySetupRow(DeviceValues &values, const RowCells &cells)
{
    values.experimentId = cells.text(2);
    values.status = cells.text(5);
    values.experimentName = cells.text(6);
    values.summary = cells.text(16);
    values.secondaryFilterText = cells.text(17);
    values.secureText = cells.text(18);
}

void ApplyStatusRow(DeviceValues &values, const RowCells &cells)
{
    values.experimentId = cells.text(2);
    values.experimentName = cells.text(3);
    values.status = cells.text(4);
    values.summary = cells.text(16);
    values.started = CellRule::startOrEnd(cells.text(5));
    values.percentCompleted = cells.text(10);
    values.cassetteTemperature = cells.text(12);
    values.coverTemperature = cells.text(13);
    values.machineActivity = CellRule::activity(cells.text(14));
    values.timeRemaining = CellRule::nullOrDash(cells.text(15));
    values.deviceError = cells.text(7);
    values.timeActive = CellRule::nullOrDash(cells.text(9));
    values.ended = CellRule::startOrEnd(cells.text(8));
    // Without a reading the curves keep their last numbers.
    if (values.cassetteTemperature != NoReading && values.coverTemperature != NoReading) {
        values.coverCelsius = TemperatureNumber(values.coverTemperature);
        values.cassetteCelsius = TemperatureNumber(values.cassetteTemperature);
    }
    values.measurementInterval = CellRule::nullOrEmpty(cells.text(18));
    values.nextMeasurement = CellRule::optionalDayNumber(cells.text(19));
    values.shaking = CellRule::nullOrEmpty(cells.text(20));
    values.shakingDuration = CellRule::nullOrEmpty(cells.text(21));
    values.variationYesNo = CellRule::nullOrEmpty(cells.text(22));
    values.variationAt = CellRule::optionalDayNumber(cells.text(23));
    values.secondaryFilterText = CellRule::flag(cells.text(24));
    values.secureText = CellRule::flag(cells.text(25));
}

namespace CellRule {

QString startOrEnd(const QString &cell)
{
    if (cell == NullMarker || cell == Dash)
        return Dash;
    return DayNumberText(cell);
}

QString nullOrDash(const QString &cell)
{
    return (cell == NullMarker || cell == Dash) ? Dash : cell;
}

QString nullOrEmpty(const QString &cell)
{
    return (cell == NullMarker || cell.isEmpty()) ? Dash : cell;
}

QString optionalDayNumber(const QString &cell)
{
    if (cell == NullMarker || cell == Dash || cell.isEmpty())
        return Dash;
    return DayNumberText(cell);
}

QString activity(const QString &cell)
{
    if (cell == NullMarker || cell == QStringLiteral("0"))
        return QStringLiteral("Waiting for Service");
    return cell;
}

QString flag(const QString &cell)
{
    return (cell == NullMarker || cell.isEmpty()) ? QStringLiteral("0") : cell;
}

} // namespace CellRule

QString DayNumberText(const QString &dayNumber)
{
    return dateTimeText(ParseDecimal(dayNumber));
}

double TemperatureNumber(const QString &text)
{
    bool ok = false;
    const double value = QLocale().toDouble(text.trimmed(), &ok);
    return ok ? value : 0.0;
}

int ScopeValue(const QString &temperature)
{
    // Read as a C integer: leading blanks, a sign, then digits up to the first other character.
    const QString head = temperature.left(2);
    int i = 0;
    while (i < head.size() && head.at(i).isSpace())
        ++i;
    int sign = 1;
    if (i < head.size() && (head.at(i) == u'-' || head.at(i) == u'+')) {
        sign = head.at(i) == u'-' ? -1 : 1;
        ++i;
    }
    int value = 0;
    for (; i < head.size() && head.at(i).isDigit(); ++i)
        value = value * 10 + head.at(i).digitValue();
    return sign * value;
}

QString FahrenheitText(double celsius)
{
    return QString::number(celsius * 9.0 / 5.0 + 32.0, 'g', 15) + QStringLiteral("°F");
}

int PercentValue(const QString &percent)
{
    bool ok = false;
    const int value = percent.trimmed().toInt(&ok);
    if (!ok)
        throw ConvertError(QStringLiteral("'%1' is not a valid integer value").arg(percent));
    return value;
}

bool ActivityAllowsPause(const QString &activity)
{
    return activity == QStringLiteral("Experiment running") ||
           activity == QStringLiteral("Measurement cycle") ||
           activity == QStringLiteral("Measuring");
}

ControlState ControlStateFor(const QString &status)
{
    ControlState state;
    if (status == QStringLiteral("running")) {
        state.stop = state.viewGraph = state.results = state.details = true;
        state.lamp = ControlState::Lit;
    } else if (status == QStringLiteral("paused")) {
        state.stop = state.viewGraph = state.results = true;
        state.lamp = ControlState::Blinking;
    } else if (status == QStringLiteral("stopped")) {
        state.viewGraph = state.results = true;
    }
    return state;
}
