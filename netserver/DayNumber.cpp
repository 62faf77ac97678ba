/*
 * Converts the system clock to local day numbers, whose fraction is the time of day, and formats
 * seconds within a day or over several days as clock text.
 */
#include "netserver/DayNumber.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace DayNumber {

namespace {

constexpr double unixEpochDay = 25569.0; // 1 January 1970

// "hh:mm:ss" of a number of seconds within one day.
std::string clockText(long long seconds)
{
    char text[48];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", seconds / 3600, seconds / 60 % 60,
                  seconds % 60);
    return text;
}

} // namespace

double fromUnixSeconds(double seconds)
{
    // The local UTC offset, daylight saving included, is added before dividing, so 0 seconds at
    // UTC+1 gives 25569 + 3600/86400 = 25569.0416667.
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
    // A fraction of 0.999999 rounds to 86400 seconds, which the clamp turns into 86399, so the
    // text never reads "24:00:00".
    const long long seconds = std::llround((day - std::floor(day)) * 86400.0);
    return clockText(std::min<long long>(seconds, 86399));
}

std::string duration(long long seconds)
{
    // A negative span is shown as zero; 90061 seconds gives "1d 01:01:01".
    seconds = std::max<long long>(seconds, 0);
    const long long days = seconds / 86400;
    return (days > 0 ? std::to_string(days) + "d " : std::string()) + clockText(seconds % 86400);
}

} // namespace DayNumber
