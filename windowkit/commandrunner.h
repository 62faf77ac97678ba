#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <type_traits>

class TcpClient;

// The one way the commands and timer ticks of every window run. The connection carries one
// exchange at a time, a window's load lets the event loop run between its rows, and a
// window's code may be on the stack while the event loop runs, so each command is bound with
// what it does, and that decides when it runs:
// - a Request sends to the server: it waits while an exchange is open or a load into its
//   window is open, and runs once both have ended;
// - a ReadsRows command reads the rows a load fills into its window (copy, export, print,
//   draw): it waits while a load into its window, or into a window that owns it, is open, and
//   runs once the load has ended, only when it succeeded; after a failed load it is dropped,
//   as the rows it would read are not the ones it was asked for;
// - a Local command sends nothing and reads no loaded rows (help, closing, a pop-up, a local
//   edit): it runs at once.
// A waiting command runs only if its source is still enabled and its window still open then,
// and the waiting commands of one window keep the order they were given in.
// A timer tick skips its turn while an exchange is open or once its window is closed.
// Every command and tick holds its window's guard, so the window is never freed under it, and
// an exception that leaves a command or tick goes to the exception log and no further: none
// may unwind through Qt's frames. A command that starts an exchange while it runs as
// ReadsRows or Local is bound wrongly: the exchange is refused (MisboundCommandError), every
// time and before a byte is sent, not only when another exchange happens to be open.
namespace Commands {

enum Kind { Request, ReadsRows, Local };

// Runs command as a command of window, of kind, started from source (a button, a menu item;
// null when there is none). For the event handlers and virtuals that Qt calls; a signal is
// bound with bind().
void run(QWidget *window, Kind kind, QObject *source, std::function<void()> command);

// Runs command through run() each time source emits signal. The command may take the
// signal's arguments or none of them.
template <typename Source, typename Signal, typename Command>
void bind(QWidget *window,
          Source *source,
          Signal signal,
          Kind kind,
          Command command,
          Qt::ConnectionType type = Qt::AutoConnection)
{
    QObject::connect(
        source, signal, window,
        [window, source, kind, command](const auto &...arguments) {
            if constexpr (std::is_invocable_v<const Command &, decltype(arguments)...>)
                run(window, kind, source, [command, arguments...] { command(arguments...); });
            else
                run(window, kind, source, command);
        },
        type);
}

// When a timer tick skips its turn: always while an exchange is open or once its window is
// closed; for a window that asks, also while a command of its own is on the stack (a build
// that waits in a message box).
enum class TickSkip { WhileBusy, AlsoWhileWindowRuns };

// A timer tick of window, or nothing when its turn is skipped. A tick may send requests.
void runTick(QWidget *window,
             const std::function<void()> &tick,
             TickSkip skip = TickSkip::WhileBusy);

// Runs tick through runTick on each timeout of timer.
template <typename Tick>
void bindTick(QWidget *window, QTimer *timer, Tick tick, TickSkip skip = TickSkip::WhileBusy)
{
    QObject::connect(timer, &QTimer::timeout, window,
                     [window, tick, skip] { runTick(window, tick, skip); });
}

// A load into a window's rows, open for the lifetime of the object: from the first request of
// the load to the last row shown (a load may span several exchanges, and the connection is
// free for a moment between them). The commands of the window that read its rows wait until
// it ends; a load that ends without succeeded() failed, and drops them.
class Load
{
public:
    explicit Load(QWidget *window);
    ~Load();
    Load(const Load &) = delete;
    Load &operator=(const Load &) = delete;

    // The load is whole: the rows shown are the ones asked for.
    void succeeded() { m_succeeded = true; }

    // True while a load into window, or into a window that owns it, is open.
    static bool isOpen(const QWidget *window);

private:
    QPointer<QWidget> m_window;
    bool m_succeeded = false;
};

// Makes a connection refuse an exchange started by a command bound as ReadsRows or Local
// (the session does it for the program's connection).
void checkExchanges(TcpClient &connection);

} // namespace Commands
