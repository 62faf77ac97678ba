#pragma once

#include <QString>

class QGridLayout;
class QKeyEvent;
class QLabel;
class QPushButton;
class QWidget;

// Small pieces that many windows build their button rows and value fields from.

// A push button of a window's button row; Enter presses it only when it is made the default.
QPushButton *MakeButton(QWidget *parent, const char *name, const QString &caption);
// A label that shows a value, in the blue of the value fields.
QLabel *MakeValueLabel(QWidget *parent, const char *name, const QString &text);
// Adds "caption  value" as a row of a two-column grid of parent; the value label is created
// by MakeValueLabel and returned.
QLabel *AddValueRow(QWidget *parent,
                    QGridLayout *grid,
                    int row,
                    const QString &caption,
                    const char *name,
                    const QString &text);

// For a window without a cancel button: takes Esc, which then does nothing. True for Esc.
bool SwallowEscape(QKeyEvent *event);
