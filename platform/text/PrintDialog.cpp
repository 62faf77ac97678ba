/*
 * Shows Qt's print dialog on the given printer, unless a hook is set, in which case the hook's
 * answer is returned instead; the hook is a function-local static, created on first use.
 */
#include "platform/text/PrintDialog.h"

#include <QPrintDialog>
#include <QPrinter>

namespace {

PrintDialogHook &hook()
{
    static PrintDialogHook instance;
    return instance;
}

} // namespace

bool ExecPrintDialog(QPrinter &printer, QWidget *parent)
{
    if (hook())
        return hook()(printer);
    QPrintDialog dialog(&printer, parent);
    dialog.setObjectName(QStringLiteral("PrintDialog"));
    return dialog.exec() == QDialog::Accepted;
}

void setPrintDialogHook(PrintDialogHook newHook)
{
    hook() = std::move(newHook);
}
