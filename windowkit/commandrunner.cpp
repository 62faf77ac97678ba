#include "windowkit/commandrunner.h"

#include "platform/Errors.h"
#include "platform/ExceptionLog.h"
#include "platform/connection/TcpClient.h"
#include "windowkit/session.h"
#include "windowkit/windowguard.h"

#include <QCoreApplication>
#include <QPointer>
#include <QVariant>

#include <algorithm>
#include <deque>
#include <utility>
#include <vector>

namespace Commands {

namespace {

const char LoadDepthProperty[] = "vastelLoadDepth";

// A command that starts an exchange although it was bound as one that sends nothing.
class MisboundCommandError : public Exception
{
public:
    explicit MisboundCommandError(const QString &message)
        : Exception(message)
    {}
    QString kind() const override { return QStringLiteral("MisboundCommand"); }
};

bool connectionBusy()
{
    const TcpClient *connection = Session::connectionIfAny();
    return connection && connection->busy();
}

// Whether a command of kind may run now: nothing it waits for is open.
bool mayRun(const QWidget *window, Kind kind)
{
    switch (kind) {
    case Request:
        return !connectionBusy() && !Load::isOpen(window);
    case ReadsRows:
        return !Load::isOpen(window);
    case Local:
        break;
    }
    return true;
}

// A command or tick on the stack, innermost last: what it may do, and where it came from.
struct Running
{
    bool maySend = true;
    QString name;
};

struct Waiting
{
    QPointer<QWidget> window;
    QPointer<QObject> source;
    bool hasSource = false;
    Kind kind = Local;
    std::function<void()> command;
    // A load into its window failed while it waited: the rows it would read are not whole.
    bool loadFailed = false;
};

// What happened while a command waited decides whether it still applies: a closed window
// wants nothing more, a refresh that disabled the button (the experiment stopped
// meanwhile) must not let a Pause through, and a failed load leaves nothing to copy.
bool stillApplies(const Waiting &waiting)
{
    if (!waiting.window || WindowGuard::isClosed(waiting.window) || waiting.loadFailed)
        return false;
    return !waiting.hasSource || (waiting.source && waiting.source->property("enabled").toBool());
}

// The commands that wait, in the order they were given, and the one pass that runs them.
class Runner : public QObject
{
public:
    static Runner &instance()
    {
        // Never freed: commands may still be given while the program's statics go.
        static Runner *runner = new Runner;
        return *runner;
    }

    // The commands and ticks on the stack, innermost last.
    std::vector<Running> running;

    void enqueue(Waiting waiting)
    {
        watchConnection();
        m_waiting.push_back(std::move(waiting));
    }

    // True while a command of window given earlier still waits (and still applies).
    bool hasWaiting(const QWidget *window) const
    {
        for (const Waiting &waiting : m_waiting) {
            if (waiting.window == window && stillApplies(waiting))
                return true;
        }
        return false;
    }

    void loadEnded(const QWidget *window, bool succeeded)
    {
        if (!succeeded) {
            for (Waiting &waiting : m_waiting) {
                if (waiting.kind == ReadsRows && waiting.window && isWithin(waiting.window, window))
                    waiting.loadFailed = true;
            }
        }
        schedule();
    }

    // Runs the waiting commands from the event loop, with a stack of their own.
    void schedule()
    {
        if (m_scheduled || m_waiting.empty())
            return;
        m_scheduled = true;
        QMetaObject::invokeMethod(this, &Runner::runWaiting, Qt::QueuedConnection);
    }

    // Runs command at once, under its window's guard, on the stack as one that may send or
    // not.
    void
    runNow(QWidget *window, bool maySend, QObject *source, const std::function<void()> &command)
    {
        WindowGuard guard(window);
        running.push_back({maySend, source ? source->objectName() : QString()});
        try {
            command();
        } catch (...) {
            ExceptionLog::reportCurrent(window);
        }
        running.pop_back();
    }

private:
    static bool isWithin(const QWidget *window, const QWidget *owner)
    {
        for (const QWidget *w = window; w; w = w->parentWidget()) {
            if (w == owner)
                return true;
        }
        return false;
    }

    void watchConnection()
    {
        TcpClient *connection = Session::connectionIfAny();
        if (!connection || connection == m_watched)
            return;
        if (m_watched)
            disconnect(m_watched, nullptr, this, nullptr);
        m_watched = connection;
        connect(connection, &TcpClient::exchangeEnded, this, &Runner::schedule);
    }

    void runWaiting()
    {
        m_scheduled = false;
        for (;;) {
            // The first command that may go, unless one of its window given before it waits.
            auto next = m_waiting.end();
            std::vector<const QWidget *> blocked;
            for (auto it = m_waiting.begin(); it != m_waiting.end(); ++it) {
                if (!stillApplies(*it)) {
                    next = it;
                    break;
                }
                if (std::find(blocked.begin(), blocked.end(), it->window.data()) != blocked.end())
                    continue;
                if (mayRun(it->window, it->kind)) {
                    next = it;
                    break;
                }
                blocked.push_back(it->window.data());
            }
            if (next == m_waiting.end())
                return;
            Waiting waiting = std::move(*next);
            m_waiting.erase(next);
            if (stillApplies(waiting))
                runNow(waiting.window, waiting.kind == Request, waiting.source, waiting.command);
        }
    }

private:
    std::deque<Waiting> m_waiting;
    QPointer<TcpClient> m_watched;
    bool m_scheduled = false;
};

int loadDepth(const QWidget *window)
{
    return window->property(LoadDepthProperty).toInt();
}

} // namespace

void run(QWidget *window, Kind kind, QObject *source, std::function<void()> command)
{
    Runner &runner = Runner::instance();
    if (kind != Local && (runner.hasWaiting(window) || !mayRun(window, kind))) {
        runner.enqueue({window, source, source != nullptr, kind, std::move(command)});
        return;
    }
    runner.runNow(window, kind == Request, source, command);
}

void runTick(QWidget *window, const std::function<void()> &tick, TickSkip skip)
{
    const TcpClient *connection = Session::connectionIfAny();
    if ((connection && connection->busy()) || WindowGuard::isClosed(window))
        return;
    if (skip == TickSkip::AlsoWhileWindowRuns && WindowGuard::isRunning(window))
        return;
    // A tick may send: a poll is what most ticks are for.
    Runner::instance().runNow(window, true, nullptr, tick);
}

Load::Load(QWidget *window)
    : m_window(window)
{
    window->setProperty(LoadDepthProperty, loadDepth(window) + 1);
}

Load::~Load()
{
    if (!m_window)
        return;
    m_window->setProperty(LoadDepthProperty, loadDepth(m_window) - 1);
    Runner::instance().loadEnded(m_window, m_succeeded);
}

bool Load::isOpen(const QWidget *window)
{
    for (const QWidget *w = window; w; w = w->parentWidget()) {
        if (loadDepth(w) > 0)
            return true;
    }
    return false;
}

void checkExchanges(TcpClient &connection)
{
    connection.setExchangeCheck([] {
        const std::vector<Running> &running = Runner::instance().running;
        if (running.empty() || running.back().maySend)
            return;
        const QString name = running.back().name;
        const QString message =
            QStringLiteral("A command bound as one that sends nothing started a request%1; "
                           "bind it as a request")
                .arg(name.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(name));
        qCritical("%s", qPrintable(message));
        throw MisboundCommandError(message);
    });
}

} // namespace Commands
