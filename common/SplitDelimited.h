#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

#include <string>
#include <string_view>

// Replaces the contents of list with the items of a separated list field (';' for set-up
// and measurement lists, ':' for contact information and device data). An unquoted item
// also ends at a blank or control character; an item in double quotes keeps its blanks and
// separators ("" inside it stands for one quote). Two separators in a row give an empty
// item, and a trailing separator gives an empty last item. The text ends at its first NUL.
void SplitDelimited(const QString &text, QChar separator, QStringList &list);

// The same rules over text of any character type, without building a list: onItem receives
// each item in order as a view that lives until onItem returns. The measurement lists are
// read this way straight from the received bytes.
template <typename Char, typename OnItem>
void ForEachDelimitedItem(std::basic_string_view<Char> text, Char separator, OnItem &&onItem)
{
    const auto blankOrControl = [](Char c) { return c >= Char(0x01) && c <= Char(0x20); };
    const Char quote = Char('"');
    const size_t nul = text.find(Char(0));
    const size_t size = nul == text.npos ? text.size() : nul;
    std::basic_string<Char> unquoted;
    size_t i = 0;
    while (i < size && blankOrControl(text[i]))
        ++i;
    while (i < size) {
        if (text[i] == quote) {
            // A quoted item runs to the next quote that is not doubled, or to the end.
            unquoted.clear();
            ++i;
            while (i < size) {
                if (text[i] == quote) {
                    if (i + 1 < size && text[i + 1] == quote) {
                        unquoted += quote;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                unquoted += text[i];
                ++i;
            }
            onItem(std::basic_string_view<Char>(unquoted));
        } else {
            const size_t start = i;
            while (i < size && !blankOrControl(text[i]) && text[i] != separator)
                ++i;
            onItem(text.substr(start, i - start));
        }
        while (i < size && blankOrControl(text[i]))
            ++i;
        if (i < size && text[i] == separator) {
            if (i == size - 1)
                onItem(std::basic_string_view<Char>());
            ++i;
            while (i < size && blankOrControl(text[i]))
                ++i;
        }
    }
}
