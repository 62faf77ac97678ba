/*
 * Turns the text cells of a device's set-up and status rows into the values a control window
 * keeps, and derives from those values the numbers, labels and button states it shows. Set-up
 * cells are copied as they stand, while status cells pass through the CellRule functions. These
 * map the null marker, a dash or the empty text to the shared "-" and day numbers to date text
 * through DayNumberText.
 */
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

// No CellRule applies here, so a "(NULL)" cell is kept verbatim.
void ApplySetupRow(DeviceValues &values, const RowCells &cells)
{
    values.experimentId = cells.text(SetupCell::ExperimentId);
    values.status = cells.text(SetupCell::Status);
    values.experimentName = cells.text(SetupCell::Name);
    values.summary = cells.text(SetupCell::Summary);
    values.secondaryFilterText = cells.text(SetupCell::SecondaryFilter);
    values.secureText = cells.text(SetupCell::Secure);
}

void ApplyStatusRow(DeviceValues &values, const RowCells &cells)
{
    values.experimentId = cells.text(StatusCell::ExperimentId);
    values.experimentName = cells.text(StatusCell::Name);
    values.status = cells.text(StatusCell::Status);
    values.summary = cells.text(StatusCell::Summary);
    values.started = CellRule::startOrEnd(cells.text(StatusCell::Started));
    values.percentCompleted = cells.text(StatusCell::PercentCompleted);
    values.cassetteTemperature = cells.text(StatusCell::CassetteTemperature);
    values.coverTemperature = cells.text(StatusCell::CoverTemperature);
    values.machineActivity = CellRule::activity(cells.text(StatusCell::MachineActivity));
    values.timeRemaining = CellRule::nullOrDash(cells.text(StatusCell::TimeRemaining));
    values.deviceError = cells.text(StatusCell::DeviceError);
    values.timeActive = CellRule::nullOrDash(cells.text(StatusCell::TimeActive));
    values.ended = CellRule::startOrEnd(cells.text(StatusCell::Ended));
    // Without a reading the curves keep their last numbers.
    if (values.cassetteTemperature != NoReading && values.coverTemperature != NoReading) {
        values.coverCelsius = TemperatureNumber(values.coverTemperature);
        values.cassetteCelsius = TemperatureNumber(values.cassetteTemperature);
    }
    values.measurementInterval = CellRule::nullOrEmpty(cells.text(StatusCell::MeasurementInterval));
    values.nextMeasurement = CellRule::optionalDayNumber(cells.text(StatusCell::NextMeasurement));
    values.shaking = CellRule::nullOrEmpty(cells.text(StatusCell::Shaking));
    values.shakingDuration = CellRule::nullOrEmpty(cells.text(StatusCell::ShakingDuration));
    values.variationYesNo = CellRule::nullOrEmpty(cells.text(StatusCell::VariationYesNo));
    values.variationAt = CellRule::optionalDayNumber(cells.text(StatusCell::VariationAt));
    values.secondaryFilterText = CellRule::flag(cells.text(StatusCell::SecondaryFilter));
    values.secureText = CellRule::flag(cells.text(StatusCell::Secure));
}

namespace CellRule {

QString startOrEnd(const QString &cell)
{
    // Unlike optionalDayNumber, the empty text is not caught here and goes on to DayNumberText.
    if (cell == NullMarker || cell == Dash)
        return Dash;
    return DayNumberText(cell);
}

QString nullOrDash(const QString &cell)
{
    // The empty text passes through as it is and does not become "-".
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
    // The comparison is exact, so "00" or " 0" are shown verbatim.
    if (cell == NullMarker || cell == QStringLiteral("0"))
        return QStringLiteral("Waiting for Service");
    return cell;
}

QString flag(const QString &cell)
{
    // Only the null marker and the empty text become "0"; any other text, "1" or "no" alike, is
    // kept unchanged.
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
    // The default locale decides the decimal sign, so where it is a comma "37,5" reads 37.5.
    // Blanks around the text are dropped first.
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
    // Fifteen significant digits hide the floating-point tail: 38 gives 68.4 + 32, shown as
    // "100.4°F".
    return QString::number(celsius * 9.0 / 5.0 + 32.0, 'g', 15) + QStringLiteral("°F");
}

int PercentValue(const QString &percent)
{
    bool ok = false;
    // Trimming lets " 42 " read 42, while "42%", "4.5" and the empty text raise.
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
    // Running enables stop, graph, results and details with the lamp lit. Paused drops details and
    // blinks. Stopped keeps only graph and results. Any other status, the empty one included,
    // leaves everything off.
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
