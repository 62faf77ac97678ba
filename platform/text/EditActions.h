#pragma once

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>

class QAction;
class QWidget;

// The standard edit commands of a window: Cut, Copy, Paste, Select All, Undo and Delete.
// Each acts on the window's edit control that has the focus (a line edit or a text editor)
// and is enabled only while it can act there: Cut and Delete on a selection of an editable
// control, Copy on a selection, Paste with text on the clipboard, Select All on a control
// holding text, Undo when there is something to undo. The actions belong to the window, so
// their shortcuts work whether or not a button shows them.
class EditActions : public QObject
{
    Q_OBJECT

public:
    explicit EditActions(QWidget *window);

    QAction *cut = nullptr;       // "Cut", Ctrl+X
    QAction *copy = nullptr;      // "&Copy", Ctrl+C
    QAction *paste = nullptr;     // "Paste", Ctrl+V
    QAction *selectAll = nullptr; // "Select &All", Ctrl+A
    QAction *undo = nullptr;      // "&Undo", Ctrl+Z
    QAction *remove = nullptr;    // "&Delete", Del

    // The edit control the actions act on: the window's focus widget when it is one.
    QWidget *target() const;
    // Sets each action's enabled state for the present focus, selection and clipboard.
    void updateActions();

private:
    QAction *makeAction(const QString &caption, const QKeySequence &shortcut, const QString &hint);
    void followTarget();
    void run(void (*operation)(QWidget *));

    QWidget *m_window = nullptr;
    QPointer<QWidget> m_followed;
    QList<QMetaObject::Connection> m_connections;
};

// Sets an action's hint from its "short|long" form: the short part is its tool tip, the long
// one its status tip (the whole text when there is no bar).
void setActionHint(QAction *action, const QString &hint);
