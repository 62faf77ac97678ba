// The "Calculator" tool window: a desk calculator with a paper tape.
#pragma once

#include "tools/toolwindow.h"

class Calculator;

// Hosts the calculator in a small stay-on-top window that Esc closes, whichever of its
// controls has the focus.
class TCalcForm : public ToolWindow
{
    Q_OBJECT

public:
    explicit TCalcForm(QWidget *owner = nullptr);

    // Closes the window on Esc; every other key goes on to the calculator. True when the key
    // was taken.
    bool FormKeyDown(QKeyEvent *event);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Calculator *OvcCalculator1 = nullptr;
};
