#pragma once

#include <QLocale>
#include <QString>

#include <functional>

// Decimal texts of numbers that never show a digit beyond the fifteen a double holds: fixed
// point while the rounded value has at most fifteen digits, exponent form ("1.5E23") beyond.
namespace NumberText {

constexpr int MaxSignificantDigits = 15;

// value in fixed point, rounded half away from zero to `decimals` places, or to fewer where
// the rounded value would have more than fifteen digits; with the locale's decimal mark, and
// its group separator when `grouped`. Empty when even the whole number has more than fifteen
// digits, or the value is not finite.
QString fixed(double value, int decimals, const QLocale &locale, bool grouped);

// value in exponent form with at most `significant` (1 to 15) significant digits, trailing
// zeros of the mantissa left out: "1.52415787501905E16", "-2E-5", in the locale's decimal
// mark. Empty when the value is not finite.
QString exponent(double value, int significant, const QLocale &locale);

// fixed() with its decimals, else exponent() with fifteen digits.
QString fixedOrExponent(double value, int decimals, const QLocale &locale, bool grouped);

// The first text of value that `fits` accepts, for a display of limited width: fixed point
// with `decimals` places, then with fewer down to none, then exponent form with fifteen
// significant digits down to one. When none fits, the shortest exponent form.
QString fitted(double value,
               int decimals,
               const QLocale &locale,
               const std::function<bool(const QString &)> &fits);

} // namespace NumberText
