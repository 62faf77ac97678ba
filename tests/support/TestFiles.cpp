/*
 * Reads files back whole and spells out PDF titles as bytes.
 */
#include "tests/support/TestFiles.h"

#include <QFile>

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray pdfTitle(const QString &title)
{
    // "Hi" gives FE FF 00 48 00 69: the byte-order mark, then each UTF-16 unit with its high byte
    // first.
    QByteArray bytes("\xfe\xff", 2);
    for (const QChar c : title) {
        bytes += char(c.unicode() >> 8);
        bytes += char(c.unicode() & 0xff);
    }
    return bytes;
}
