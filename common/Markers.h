#pragma once

// The server's text for an empty database value; compared exactly and case-sensitively.
inline constexpr char NullMarker[] = "(NULL)";
// The text that marks an empty set-up text or list.
inline constexpr char NoneMarker[] = "[none]";
