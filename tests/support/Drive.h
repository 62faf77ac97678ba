#pragma once

#include <QMetaObject>
#include <QTimer>

// Sends what dropping a menu down sends (aboutToShow), without showing it: the window that
// owns the menu sets its items as it would for the user.
inline void dropDown(QObject *menu)
{
    QMetaObject::invokeMethod(menu, "aboutToShow");
}

// Fires a timer's timeout now, as its interval running out would: the window's tick runs
// through the same path (the command runner) as in the program.
inline void fireTimer(QTimer *timer)
{
    QMetaObject::invokeMethod(timer, "timeout");
}
