#pragma once

#include <QString>
#include <QStringList>

#include <initializer_list>

// A list of texts written as plain literals, to compare with what a window shows.
inline QStringList textList(std::initializer_list<const char *> items)
{
    QStringList list;
    for (const char *item : items)
        list << QString::fromUtf8(item);
    return list;
}
