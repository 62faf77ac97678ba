#pragma once

#include <QCursor>
#include <QGuiApplication>

// Shows the hourglass for its lifetime and puts back whatever cursor was shown before,
// on every path out of the scope that holds it.
class CursorGuard
{
public:
    CursorGuard() { QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
    ~CursorGuard() { QGuiApplication::restoreOverrideCursor(); }
    CursorGuard(const CursorGuard &) = delete;
    CursorGuard &operator=(const CursorGuard &) = delete;
};
