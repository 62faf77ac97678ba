/*
 * Runs the logon exchange on a freshly opened connection and turns the server's answer code into
 * text. LogonExchange writes the password and the second value as length-prefixed strings inside
 * one exchange, then reads the single code that LogonErrorText maps to a refusal message.
 */
#include "net/logon.h"

#include "net/netio.h"
#include "platform/connection/TcpClient.h"
#include "platform/text/AnsiText.h"

qint32 LogonExchange(TcpClient &connection, const QString &password, const QString &secondValue)
{
    TcpExchange exchange(connection);
    WriteNetString(connection, toAnsi(password));
    WriteNetString(connection, toAnsi(secondValue));
    return ReadNetInteger(connection);
}

QString LogonErrorText(qint32 code)
{
    switch (code) {
    case -101:
        return QStringLiteral("Server error could not find configuration database");
    case -102:
        return QStringLiteral("Server error invalid password");
    case -104:
        return QStringLiteral("Server error invalid command");
    case -105:
        return QStringLiteral("Server error during validating user");
    default:
        return {};
    }
}
