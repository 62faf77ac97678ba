#pragma once

#include <QLatin1String>

// The server's text for an empty database value; compared exactly and case-sensitively.
inline constexpr QLatin1String NullMarker("(NULL)");
// The text that marks an empty set-up text or list.
inline constexpr QLatin1String NoneMarker("[none]");
