#pragma once

#include <QString>

class QPushButton;
class QWidget;

// A push button of a dialog's button row, found by its object name. Enter presses it only
// when it is made the dialog's default button: having the focus does not make it one.
QPushButton *namedButton(QWidget *parent, const char *name, const QString &caption);
