/*
 * Finds the running program's folder, falling back to the working folder; the result always ends
 * with '/'.
 */
#include "platform/system/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>

QString programFolder()
{
    QString folder = QCoreApplication::applicationDirPath();
    if (folder.isEmpty())
        folder = QDir::currentPath();
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder;
}
