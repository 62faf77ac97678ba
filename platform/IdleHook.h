#pragma once

#include <QObject>

#include <functional>

// Runs a handler each time the GUI thread's outermost message loop has nothing left to do
// and is about to wait for the next event. While a nested loop runs (a modal window, a
// request waiting for its reply) the handler is held back: code below that loop may still
// be working with what the handler would change.
class IdleHook : public QObject
{
    Q_OBJECT

public:
    explicit IdleHook(std::function<void()> onIdle, QObject *parent = nullptr);

private:
    std::function<void()> m_onIdle;
    bool m_running = false;
};
