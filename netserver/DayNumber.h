#pragma once

#include <string>

// Day numbers: days since 30 December 1899 in local time, the time of day as the fraction.
namespace DayNumber {

double now();
double fromUnixSeconds(double seconds); // local time
// "hh:mm:ss" of the day number's fraction.
std::string timeOfDay(double day);
// A span of seconds as "hh:mm:ss", with "Nd " in front from one day on.
std::string duration(long long seconds);

} // namespace DayNumber
