/*
 * Fills a QStringList with the items that ForEachDelimitedItem finds in a QString's UTF-16 units.
 */
#include "common/SplitDelimited.h"

void SplitDelimited(const QString &text, QChar separator, QStringList &list)
{
    list.clear();
    const std::u16string_view view(reinterpret_cast<const char16_t *>(text.utf16()),
                                   size_t(text.size()));
    ForEachDelimitedItem(view, separator.unicode(), [&](std::u16string_view item) {
        // Each item is copied into a new QString, because its view ends when the callback returns.
        list.append(QString(reinterpret_cast<const QChar *>(item.data()), qsizetype(item.size())));
    });
}
