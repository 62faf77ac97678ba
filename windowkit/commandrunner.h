#pragma once

#include <QObject>
#include <QTimer>
#include <QWidget>

#include <functional>

// The one way the commands and timer ticks of every window run. The connection carries one
// exchange at a time and a window's code may be on the stack while the event loop runs, so:
// - a user command that finds an exchange open waits, and runs once the connection is free,
//   only if its source is still enabled and its window still open then;
// - a timer tick skips its turn while an exchange is open or once its window is closed;
// - every command and tick holds its window's guard, so the window is never freed under it;
// - an exception that leaves a command or tick goes to the exception log and no further:
//   none may unwind through Qt's frames.
namespace Commands {

// A user command of window from source (a button, a menu item; null when there is none).
void runUserCommand(QWidget *window, QObject *source, std::function<void()> command);
// A command that sends nothing (help, closing, a pop-up, a local edit): at once, guarded and
// caught.
void runLocal(QWidget *window, const std::function<void()> &command);
// When a timer tick skips its turn: always while an exchange is open or once its window is
// closed; for a window that asks, also while a command of its own is on the stack (a build
// that waits in a message box).
enum class TickSkip { WhileBusy, AlsoWhileWindowRuns };

// A timer tick of window, or nothing when its turn is skipped.
void runTick(QWidget *window,
             const std::function<void()> &tick,
             TickSkip skip = TickSkip::WhileBusy);

// Runs `command` through runUserCommand each time `source` emits `signal`.
template <typename Source, typename Signal, typename Command>
void onCommand(QWidget *window, Source *source, Signal signal, Command command)
{
    QObject::connect(source, signal, window,
                     [window, source, command] { runUserCommand(window, source, command); });
}

// Runs `command` through runLocal each time `source` emits `signal`.
template <typename Source, typename Signal, typename Command>
void onLocal(QWidget *window, Source *source, Signal signal, Command command)
{
    QObject::connect(source, signal, window, [window, command] { runLocal(window, command); });
}

// Runs `tick` through runTick on each timeout of `timer`.
template <typename Tick>
void onTick(QWidget *window, QTimer *timer, Tick tick, TickSkip skip = TickSkip::WhileBusy)
{
    QObject::connect(timer, &QTimer::timeout, window,
                     [window, tick, skip] { runTick(window, tick, skip); });
}

} // namespace Commands
