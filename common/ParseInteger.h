#pragma once

#include <QString>

#include <optional>
#include <string_view>

// Reads a whole number the strict way the set-up readers need: optional leading blanks, an
// optional sign, decimal digits (leading zeros allowed) and nothing after them, within the
// 32-bit range. No value for any other text. A text ends at its first NUL.
std::optional<int> ReadInteger(std::string_view text);
std::optional<int> ReadInteger(const QString &text);

// The same, raising ConvertError "'text' is not a valid integer value" when the text is no
// whole number.
int StrToInt(const QString &text);
