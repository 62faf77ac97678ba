// The "Calculator" tool window: a desk calculator with a paper tape.
#include "tools/calc.h"

#include "platform/calculator/Calculator.h"
#include "windowkit/commandrunner.h"

#include <QKeyEvent>
#include <QVBoxLayout>

TCalcForm::TCalcForm(QWidget *owner)
    : ToolWindow(owner, Border::Sizeable)
{
    setObjectName(QStringLiteral("CalcForm"));
    setWindowTitle(QStringLiteral("Calculator"));
    setMinimumSize(180, 210);
    resize(240, 290);

    OvcCalculator1 = new Calculator(this);
    OvcCalculator1->setObjectName(QStringLiteral("OvcCalculator1"));
    OvcCalculator1->setDecimals(2);
    // The display takes the window palette's Base and Text colors as they are while the window is
    // being built.
    OvcCalculator1->setDisplayColors(palette().color(QPalette::Base),
                                     palette().color(QPalette::Text));
    OvcCalculator1->setTapeHeight(46);
    OvcCalculator1->setKeyColor(Calculator::KeyGroup::Number, QColor(0, 0, 0xFF));
    OvcCalculator1->setKeyColor(Calculator::KeyGroup::Operator, QColor(0xFF, 0, 0));
    OvcCalculator1->setKeyColor(Calculator::KeyGroup::Function, QColor(0, 0, 0x80));
    OvcCalculator1->setKeyColor(Calculator::KeyGroup::Edit, QColor(0x80, 0, 0));
    OvcCalculator1->setKeyColor(Calculator::KeyGroup::Memory, QColor(0xFF, 0, 0));
    OvcCalculator1->setDisabledMemoryColor(QColor(0x80, 0x80, 0x80));

    auto layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(OvcCalculator1);
    OvcCalculator1->setFocus();

    // The window sees every key before the control that has the focus.
    installEventFilter(this);
    // The filter goes only on the children that exist at this point, so a widget added later would
    // not pass its keys through FormKeyDown.
    const auto children = findChildren<QWidget *>();
    for (QWidget *child : children)
        child->installEventFilter(this);
}

// Only Escape is taken: the window closes and true tells the filter to stop the key, so the
// calculator never sees it.
bool TCalcForm::FormKeyDown(QKeyEvent *event)
{
    if (event->key() != Qt::Key_Escape)
        return false;
    close();
    return true;
}

// Every key press, on the window or on any child it filters, is offered to FormKeyDown through
// Commands::run, and the result comes back through taken. A key taken there is swallowed. Any
// other key, and every other kind of event, goes on to ToolWindow::eventFilter as usual.
bool TCalcForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        bool taken = false;
        Commands::run(this, Commands::Local, nullptr, [this, event, &taken] {
            taken = FormKeyDown(static_cast<QKeyEvent *>(event));
        });
        if (taken)
            return true;
    }
    return ToolWindow::eventFilter(watched, event);
}
