/*
 * Opens a file or address through the desktop, or hands it to a process-wide hook when one is set;
 * existing paths become absolute file URLs, and anything else is parsed as a URL.
 */
#include "platform/files/ShellOpen.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace {

ShellOpenHook &hook()
{
    static ShellOpenHook h;
    return h;
}

} // namespace

void setShellOpenHook(ShellOpenHook h)
{
    hook() = std::move(h);
}

bool ShellOpen(const QString &fileOrUrl)
{
    if (hook())
        return hook()(fileOrUrl);
    const QUrl url = QFileInfo::exists(fileOrUrl)
                         ? QUrl::fromLocalFile(QFileInfo(fileOrUrl).absoluteFilePath())
                         : QUrl(fileOrUrl);
    return QDesktopServices::openUrl(url);
}
