#pragma once

#include <QList>
#include <QString>

class QColor;
class QGridLayout;
class QKeyEvent;
class QLabel;
class QMenuBar;
class QPushButton;
class QWidget;

// Small pieces that many windows build their button rows and value fields from.

// A push button of a window's button row; Enter presses it only when it is made the default.
QPushButton *MakeButton(QWidget *parent, const char *name, const QString &caption);
// Sets the colour a label (or any widget drawing with its palette's text colour) writes in.
void SetTextColor(QWidget *widget, const QColor &color);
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

// A small window's background picture, named name: it fills window beneath its other children
// and is drawn afresh at each size of the window.
QLabel *AddBackgroundImage(QWidget *window, const char *name);

// Lays out a small window: body above a row of buttons, those of left at the row's left end
// and those of right at its right end, with the usual margins and spacing.
void LayOutBodyAndButtons(QWidget *window,
                          QWidget *body,
                          const QList<QWidget *> &left,
                          const QList<QWidget *> &right);

// Gives a window's menu bar, and the menus it opens, the blue office look of the program's
// bars.
void ApplyMenuBarStyle(QMenuBar *bar);

// Moves a window to the centre of its screen's working area.
void CentreOnScreen(QWidget *window);

// For a window without a cancel button: takes Esc, which then does nothing. True for Esc.
bool SwallowEscape(QKeyEvent *event);
