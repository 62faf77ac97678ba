/*
 * Formats doubles in fixed point or exponent form so that no text shows more than fifteen
 * significant digits. fixed() drops decimal places until the scaled, rounded value fits in fifteen
 * digits, then builds the text from that integer's digits. exponent() takes the C library's
 * exponent form and trims it. fixedOrExponent() and fitted() choose between the two; fitted() asks
 * the caller's predicate which text is short enough.
 */
#include "platform/text/NumberText.h"

#include <cmath>

namespace NumberText {

namespace {

// Rounded values below this have at most fifteen digits.
constexpr double FifteenDigitLimit = 1e15;

// Puts separator before each digit that has a multiple of three digits to its right: "1234567"
// with "," gives "1,234,567".
QString groupThousands(const QString &digits, const QString &separator)
{
    QString out;
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += separator;
        out += digits.at(i);
    }
    return out;
}

} // namespace

QString fixed(double value, int decimals, const QLocale &locale, bool grouped)
{
    if (!std::isfinite(value))
        return QString();
    // 1234.5678 at 2 places scales to 123457, giving "1234.57". 1e14 at 2 places scales to 1e16,
    // which is too large; 1 place gives 1e15, still too large; 0 places fits.
    for (int places = qBound(0, decimals, MaxSignificantDigits); places >= 0; --places) {
        const double scaled = std::round(std::fabs(value) * std::pow(10.0, places));
        if (scaled >= FifteenDigitLimit)
            continue;
        QString digits = QString::number(qint64(scaled));
        // Pads so at least one whole digit is left: 0.05 at 2 places scales to 5, padded to "005",
        // which gives the whole part "0" and "0.05".
        if (digits.size() < places + 1)
            digits.prepend(QString(places + 1 - digits.size(), u'0'));
        const QString whole = digits.left(digits.size() - places);
        // The sign appears only when the rounded value is not zero, so -0.001 at 2 places gives
        // "0.00", not "-0.00".
        QString text = scaled != 0 && value < 0 ? QStringLiteral("-") : QString();
        text += grouped ? groupThousands(whole, locale.groupSeparator()) : whole;
        if (places > 0)
            text += locale.decimalPoint() + digits.right(places);
        return text;
    }
    return QString();
}

QString exponent(double value, int significant, const QLocale &locale)
{
    if (!std::isfinite(value))
        return QString();
    significant = qBound(1, significant, MaxSignificantDigits);
    // "9.46073047258080e+15": the C library rounds the mantissa correctly.
    const QString text = QString::number(std::fabs(value), 'e', significant - 1);
    const qsizetype e = text.indexOf(u'e');
    QString mantissa = text.left(e);
    // Zeros are trimmed only after a point: "1.50000e+03" becomes "1.5", and toInt reads "+03" as
    // 3, giving "1.5E3".
    if (mantissa.contains(u'.')) {
        while (mantissa.endsWith(u'0'))
            mantissa.chop(1);
        if (mantissa.endsWith(u'.'))
            mantissa.chop(1);
    }
    mantissa.replace(QStringLiteral("."), locale.decimalPoint());
    const int power = text.mid(e + 1).toInt();
    return (value < 0 ? QStringLiteral("-") : QString()) + mantissa + u'E' + QString::number(power);
}

QString fixedOrExponent(double value, int decimals, const QLocale &locale, bool grouped)
{
    const QString text = fixed(value, decimals, locale, grouped);
    return text.isEmpty() ? exponent(value, MaxSignificantDigits, locale) : text;
}

QString fitted(double value,
               int decimals,
               const QLocale &locale,
               const std::function<bool(const QString &)> &fits)
{
    // An empty fixed text means even zero places exceed fifteen digits, so fewer places cannot
    // help.
    for (int places = qMax(0, decimals); places >= 0; --places) {
        const QString text = fixed(value, places, locale, false);
        if (text.isEmpty())
            break;
        if (fits(text))
            return text;
    }
    for (int significant = MaxSignificantDigits; significant > 1; --significant) {
        const QString text = exponent(value, significant, locale);
        if (fits(text))
            return text;
    }
    // Reached when no form from fifteen digits down to two fits; the one-digit form is returned
    // whether it fits or not.
    return exponent(value, 1, locale);
}

} // namespace NumberText
