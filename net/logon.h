#pragma once

#include <QString>

class TcpClient;

// The logon right after connecting: the server password and the second logon value as two
// NetStrings, answered by one NetInteger code. Raises what the connection raises.
qint32 LogonExchange(TcpClient &connection, const QString &password, const QString &secondValue);
// The text that a code refusing the logon shows (-101, -102, -104, -105); empty for any other
// code, which lets the client on.
QString LogonErrorText(qint32 code);
