#pragma once

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTime>

#include <optional>

// Dates, times and numbers as the workstation's regional settings write them. Every helper
// takes the locale to use; by default QLocale(), which is the system locale unless a test
// has set another default.

// The short date, with the year always in four digits ("19/01/2010", "19.01.2010").
QString shortDateText(const QDate &date, const QLocale &locale = QLocale());
// The long time: hours, minutes and seconds, no time zone ("12:30:00", "12:30:00 PM").
QString longTimeText(const QTime &time, const QLocale &locale = QLocale());
// The short date, a blank and the long time; the time is left out when it is exactly
// midnight (hours, minutes and seconds all zero).
QString dateTimeText(const QDateTime &dateTime, const QLocale &locale = QLocale());
QString dateTimeText(double dayNumber, const QLocale &locale = QLocale());

// The same three texts with the locale's formats read once, for writing many dates and times
// (a table column, a file) at a fraction of the cost.
class RegionalDateTime
{
public:
    explicit RegionalDateTime(const QLocale &locale = QLocale());

    QString date(const QDate &date) const;
    QString time(const QTime &time) const;
    QString dateTime(const QDateTime &dateTime) const;

private:
    QLocale m_locale;
    QString m_dateFormat;
    QString m_timeFormat;
};

// A number written with a digit pattern such as "0.000" or "00.0": '0' is a digit that is
// always written, '#' one written only when needed, '.' the place of the locale's decimal
// mark. Rounds half away from zero. No thousands separators.
QString formatFloat(const QString &pattern, double value, const QLocale &locale = QLocale());

// The same digit pattern read once, with the locale's decimal mark, for writing many numbers
// (a table column, a file): formatFloat's texts at a fraction of its cost.
class DigitPattern
{
public:
    explicit DigitPattern(const QString &pattern, const QLocale &locale = QLocale());

    QString text(double value) const;
    // The value as its text shows it: rounded to the pattern's decimals.
    double shownValue(double value) const;
    // The value's digits as one whole number (the value times ten to the pattern's decimals,
    // rounded): values with the same key have the same text. None for a value too large for
    // exact rounding, infinite or not a number.
    std::optional<qint64> textKey(double value) const;
    const QString &pattern() const { return m_pattern; }

private:
    QString m_pattern;
    QString m_point;
    int m_minInteger = 0;
    int m_minDecimals = 0;
    int m_maxDecimals = 0;
    double m_scale = 1.0;
};
// "%n": thousands separators and two decimals, in the locale's marks ("1,000,000.00"). A
// value of more than fifteen digits shows no digit beyond what a double holds: it keeps
// fewer decimals ("12,345,678,901,234.6"), and past fifteen whole digits takes the exponent
// form ("9.4607304725808E15").
QString formatNumber(double value, const QLocale &locale = QLocale());

// Day numbers: days since 30 December 1899, the time of day as the fraction. For a day
// before that date the fraction still counts forward from midnight (-1.25 is 29 December
// 1899, 06:00). Date-times carry no time zone (their spec is UTC, so no clock change moves them).
QDateTime dateTimeFromDayNumber(double dayNumber);
double dayNumberFromDateTime(const QDateTime &dateTime);
double dayNumberFromDate(const QDate &date);
// The day number with its time of day replaced by time (the fraction is subtracted for a
// negative day number).
double replaceTimeOfDay(double dayNumber, const QTime &time);

// Reads a time of day the lenient way the server's texts need: "h:mm", "hh:mm:ss",
// "h:mm:ss.zzz", with ':' or the locale's time separator, with or without the locale's or
// an "AM"/"PM" marker. Answers an invalid QTime when the text is no time.
QTime parseTimeOfDay(const QString &text, const QLocale &locale = QLocale());
// The same, raising ConvertError "'text' is not a valid time" when it is no time.
QTime readTimeOfDay(const QString &text, const QLocale &locale = QLocale());
