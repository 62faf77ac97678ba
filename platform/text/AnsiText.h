#pragma once

#include <QByteArray>
#include <QChar>
#include <QString>

// Texts cross the wire and reach files as single-byte "ANSI" text. Latin-1 keeps every byte
// as it is in both directions, so nothing the server sends is altered on its way back.
inline QByteArray toAnsi(const QString &text)
{
    return text.toLatin1();
}

inline QString fromAnsi(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes);
}

// The character of a byte in the Western ANSI code page (Windows-1252): Latin-1, but for 0x80
// to 0x9F, which hold the euro sign, dashes, quotes and a few letters. The five bytes the code
// page leaves unassigned (0x81, 0x8D, 0x8F, 0x90, 0x9D) have none: a null QChar.
inline QChar fromWindows1252(uchar byte)
{
    static constexpr char16_t High[32] = {
        0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
    };
    return QChar(byte >= 0x80 && byte < 0xA0 ? High[byte - 0x80] : char16_t(byte));
}
