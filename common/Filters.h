#pragma once

#include <QString>

// The analyser's optical filters by number, 1 to 8; any other number has no name and gives
// an empty text.
QString OpticalFilterName(int filter);

// The FilterChannel words that name which of an experiment's two filters a window shows.
inline constexpr char PrimaryChannelWord[] = "Primary";
inline constexpr char SecondaryChannelWord[] = "Secondary";

// The channel word for a window's filter index: 0 "Primary", 1 "Secondary", else empty.
QString FilterChannelWord(int filterIndex);
