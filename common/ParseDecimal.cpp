#include "common/ParseDecimal.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isBlank(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// The length of the longest leading decimal number of text (sign, digits, '.', exponent),
// or 0 when it starts with none.
size_t numberLength(std::string_view text, size_t start)
{
    size_t i = start;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    size_t digits = 0;
    while (i < text.size() && isDigit(text[i])) {
        ++i;
        ++digits;
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && isDigit(text[i])) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0)
        return 0;
    // An exponent counts only when at least one digit follows its letter and sign.
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-'))
            ++j;
        if (j < text.size() && isDigit(text[j])) {
            while (j < text.size() && isDigit(text[j]))
                ++j;
            i = j;
        }
    }
    return i - start;
}

} // namespace

std::optional<double> ReadDecimal(std::string_view text)
{
    double plain = 0;
    const char *const textEnd = text.data() + text.size();
    if (!text.empty() && ReadPlainDecimal(text.data(), textEnd, plain) == textEnd)
        return plain;
    // The text ends at its first NUL, as a C string would.
    text = text.substr(0, text.find('\0'));
    // A working copy, as the decimal mark may be changed; on the stack for the short texts
    // the server sends.
    char shortCopy[64];
    std::string longCopy;
    char *work = shortCopy;
    if (text.size() > sizeof shortCopy) {
        longCopy.assign(text);
        work = longCopy.data();
    } else {
        std::copy(text.begin(), text.end(), shortCopy);
    }
    const std::string_view copy(work, text.size());
    if (copy.find('.') == std::string_view::npos)
        std::replace(work, work + text.size(), ',', '.');

    size_t start = 0;
    while (start < copy.size() && isBlank(copy[start]))
        ++start;
    const size_t length = numberLength(copy, start);
    if (length == 0)
        return std::nullopt;

    // from_chars reads no '+' and never looks at the C library's locale.
    const char *first = copy.data() + start;
    const char *last = first + length;
    const bool negative = *first == '-';
    if (*first == '+' || *first == '-')
        ++first;
    double value = 0.0;
    const auto [end, error] = std::from_chars(first, last, value, std::chars_format::general);
    if (error == std::errc::result_out_of_range) {
        // Too large or too small for a double: infinity or zero, as strtod answers.
        const std::string_view digits(first, size_t(end == first ? last - first : end - first));
        const size_t e = digits.find_first_of("eE");
        const bool tiny =
            e != std::string_view::npos && e + 1 < digits.size() && digits[e + 1] == '-';
        value = tiny ? 0.0 : std::numeric_limits<double>::infinity();
    } else if (error != std::errc()) {
        return std::nullopt;
    }
    return negative ? -value : value;
}

double ParseDecimal(std::string_view text)
{
    return ReadDecimal(text).value_or(0.0);
}

double ParseDecimal(const char *text)
{
    return text ? ParseDecimal(std::string_view(text)) : 0.0;
}

double ParseDecimal(const QByteArray &text)
{
    return ParseDecimal(std::string_view(text.constData(), size_t(text.size())));
}

double ParseDecimal(const QString &text)
{
    return ParseDecimal(text.toUtf8());
}
