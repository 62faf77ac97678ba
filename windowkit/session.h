#pragma once

#include <QString>

class TcpClient;

// What the windows ask of the program's frame: its one server connection and its desktop
// alerts. The main window provides them; the windows reach them here, never through it.
class SessionHost
{
public:
    virtual TcpClient &connection() = 0;
    virtual void showDesktopAlert(const QString &text, unsigned durationMs) = 0;

protected:
    ~SessionHost() = default;
};

namespace Session {
// Makes host the provider (the main window as it is built); null when it goes.
void setHost(SessionHost *host);
// The program's connection. Raises NoConnectionError while there is no frame.
TcpClient &connection();
// The connection, or null while there is no frame (a tool window tested on its own).
TcpClient *connectionIfAny();
// A fading notice at the bottom right of the screen; the frame's status bar keeps the text.
// Does nothing while there is no frame.
void showDesktopAlert(const QString &text, unsigned durationMs);
} // namespace Session
