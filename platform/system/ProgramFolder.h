#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QString>

// The folder of the program file, with a trailing '/': the help file, the exception log and
// the other files of the program are looked up there. (Inline, so the platform layer can use
// it too.)
inline QString programFolder()
{
    QString folder = QCoreApplication::applicationDirPath();
    if (folder.isEmpty())
        folder = QDir::currentPath();
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder;
}
