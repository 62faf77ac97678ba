/*
 * Builds the six edit actions on a window and keeps them aimed at whichever QLineEdit,
 * QPlainTextEdit or QTextEdit holds the window's focus. The constructor makes each action with its
 * shortcut and hint. It routes each trigger through run(), which looks up target() only at the
 * moment of the trigger, and it listens for application focus changes and clipboard changes.
 * followTarget() moves the selection and text signal connections to the newly focused control, so
 * updateActions() recomputes the enabled states whenever focus, selection, text or clipboard
 * change. visit() is the one place where a plain widget is turned into the control's own type.
 */
#include "platform/text/EditActions.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

// What an edit control offers, and its operations, for the three kinds of control.
struct EditState
{
    // Read only after visit() found a control; updateActions combines each one with editing, so
    // these defaults never enable anything.
    bool selection = false;
    bool readOnly = false;
    bool empty = true;
    bool undoable = false;
};

// QPlainTextEdit and QTextEdit share this template: the selection comes from the text cursor, and
// emptiness and undo come from the document.
template <typename Editor> EditState stateOf(Editor *edit)
{
    return {edit->textCursor().hasSelection(), edit->isReadOnly(), edit->document()->isEmpty(),
            edit->document()->isUndoAvailable()};
}

// QLineEdit has no document, so its own accessors give the same four facts.
EditState stateOf(QLineEdit *edit)
{
    return {edit->hasSelectedText(), edit->isReadOnly(), edit->text().isEmpty(),
            edit->isUndoAvailable()};
}

// Calls f with the control as its own type; false for a widget that is no edit control.
template <typename F> bool visit(QWidget *widget, F f)
{
    // A null widget fails every cast and gives false; the generic f is compiled once for each of
    // the three control types.
    if (auto plain = qobject_cast<QPlainTextEdit *>(widget)) {
        f(plain);
        return true;
    }
    if (auto rich = qobject_cast<QTextEdit *>(widget)) {
        f(rich);
        return true;
    }
    if (auto line = qobject_cast<QLineEdit *>(widget)) {
        f(line);
        return true;
    }
    return false;
}

// textCursor() returns a cursor on the control's own document, so removing through it edits the
// control.
template <typename Editor> void deleteSelection(Editor *edit)
{
    edit->textCursor().removeSelectedText();
}

// del() erases the selection, or the character after the cursor when there is none; Delete is
// enabled only with a selection.
void deleteSelection(QLineEdit *edit)
{
    edit->del();
}

bool clipboardHasText()
{
    // The clipboard's mime data may be null, so it is checked before hasText.
    const QMimeData *data = QApplication::clipboard()->mimeData();
    return data && data->hasText();
}

} // namespace

void setActionHint(QAction *action, const QString &hint)
{
    // Splits at the first bar only: "Cut|Cuts the selection" gives the tool tip "Cut" and the
    // status tip "Cuts the selection"; a later bar stays in the status tip.
    const qsizetype bar = hint.indexOf(u'|');
    action->setToolTip(bar < 0 ? hint : hint.left(bar));
    action->setStatusTip(bar < 0 ? hint : hint.mid(bar + 1));
}

// The actions are children of this object, which is a child of window, so they go when the window
// goes.
EditActions::EditActions(QWidget *window)
    : QObject(window)
    , m_window(window)
{
    cut = makeAction(QStringLiteral("Cut"), QKeySequence(Qt::CTRL | Qt::Key_X),
                     QStringLiteral("Cut|Cuts the selection and puts it on the Clipboard"));
    copy = makeAction(QStringLiteral("&Copy"), QKeySequence(Qt::CTRL | Qt::Key_C),
                      QStringLiteral("Copy|Copies the selection and puts it on the Clipboard"));
    paste = makeAction(QStringLiteral("Paste"), QKeySequence(Qt::CTRL | Qt::Key_V),
                       QStringLiteral("Paste|Inserts Clipboard contents"));
    selectAll = makeAction(QStringLiteral("Select &All"), QKeySequence(Qt::CTRL | Qt::Key_A),
                           QStringLiteral("Select All|Selects the entire document"));
    undo = makeAction(QStringLiteral("&Undo"), QKeySequence(Qt::CTRL | Qt::Key_Z),
                      QStringLiteral("Undo|Reverts the last action"));
    remove = makeAction(QStringLiteral("&Delete"), QKeySequence(Qt::Key_Delete),
                        QStringLiteral("Delete|Erases the selection"));

    // Each trigger hands run() a captureless lambda, which converts to the function pointer run()
    // takes; visit() then makes the same member call for whichever control type it finds.
    connect(cut, &QAction::triggered, this,
            [this] { run([](QWidget *w) { visit(w, [](auto edit) { edit->cut(); }); }); });
    connect(copy, &QAction::triggered, this,
            [this] { run([](QWidget *w) { visit(w, [](auto edit) { edit->copy(); }); }); });
    connect(paste, &QAction::triggered, this,
            [this] { run([](QWidget *w) { visit(w, [](auto edit) { edit->paste(); }); }); });
    connect(selectAll, &QAction::triggered, this,
            [this] { run([](QWidget *w) { visit(w, [](auto edit) { edit->selectAll(); }); }); });
    connect(undo, &QAction::triggered, this,
            [this] { run([](QWidget *w) { visit(w, [](auto edit) { edit->undo(); }); }); });
    connect(remove, &QAction::triggered, this, [this] {
        run([](QWidget *w) { visit(w, [](auto edit) { deleteSelection(edit); }); });
    });

    // Focus changes may move the target; clipboard changes matter only to Paste, but updateActions
    // recomputes all six.
    connect(qApp, &QApplication::focusChanged, this, &EditActions::followTarget);
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, &EditActions::updateActions);
    // Run once here so the actions start out right for the focus the window already has.
    followTarget();
}

QAction *
EditActions::makeAction(const QString &caption, const QKeySequence &shortcut, const QString &hint)
{
    auto action = new QAction(caption, this);
    action->setShortcut(shortcut);
    // With a window context the shortcut fires anywhere in the window, which is why makeAction
    // also adds each action to it.
    action->setShortcutContext(Qt::WindowShortcut);
    setActionHint(action, hint);
    m_window->addAction(action);
    return action;
}

QWidget *EditActions::target() const
{
    // focusWidget is the window's last focused child even while the window is inactive; a widget
    // that is not an edit control, or no widget, gives null.
    QWidget *focus = m_window->focusWidget();
    return visit(focus, [](auto) {}) ? focus : nullptr;
}

void EditActions::updateActions()
{
    EditState state;
    // editing is false without a target, and then every action is disabled whatever state holds.
    const bool editing = visit(target(), [&state](auto edit) { state = stateOf(edit); });
    cut->setEnabled(editing && state.selection && !state.readOnly);
    copy->setEnabled(editing && state.selection);
    paste->setEnabled(editing && !state.readOnly && clipboardHasText());
    selectAll->setEnabled(editing && !state.empty);
    undo->setEnabled(editing && !state.readOnly && state.undoable);
    remove->setEnabled(editing && state.selection && !state.readOnly);
}

void EditActions::followTarget()
{
    QWidget *now = target();
    // Connections are renewed only when the target changes; m_followed is a QPointer, so a
    // destroyed control reads as null and the next control is connected afresh.
    if (now != m_followed) {
        for (const QMetaObject::Connection &c : std::as_const(m_connections))
            disconnect(c);
        m_connections.clear();
        m_followed = now;
        visit(now, [this](auto edit) {
            using Editor = std::remove_pointer_t<decltype(edit)>;
            // QLineEdit's textChanged carries a QString and the editors' carries nothing;
            // updateActions takes no argument, so it connects to both.
            m_connections << connect(edit, &Editor::selectionChanged, this,
                                     &EditActions::updateActions)
                          << connect(edit, &Editor::textChanged, this, &EditActions::updateActions);
        });
    }
    // Recomputed even for the same target, since a focus change alone does not alter the states.
    updateActions();
}

void EditActions::run(void (*operation)(QWidget *))
{
    if (QWidget *edit = target())
        operation(edit);
    // Recomputed after the operation, because Cut, Paste, Undo and Delete change text or selection
    // without the control always having been followed.
    updateActions();
}
