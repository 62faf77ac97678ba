/*
 * Holds one process-wide hook that, while set, replaces the system clock's current time.
 */
#include "platform/system/Clock.h"

namespace {

ClockHook &hook()
{
    static ClockHook h;
    return h;
}

} // namespace

void setClockHook(ClockHook h)
{
    hook() = std::move(h);
}

QDateTime clockNow()
{
    return hook() ? hook()() : QDateTime::currentDateTime();
}
