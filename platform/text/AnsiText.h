#pragma once

#include <QByteArray>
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
