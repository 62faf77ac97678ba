#include "common/SplitDelimited.h"

namespace {

bool isBlankOrControl(QChar c)
{
    return c.unicode() >= 0x01 && c.unicode() <= 0x20;
}

} // namespace

void SplitDelimited(const QString &text, QChar separator, QStringList &list)
{
    list.clear();
    // The text ends at its first NUL, as a C string would.
    const qsizetype nul = text.indexOf(QChar(u'\0'));
    const qsizetype size = nul < 0 ? text.size() : nul;
    const QChar quote(u'"');
    qsizetype i = 0;
    while (i < size && isBlankOrControl(text.at(i)))
        ++i;
    while (i < size) {
        QString item;
        if (text.at(i) == quote) {
            ++i;
            while (i < size) {
                if (text.at(i) == quote) {
                    if (i + 1 < size && text.at(i + 1) == quote) {
                        item += quote;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += text.at(i);
                ++i;
            }
        } else {
            const qsizetype start = i;
            while (i < size && !isBlankOrControl(text.at(i)) && text.at(i) != separator)
                ++i;
            item = text.mid(start, i - start);
        }
        list.append(item);
        while (i < size && isBlankOrControl(text.at(i)))
            ++i;
        if (i < size && text.at(i) == separator) {
            if (i == size - 1)
                list.append(QString());
            ++i;
            while (i < size && isBlankOrControl(text.at(i)))
                ++i;
        }
    }
}
