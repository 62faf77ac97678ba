#include "netserver/DayNumber.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace DayNumber {

namespace {

constexpr double unixEpochDay = 25569.0; // 1 January 1970

} // namespace

double fromUnixSeconds(double seconds)
{
    const std::time_t whole = std::time_t(std::floor(seconds));
    std::tm local{};
    localtime_r(&whole, &local);
    return unixEpochDay + (seconds + double(local.tm_gmtoff)) / 86400.0;
}

double now()
{
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    return fromUnixSeconds(std::chrono::duration<double>(since).count());
}

std::string timeOfDay(double day)
{
    long long seconds = std::llround((day - std::floor(day)) * 86400.0);
    if (seconds >= 86400)
        seconds = 86399;
    char text[48];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", seconds / 3600, seconds / 60 % 60,
                  seconds % 60);
    return text;
}

std::string duration(long long seconds)
{
    if (seconds < 0)
        seconds = 0;
    char text[48];
    const long long days = seconds / 86400;
    seconds %= 86400;
    if (days > 0)
        std::snprintf(text, sizeof text, "%lldd %02lld:%02lld:%02lld", days, seconds / 3600,
                      seconds / 60 % 60, seconds % 60);
    else
        std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", seconds / 3600, seconds / 60 % 60,
                      seconds % 60);
    return text;
}

} // namespace DayNumber
