/*
 * Builds a parent-owned push button tagged with an object name for later lookup.
 */
#include "platform/widgets/NamedButton.h"

#include <QPushButton>

QPushButton *namedButton(QWidget *parent, const char *name, const QString &caption)
{
    auto button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    return button;
}
