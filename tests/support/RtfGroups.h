#pragma once

#include <QByteArray>

// Whether the braces of an RTF text that are not escaped pair up, never closing more groups
// than were opened: the first thing a word processor asks of a file.
bool rtfGroupsBalance(const QByteArray &rtf);
