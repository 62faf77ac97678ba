/*
 * Opens a path or address through the desktop: an existing file becomes an absolute file URL, and
 * anything else is parsed as written.
 */
#include "platform/ShellOpen.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

bool ShellOpen(const QString &fileOrUrl)
{
    const QUrl url = QFileInfo::exists(fileOrUrl)
                         ? QUrl::fromLocalFile(QFileInfo(fileOrUrl).absoluteFilePath())
                         : QUrl(fileOrUrl);
    return QDesktopServices::openUrl(url);
}
