#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <string_view>

// Reads a number that the server sent as text, whatever decimal mark the sender's machine
// used: when the text holds no '.', every ',' counts as the decimal point. Leading blanks
// are skipped, the longest leading decimal number is taken and 0 is the answer when there is
// none. The result never depends on this workstation's locale. Texts are expected to be
// shorter than 40 characters; longer ones are read whole. A text ends at its first NUL.
double ParseDecimal(const char *text);
double ParseDecimal(std::string_view text);
double ParseDecimal(const QByteArray &text);
double ParseDecimal(const QString &text);

// The same reading, telling a text that holds no number at all (empty, "(NULL)", a word)
// apart from one that holds 0: no value for it.
std::optional<double> ReadDecimal(std::string_view text);
