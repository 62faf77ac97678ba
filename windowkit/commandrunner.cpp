#include "windowkit/commandrunner.h"

#include "platform/ExceptionLog.h"
#include "platform/connection/TcpClient.h"
#include "windowkit/session.h"
#include "windowkit/windowguard.h"

#include <QPointer>
#include <QVariant>

namespace Commands {

void runLocal(QWidget *window, const std::function<void()> &command)
{
    WindowGuard guard(window);
    try {
        command();
    } catch (...) {
        ExceptionLog::reportCurrent(window);
    }
}

void runUserCommand(QWidget *window, QObject *source, std::function<void()> command)
{
    TcpClient *connection = Session::connectionIfAny();
    if (!connection || !connection->busy()) {
        runLocal(window, command);
        return;
    }
    QPointer<QWidget> target(window);
    QPointer<QObject> from(source);
    const bool hasSource = source != nullptr;
    connection->runWhenFree([target, from, hasSource, command = std::move(command)] {
        // What happened while the command waited decides whether it still applies: a closed
        // window wants nothing more, and a refresh that disabled the button (the experiment
        // stopped meanwhile) must not let a Pause through.
        if (!target || WindowGuard::isClosed(target))
            return;
        if (hasSource && (!from || !from->property("enabled").toBool()))
            return;
        runLocal(target, command);
    });
}

void runTick(QWidget *window, const std::function<void()> &tick, TickSkip skip)
{
    const TcpClient *connection = Session::connectionIfAny();
    if ((connection && connection->busy()) || WindowGuard::isClosed(window))
        return;
    if (skip == TickSkip::AlsoWhileWindowRuns && WindowGuard::isRunning(window))
        return;
    runLocal(window, tick);
}

} // namespace Commands
