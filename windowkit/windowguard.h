#pragma once

#include <QPointer>
#include <QWidget>

// Marks a window as busy for the lifetime of the guard (a request, a wait or a command of
// its own is on the stack). A window asked to close meanwhile hides only when the last guard
// ends, and a deferred delete (deleteLater, the main window's idle pass) waits for it too, so
// no window is freed under its own code.
class WindowGuard
{
public:
    explicit WindowGuard(QWidget *window);
    ~WindowGuard();
    WindowGuard(const WindowGuard &) = delete;
    WindowGuard &operator=(const WindowGuard &) = delete;

    static bool isRunning(const QWidget *window);
    // For a window asked to close: while a guard is live, marks it to hide once the last
    // guard has ended and returns true; false when it may close now.
    static bool hideWhenDone(QWidget *window);
    // True for a window that was shown, or asked to close, and is hidden now: the main
    // window's idle pass frees it, so it starts nothing more that runs the event loop.
    static bool isClosed(const QWidget *window);

private:
    QPointer<QWidget> m_window;
};
