/*
 * Implements the GridCellFormat variants behind four factory functions. Numbers go through a
 * DigitPattern built once from the pattern and locale, and dates, times or both go through a
 * RegionalDateTime made once. Each factory hands back a shared const object, so one format can
 * serve several columns. For a value, text gives what the grid shows, shownValue gives the number
 * that text stands for, and textKey gives an integer key from the shown parts.
 */
#include "common/GridFormats.h"

#include "common/RegionalFormat.h"

namespace {

// Numbers with a digit pattern read once.
class NumberFormat : public GridCellFormat
{
public:
    NumberFormat(const QString &pattern, const QLocale &locale)
        : m_pattern(pattern, locale)
    {}
    GridValueKind kind() const override { return GridValueKind::Number; }
    QString text(double value) const override { return m_pattern.text(value); }
    double shownValue(double value) const override { return m_pattern.shownValue(value); }
    QString spreadsheetPattern() const override { return m_pattern.pattern(); }
    std::optional<qint64> textKey(double value) const override { return m_pattern.textKey(value); }

private:
    DigitPattern m_pattern;
};

// Dates and times, with the locale's formats read once.
class DateTimeFormat : public GridCellFormat
{
public:
    DateTimeFormat(GridValueKind kind, const QLocale &locale)
        : m_kind(kind)
        , m_texts(locale)
    {}
    GridValueKind kind() const override { return m_kind; }
    QString text(double value) const override
    {
        // When the day number gives an invalid QDateTime, the date and time kinds show empty text,
        // while the default branch passes it on to m_texts.dateTime unchanged.
        const QDateTime at = dateTimeFromDayNumber(value);
        switch (m_kind) {
        case GridValueKind::Date:
            return at.isValid() ? m_texts.date(at.date()) : QString();
        case GridValueKind::Time:
            return at.isValid() ? m_texts.time(at.time()) : QString();
        default:
            return m_texts.dateTime(at);
        }
    }
    double shownValue(double value) const override
    {
        // Whole seconds are shown; a date shows no time of day at all.
        const QDateTime at = dateTimeFromDayNumber(value);
        // A value that is no readable moment is returned as it came.
        if (!at.isValid())
            return value;
        const QTime time = at.time();
        // This drops milliseconds, so 12:00:00.750 becomes 12:00:00.
        const QTime seconds(time.hour(), time.minute(), time.second());
        switch (m_kind) {
        case GridValueKind::Date:
            return dayNumberFromDate(at.date());
        case GridValueKind::Time:
            // The Time kind keeps only the time of day, put on day 0, so its result is a fraction
            // of a day.
            return replaceTimeOfDay(0.0, seconds);
        default:
            return replaceTimeOfDay(dayNumberFromDate(at.date()), seconds);
        }
    }
    // Date and time columns carry no digit pattern, so the empty text is given.
    QString spreadsheetPattern() const override { return QString(); }
    std::optional<qint64> textKey(double value) const override
    {
        // The text shows the date, the time of day or both, and nothing else of the value.
        const QDateTime at = dateTimeFromDayNumber(value);
        if (!at.isValid())
            return std::nullopt;
        const qint64 day = at.date().toJulianDay();
        const qint64 time = at.time().msecsSinceStartOfDay();
        switch (m_kind) {
        case GridValueKind::Date:
            return day;
        case GridValueKind::Time:
            return time;
        default:
            // There are 86400000 milliseconds in a day, so the day and the time combine into one
            // count; for example, Julian day 2 at 00:00:01 gives 172801000.
            return day * 86400000 + time;
        }
    }

private:
    GridValueKind m_kind;
    RegionalDateTime m_texts;
};

} // namespace

std::shared_ptr<const GridCellFormat> gridNumberFormat(const QString &pattern,
                                                       const QLocale &locale)
{
    return std::make_shared<NumberFormat>(pattern, locale);
}

std::shared_ptr<const GridCellFormat> gridDateFormat(const QLocale &locale)
{
    return std::make_shared<DateTimeFormat>(GridValueKind::Date, locale);
}

std::shared_ptr<const GridCellFormat> gridTimeFormat(const QLocale &locale)
{
    return std::make_shared<DateTimeFormat>(GridValueKind::Time, locale);
}

std::shared_ptr<const GridCellFormat> gridDateTimeFormat(const QLocale &locale)
{
    return std::make_shared<DateTimeFormat>(GridValueKind::DateTime, locale);
}
