#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

// Replaces the contents of list with the items of a separated list field (';' for set-up
// and measurement lists, ':' for contact information and device data). An unquoted item
// also ends at a blank or control character; an item in double quotes keeps its blanks and
// separators ("" inside it stands for one quote). Two separators in a row give an empty
// item, and a trailing separator gives an empty last item.
void SplitDelimited(const QString &text, QChar separator, QStringList &list);
