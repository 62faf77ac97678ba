/*
 * Walks an RTF text once, counting the depth of its unescaped braces.
 */
#include "tests/support/RtfGroups.h"

bool rtfGroupsBalance(const QByteArray &rtf)
{
    int depth = 0;
    for (qsizetype i = 0; i < rtf.size(); ++i) {
        if (rtf.at(i) == '\\') {
            ++i; // an escaped brace or backslash is text
            continue;
        }
        if (rtf.at(i) == '{')
            ++depth;
        // Stops at the first close that goes below zero, so "}{" fails even though its count would
        // end at zero.
        if (rtf.at(i) == '}' && --depth < 0)
            return false;
    }
    return depth == 0;
}
