#pragma once

#include <QObject>

#include <functional>

// Runs a handler each time the GUI thread's message loop has nothing left to do and is
// about to wait for the next event, nested loops included.
class IdleHook : public QObject
{
    Q_OBJECT

public:
    explicit IdleHook(std::function<void()> onIdle, QObject *parent = nullptr);

private:
    std::function<void()> m_onIdle;
    bool m_running = false;
};
