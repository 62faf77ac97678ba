#pragma once

#include <functional>

class QPrinter;
class QWidget;

// Shows the print dialog for printer, owned by parent; true when the user accepted it (the
// printer then holds the choices made there).
bool ExecPrintDialog(QPrinter &printer, QWidget *parent);

// While a hook is set, ExecPrintDialog shows nothing and answers what the hook answers; the
// hook may set the printer up first (a test points it at a PDF file).
using PrintDialogHook = std::function<bool(QPrinter &)>;
void setPrintDialogHook(PrintDialogHook hook);
