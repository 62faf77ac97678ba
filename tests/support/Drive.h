#pragma once

#include <QMetaObject>
#include <QTimer>

// Fires a timer's timeout now, as its interval running out would: the window's tick runs
// through the same path (the command runner) as in the program.
inline void fireTimer(QTimer *timer)
{
    QMetaObject::invokeMethod(timer, "timeout");
}
