#pragma once

#include <QString>

#include <functional>

// Opens a file or a web address with the program the desktop associates with it. Returns
// false when the desktop could not open it.
bool ShellOpen(const QString &fileOrUrl);

// While a hook is set, ShellOpen opens nothing and returns what the hook answers.
using ShellOpenHook = std::function<bool(const QString &fileOrUrl)>;
void setShellOpenHook(ShellOpenHook hook);
