#include "tools/toolwindow.h"

#include "windowkit/windowguard.h"
#include "windowkit/windowparts.h"

#include <QShowEvent>

namespace {

Qt::WindowFlags flagsFor(ToolWindow::Border border)
{
    Qt::WindowFlags flags = Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint |
                            Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (border == ToolWindow::Border::Sizeable)
        flags |= Qt::WindowMinMaxButtonsHint | Qt::WindowContextHelpButtonHint;
    return flags;
}

} // namespace

ToolWindow::ToolWindow(QWidget *owner, Border border)
    : QDialog(owner, flagsFor(border))
{
    setSizeGripEnabled(false);
}

void ToolWindow::reject()
{
    // Closing only hides the window; while one of its own commands is on the stack it hides
    // once that has returned.
    if (!WindowGuard::hideWhenDone(this))
        QDialog::reject();
}

void ToolWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (event->spontaneous() || m_placed)
        return;
    m_placed = true;
    CentreOnScreen(this);
}
