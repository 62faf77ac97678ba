#include "windowkit/session.h"

#include "platform/Errors.h"

namespace {
SessionHost *currentHost = nullptr;
} // namespace

namespace Session {

void setHost(SessionHost *host)
{
    currentHost = host;
}

TcpClient &connection()
{
    if (!currentHost)
        throw NoConnectionError();
    return currentHost->connection();
}

TcpClient *connectionIfAny()
{
    return currentHost ? &currentHost->connection() : nullptr;
}

void showDesktopAlert(const QString &text, unsigned durationMs)
{
    if (currentHost)
        currentHost->showDesktopAlert(text, durationMs);
}

} // namespace Session
