#pragma once

#include <QString>

class QPushButton;
class QWidget;

// A push button of a window's button row, found by its object name. In a dialog, Enter
// presses the button that has the focus, else the default button, as usual.
QPushButton *namedButton(QWidget *parent, const char *name, const QString &caption);
