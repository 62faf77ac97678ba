#pragma once

#include <QString>

// Opens a file or a web address with the program the desktop associates with it. Returns
// false when the desktop could not open it.
bool ShellOpen(const QString &fileOrUrl);
