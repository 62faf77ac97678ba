#include "windowkit/session.h"

#include "platform/Errors.h"
#include "windowkit/commandrunner.h"

namespace {
SessionHost *currentHost = nullptr;
} // namespace

namespace Session {

void setHost(SessionHost *host)
{
    currentHost = host;
    // Only a command bound as a request, a tick, or code outside every command, may start an
    // exchange on the program's connection.
    if (host)
        Commands::checkExchanges(host->connection());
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
