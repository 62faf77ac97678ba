#include "common/RegionalFormat.h"

#include "platform/Errors.h"
#include "platform/text/NumberText.h"

#include <QTimeZone>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

constexpr qint64 MsecsPerDay = 86400000;
// Day numbers beyond about the year 9999 are no dates.
constexpr double MaxDayNumber = 2958466.0;

QDate dayZero()
{
    return QDate(1899, 12, 30);
}

// Walks a Qt date/time format and hands each run of one unquoted letter to rewrite, which
// answers its replacement; quoted text and other characters pass unchanged.
template <typename Rewrite> QString rewriteFormat(const QString &format, Rewrite rewrite)
{
    QString out;
    qsizetype i = 0;
    while (i < format.size()) {
        const QChar c = format.at(i);
        if (c == u'\'') {
            const qsizetype close = format.indexOf(u'\'', i + 1);
            const qsizetype end = close < 0 ? format.size() : close + 1;
            out += format.mid(i, end - i);
            i = end;
            continue;
        }
        qsizetype run = i;
        while (run < format.size() && format.at(run) == c)
            ++run;
        const QString token = format.mid(i, run - i);
        out += c.isLetter() ? rewrite(token, out) : token;
        i = run;
    }
    return out;
}

// The time separator of the locale's time format, ':' when it shows none.
QChar timeSeparator(const QLocale &locale)
{
    const QString format = locale.timeFormat(QLocale::ShortFormat);
    const qsizetype upper = format.indexOf(u'H');
    const qsizetype lower = format.indexOf(u'h');
    const qsizetype h = upper < 0 ? lower : lower < 0 ? upper : std::min(upper, lower);
    if (h >= 0) {
        for (qsizetype i = h; i < format.size(); ++i) {
            const QChar c = format.at(i);
            if (c == u'H' || c == u'h')
                continue;
            return c == u'\'' || c.isLetterOrNumber() ? QChar(u':') : c;
        }
    }
    return QChar(u':');
}

// value times scale, rounded half away from zero to a whole number; none when it is too
// large for exact rounding.
std::optional<double> roundedScaled(double value, double scale)
{
    const double scaled = value * scale;
    if (!std::isfinite(scaled) || std::fabs(scaled) >= 9.0e15)
        return std::nullopt;
    return std::round(scaled);
}

QString nonFiniteText(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
}

// Reads 1 to maxDigits ASCII digits as a number; -1 when the text is not that.
int smallNumber(const QString &text, int maxDigits)
{
    if (text.isEmpty() || text.size() > maxDigits)
        return -1;
    int value = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

// The milliseconds of a fraction of a second written after its mark ("5" is 500).
int fractionMsecs(const QString &digits)
{
    const int value = smallNumber(digits, 3);
    return value < 0 ? -1 : value * (digits.size() == 1 ? 100 : digits.size() == 2 ? 10 : 1);
}

// The form the server writes its times in, "hh:mm:ss" or "h:mm" (one or two digits in each
// part, ':' between them, nothing else), read without the locale: such a text holds no day
// half marker and no fraction, so the lenient reading below comes to the same time. None
// for any other text.
std::optional<QTime> readPlainTime(const QString &text)
{
    int parts[3] = {0, 0, 0};
    int part = 0;
    int digits = 0;
    for (const QChar c : text) {
        if (c >= u'0' && c <= u'9') {
            if (++digits > 2)
                return std::nullopt;
            parts[part] = parts[part] * 10 + (c.unicode() - u'0');
        } else if (c == u':' && digits > 0 && part < 2) {
            ++part;
            digits = 0;
        } else {
            return std::nullopt;
        }
    }
    if (part == 0 || digits == 0)
        return std::nullopt;
    return QTime(parts[0], parts[1], parts[2]); // invalid for 24:00, 12:60 ...
}

// Takes an AM or PM marker off either end of text: 0 none, 1 AM, 2 PM.
int takeDayHalfMarker(QString &text, const QLocale &locale)
{
    const QString markers[][2] = {{locale.amText(), locale.pmText()},
                                  {QStringLiteral("AM"), QStringLiteral("PM")}};
    for (const auto &pair : markers) {
        for (int half = 0; half < 2; ++half) {
            const QString &marker = pair[half];
            if (marker.isEmpty())
                continue;
            if (text.endsWith(marker, Qt::CaseInsensitive)) {
                text.chop(marker.size());
                return half + 1;
            }
            if (text.startsWith(marker, Qt::CaseInsensitive)) {
                text.remove(0, marker.size());
                return half + 1;
            }
        }
    }
    return 0;
}

QString shortDateFormat(const QLocale &locale)
{
    // Two-digit years are ambiguous in lists that reach back decades: always write four.
    return rewriteFormat(locale.dateFormat(QLocale::ShortFormat),
                         [](const QString &token, QString &) {
                             return token == QLatin1String("yy") ? QStringLiteral("yyyy") : token;
                         });
}

QString longTimeFormat(const QLocale &locale)
{
    // Qt's long time names the time zone; the workstation's long time has none.
    QString format = rewriteFormat(locale.timeFormat(QLocale::LongFormat),
                                   [](const QString &token, QString &out) {
                                       if (!token.startsWith(u't'))
                                           return token;
                                       while (out.endsWith(u' '))
                                           out.chop(1);
                                       return QString();
                                   });
    return format.trimmed();
}

} // namespace

QString shortDateText(const QDate &date, const QLocale &locale)
{
    return locale.toString(date, shortDateFormat(locale));
}

QString longTimeText(const QTime &time, const QLocale &locale)
{
    return locale.toString(time, longTimeFormat(locale));
}

QString dateTimeText(const QDateTime &dateTime, const QLocale &locale)
{
    return RegionalDateTime(locale).dateTime(dateTime);
}

QString dateTimeText(double dayNumber, const QLocale &locale)
{
    return dateTimeText(dateTimeFromDayNumber(dayNumber), locale);
}

RegionalDateTime::RegionalDateTime(const QLocale &locale)
    : m_locale(locale)
    , m_dateFormat(shortDateFormat(locale))
    , m_timeFormat(longTimeFormat(locale))
{}

QString RegionalDateTime::date(const QDate &date) const
{
    return m_locale.toString(date, m_dateFormat);
}

QString RegionalDateTime::time(const QTime &time) const
{
    return m_locale.toString(time, m_timeFormat);
}

QString RegionalDateTime::dateTime(const QDateTime &dateTime) const
{
    if (!dateTime.isValid())
        return QString();
    const QTime time = dateTime.time();
    QString text = date(dateTime.date());
    if (time.hour() != 0 || time.minute() != 0 || time.second() != 0)
        text += u' ' + this->time(time);
    return text;
}

QString formatFloat(const QString &pattern, double value, const QLocale &locale)
{
    return DigitPattern(pattern, locale).text(value);
}

DigitPattern::DigitPattern(const QString &pattern, const QLocale &locale)
    : m_pattern(pattern)
    , m_point(locale.decimalPoint())
{
    const qsizetype point = pattern.indexOf(u'.');
    const QString integerPattern = point < 0 ? pattern : pattern.left(point);
    const QString fractionPattern = point < 0 ? QString() : pattern.mid(point + 1);
    m_minInteger = int(integerPattern.count(u'0'));
    m_minDecimals = int(fractionPattern.count(u'0'));
    m_maxDecimals = m_minDecimals + int(fractionPattern.count(u'#'));
    m_scale = std::pow(10.0, m_maxDecimals);
}

std::optional<qint64> DigitPattern::textKey(double value) const
{
    const std::optional<double> scaled = roundedScaled(value, m_scale);
    return scaled ? std::optional<qint64>(qint64(*scaled)) : std::nullopt;
}

QString DigitPattern::text(double value) const
{
    if (!std::isfinite(value))
        return nonFiniteText(value);
    const std::optional<qint64> key = textKey(value);
    if (!key) {
        // Too large for exact rounding: all digits, as the C library writes them.
        QString text = QString::number(value, 'f', m_maxDecimals);
        return text.replace(u'.', m_point);
    }
    // The text is written from the key alone.
    const qint64 rounded = *key;
    quint64 magnitude = quint64(rounded < 0 ? -rounded : rounded);
    // The digits, lowest first, at least one before the decimal mark.
    char digits[24];
    int count = 0;
    do {
        digits[count++] = char('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    while (count < m_maxDecimals + 1)
        digits[count++] = '0';

    int fraction = m_maxDecimals;
    int dropped = 0;
    while (fraction - dropped > m_minDecimals && digits[dropped] == '0')
        ++dropped;
    int integer = count - m_maxDecimals;
    if (integer == 1 && digits[m_maxDecimals] == '0' && m_minInteger == 0)
        integer = 0;

    QString text;
    text.reserve(qMax(integer, m_minInteger) + fraction + 2);
    if (rounded < 0)
        text += u'-';
    for (int i = integer; i < m_minInteger; ++i)
        text += u'0';
    for (int i = m_maxDecimals + integer - 1; i >= m_maxDecimals; --i)
        text += QLatin1Char(digits[i]);
    if (fraction > dropped) {
        text += m_point;
        for (int i = fraction - 1; i >= dropped; --i)
            text += QLatin1Char(digits[i]);
    }
    return text;
}

double DigitPattern::shownValue(double value) const
{
    const std::optional<double> scaled = roundedScaled(value, m_scale);
    return scaled ? *scaled / m_scale : value;
}

QString formatNumber(double value, const QLocale &locale)
{
    if (!std::isfinite(value))
        return nonFiniteText(value);
    return NumberText::fixedOrExponent(value, 2, locale, true);
}

QDateTime dateTimeFromDayNumber(double dayNumber)
{
    if (!std::isfinite(dayNumber) || std::fabs(dayNumber) > MaxDayNumber)
        return QDateTime();
    const qint64 msecs = std::llround(dayNumber * double(MsecsPerDay));
    const qint64 days = msecs / MsecsPerDay; // towards zero: the fraction counts forward
    const qint64 timeOfDay = (msecs < 0 ? -msecs : msecs) % MsecsPerDay;
    return QDateTime(dayZero().addDays(days), QTime::fromMSecsSinceStartOfDay(int(timeOfDay)),
                     QTimeZone::utc());
}

double dayNumberFromDate(const QDate &date)
{
    return double(dayZero().daysTo(date));
}

double dayNumberFromDateTime(const QDateTime &dateTime)
{
    return replaceTimeOfDay(dayNumberFromDate(dateTime.date()), dateTime.time());
}

double replaceTimeOfDay(double dayNumber, const QTime &time)
{
    const double days = std::trunc(dayNumber);
    const double fraction = double(time.msecsSinceStartOfDay()) / double(MsecsPerDay);
    return days < 0 || (days == 0 && std::signbit(dayNumber)) ? days - fraction : days + fraction;
}

QTime parseTimeOfDay(const QString &text, const QLocale &locale)
{
    if (const std::optional<QTime> plain = readPlainTime(text))
        return *plain;
    QString rest = text.trimmed();
    const int half = takeDayHalfMarker(rest, locale);
    rest = rest.trimmed();
    const QChar separator = timeSeparator(locale);
    QStringList parts;
    QString current;
    for (const QChar c : rest) {
        if (c == u':' || c == separator) {
            parts.append(current.trimmed());
            current.clear();
        } else {
            current += c;
        }
    }
    parts.append(current.trimmed());

    // Milliseconds follow the seconds after '.' (or ',' where that is the decimal mark).
    int msecs = 0;
    if (parts.size() == 3) {
        QString &seconds = parts[2];
        const qsizetype point = seconds.indexOf(u'.');
        const qsizetype comma = seconds.indexOf(u',');
        const qsizetype mark = point < 0 ? comma : comma < 0 ? point : std::min(point, comma);
        if (mark >= 0) {
            msecs = fractionMsecs(seconds.mid(mark + 1));
            seconds.truncate(mark);
        }
    } else if (parts.size() == 4 && separator == u'.') {
        msecs = fractionMsecs(parts.takeLast());
    }
    if (msecs < 0 || parts.size() < 2 || parts.size() > 3)
        return QTime();

    int hour = smallNumber(parts.at(0), 2);
    const int minute = smallNumber(parts.at(1), 2);
    const int second = parts.size() == 3 ? smallNumber(parts.at(2), 2) : 0;
    if (hour < 0 || minute < 0 || second < 0)
        return QTime();
    if (half != 0) {
        if (hour < 1 || hour > 12)
            return QTime();
        hour = hour % 12 + (half == 2 ? 12 : 0);
    }
    return QTime(hour, minute, second, msecs); // invalid for 24:00, 12:60 ...
}

QTime readTimeOfDay(const QString &text, const QLocale &locale)
{
    const QTime time = parseTimeOfDay(text, locale);
    if (!time.isValid())
        throw ConvertError(QStringLiteral("'%1' is not a valid time").arg(text));
    return time;
}
