#pragma once

#include <QString>

// The folder of the program file, with a trailing '/': the help file, the exception log and
// the other files of the program are looked up there.
QString programFolder();
