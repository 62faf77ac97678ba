#pragma once

#include <QDateTime>

#include <functional>

// The wall clock that dates what the program prints.
QDateTime clockNow();

// While a hook is set, clockNow() answers what the hook answers, so a test knows the moment
// its printout is dated by.
using ClockHook = std::function<QDateTime()>;
void setClockHook(ClockHook hook);
