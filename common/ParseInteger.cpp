/*
 * Strict whole-number reading for narrow and UTF-16 text: both overloads of ReadInteger pass their
 * text as a view to one template, and StrToInt turns that template's "no value" into a
 * ConvertError.
 */
#include "common/ParseInteger.h"

#include "platform/Errors.h"

#include <limits>

namespace {

template <typename Char> std::optional<int> readInteger(std::basic_string_view<Char> text)
{
    // Cutting at the first NUL makes "12\0x" read as "12"; without a NUL, find gives npos and
    // substr keeps the whole text.
    text = text.substr(0, text.find(Char(0)));
    size_t i = 0;
    while (i < text.size() &&
           (text[i] == Char(' ') || (text[i] >= Char('\t') && text[i] <= Char('\r'))))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == Char('+') || text[i] == Char('-'))) {
        negative = text[i] == Char('-');
        ++i;
    }
    // An empty text, a text of only blanks and a lone sign all end here, so "+" or " - " gives no
    // value rather than 0.
    if (i == text.size())
        return std::nullopt;
    long long value = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < Char('0') || text[i] > Char('9'))
            return std::nullopt;
        value = value * 10 + (text[i] - Char('0'));
        // The limit is one past int's maximum so that "-2147483648" survives until the sign is
        // applied; "2147483648" also passes here but fails the range check after the sign. The
        // early stop keeps long digit runs from overflowing long long.
        if (value > 1LL + std::numeric_limits<int>::max())
            return std::nullopt;
    }
    value = negative ? -value : value;
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(value);
}

} // namespace

std::optional<int> ReadInteger(std::string_view text)
{
    return readInteger(text);
}

std::optional<int> ReadInteger(const QString &text)
{
    return readInteger(
        std::u16string_view(reinterpret_cast<const char16_t *>(text.utf16()), size_t(text.size())));
}

int StrToInt(const QString &text)
{
    const std::optional<int> value = ReadInteger(text);
    if (!value)
        throw ConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return *value;
}
