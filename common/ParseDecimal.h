#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

// Reads a number that the server sent as text, whatever decimal mark the sender's machine
// used: when the text holds no '.', every ',' counts as the decimal point. Leading blanks
// are skipped, the longest leading decimal number is taken and 0 is the answer when there is
// none. The result never depends on this workstation's locale. Texts are expected to be
// shorter than 40 characters; longer ones are read whole. A text ends at its first NUL.
double ParseDecimal(const char *text);
double ParseDecimal(std::string_view text);
double ParseDecimal(const QByteArray &text);
double ParseDecimal(const QString &text);

// The same reading, telling a text that holds no number at all (empty, "(NULL)", a word)
// apart from one that holds 0: no value for it.
std::optional<double> ReadDecimal(std::string_view text);

// The form the server writes nearly all its numbers in, read fast: a plain decimal at `at`
// (a sign perhaps, then a digit, then digits with at most one '.' among them, at most 15
// digits in all: "0.1234", "-12.5"), read to the very double ReadDecimal gives it. Answers
// where the number ends, for the caller to decide whether what follows may follow it; null
// when the text at `at` is no such number (or has more digits), for the caller to read it the
// general way. Inline: the measurement lists read millions of them.
inline const char *ReadPlainDecimal(const char *at, const char *end, double &value)
{
    static constexpr double powersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                             1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    constexpr std::ptrdiff_t MaxDigits = 15;
    const bool negative = at != end && *at == '-';
    if (at != end && (*at == '-' || *at == '+'))
        ++at;
    const auto digit = [](char c) { return unsigned(c - '0') < 10u; };
    if (at == end || !digit(*at))
        return nullptr;
    // Unsigned, so that digits past what a double holds wrap harmlessly before they count.
    // Digit by digit: the end of a number is then guessed ahead by the processor, so the
    // numbers of a list are read side by side.
    std::uint64_t whole = 0;
    const char *const digits = at;
    while (at != end && digit(*at))
        whole = whole * 10 + std::uint64_t(*at++ - '0');
    std::ptrdiff_t decimals = 0;
    const bool point = at != end && *at == '.';
    if (point) {
        const char *const fraction = ++at;
        while (at != end && digit(*at))
            whole = whole * 10 + std::uint64_t(*at++ - '0');
        decimals = at - fraction;
    }
    if ((at - digits) - (point ? 1 : 0) > MaxDigits)
        return nullptr;
    // Both numbers are exact in a double, so the quotient is the correctly rounded number.
    value = double(whole) / powersOfTen[decimals];
    if (negative)
        value = -value;
    return at;
}
