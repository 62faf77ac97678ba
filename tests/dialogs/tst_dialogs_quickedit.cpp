/*
 * Qt Test cases for the Quick Edit window (TEditForm) and the Character Map window (TCharMapForm).
 * Each editor test builds a form over a local QString whose address the form receives, then checks
 * layout, actions, OK/Cut/Paste enablement and that the string changes only when OK ends a modal
 * run. Modal runs go through runModal with a script lambda that runs while the dialog is up.
 * Dialogs opened by buttons are caught by DialogScript. Printing is redirected by
 * setPrintDialogHook to a PDF in a temporary folder, and cleanup clears that hook after every test
 * so no later test reuses a lambda that captured dead locals.
 */
#include "controls/SizeGripPanel.h"
#include "dialogs/charmap.h"
#include "dialogs/editor.h"
#include "platform/text/EditActions.h"
#include "platform/text/PrintDialog.h"
#include "platform/widgets/CharMap.h"
#include "platform/widgets/NavPanelButton.h"
#include "platform/widgets/NavPanelHeader.h"
#include "tests/dialogs/DialogsTestSupport.h"
#include "tests/support/Component.h"
#include "tests/support/DialogScript.h"

#include <QAction>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

// A Quick Edit on the screen, as the workshop opens it for a text of its own.
struct ShownEditor
{
    // Members are initialised in declaration order, so callerText exists before form receives its
    // address; swapping the two fields would hand the form a pointer to a string not yet
    // constructed.
    explicit ShownEditor(const QString &text, const QString &caption = QStringLiteral("Notes"))
        : callerText(text)
        , form(nullptr, &callerText, caption)
    {
        // The window must be active before key clicks reach it, and the editor needs the focus
        // because shortcuts and header-button enablement act on the focused edit control.
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        component<QPlainTextEdit>(&form, "QERichEdit1")->setFocus();
    }
    QString callerText;
    TEditForm form;
};

// The anchor goes to from and the cursor to to with KeepAnchor, so the selection covers from up to
// but not including to; on "alpha beta gamma", (6, 11) selects "beta ".
void selectText(QPlainTextEdit *edit, int from, int to)
{
    QTextCursor cursor = edit->textCursor();
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    edit->setTextCursor(cursor);
}

} // namespace

class TestDialogsQuickEdit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls cleanup after every test function; an empty hook restores the normal print
    // dialog.
    void cleanup() { setPrintDialogHook({}); }
    void design();
    void actions_data();
    void actions();
    void opensWithCallersText_data();
    void opensWithCallersText();
    void okFollowsTheLines();
    void onlyOkChangesCallersText_data();
    void onlyOkChangesCallersText();
    void headerButtonsActOnTheEditor();
    void shortcutsWork();
    void printsWithCaptionAsTitle_data();
    void printsWithCaptionAsTitle();
    void charMapFromQuickEdit();
    void editorHelp();
    void charMapWindow();
    void charMapZoomFollowsTheButtons();
    void charMapCopiesOneCharacter_data();
    void charMapCopiesOneCharacter();
    void charMapCloses_data();
    void charMapCloses();
    void charMapHelp();
};

// Only static properties are checked here, so the form is built without being shown.
void TestDialogsQuickEdit::design()
{
    QString text = QStringLiteral("x");
    TEditForm form(nullptr, &text, QStringLiteral("Notes"));
    auto *QERichEdit1 = component<QPlainTextEdit>(&form, "QERichEdit1");
    auto *btnOk = component<QPushButton>(&form, "btnOk");
    QCOMPARE(form.windowTitle(), QStringLiteral("Notes"));
    QCOMPARE(form.minimumSize(), QSize(520, 466));
    QVERIFY(form.windowFlags() & Qt::Tool);

    QCOMPARE(QERichEdit1->font().family(), QStringLiteral("Courier New"));
    QCOMPARE(QERichEdit1->font().pointSize(), 10);
    QCOMPARE(QERichEdit1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(QERichEdit1->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);

    // The header's buttons, left to right, with their captions and hints.
    const QList<std::tuple<const char *, QString, QString>> header = {
        {"btnPrint", QStringLiteral("Print"), QStringLiteral("Print")},
        {"btnCut", QStringLiteral("Cut"),
         QStringLiteral("Cuts the selection and puts it on the Clipboard")},
        {"btnPaste", QStringLiteral("Paste"), QStringLiteral("Pastes Clipboard contents")},
        {"btnCharMap", QStringLiteral("Char Map"), QStringLiteral("Displayes a character map")},
    };
    // Starting at -1 lets the first button pass at layout index 0, while a button missing from the
    // layout (indexOf gives -1) still fails; each later button needs a strictly larger index,
    // which proves left-to-right order.
    int left = -1;
    for (const auto &[name, caption, hint] : header) {
        // findChild with QVERIFY2 makes a missing button fail with its own object name in the
        // message.
        auto button = form.findChild<NavPanelButton *>(QLatin1String(name));
        QVERIFY2(button, name);
        QCOMPARE(button->parentWidget(), component<NavPanelHeader>(&form, "JvNavPanelHeader1"));
        QCOMPARE(button->text(), caption);
        QCOMPARE(button->toolTip(), hint);
        const int x =
            component<NavPanelHeader>(&form, "JvNavPanelHeader1")->contentLayout()->indexOf(button);
        QVERIFY(x > left);
        left = x;
    }
    // The bottom bar is the size-grip panel with OK (default, off at first when the text is
    // empty), Cancel and Help.
    auto *SizeGripPanel1 = form.findChild<TSizeGripPanel *>(QStringLiteral("SizeGripPanel1"));
    QVERIFY(SizeGripPanel1);
    auto *btnCancel = component<QPushButton>(&form, "btnCancel");
    auto *btnHelp = component<QPushButton>(&form, "btnHelp");
    // OK, Cancel and Help must all sit directly on the size-grip panel, not on some inner widget.
    for (QPushButton *button : {btnOk, btnCancel, btnHelp})
        QCOMPARE(button->parentWidget(), SizeGripPanel1);
    QCOMPARE(btnOk->text(), QStringLiteral("OK"));
    QCOMPARE(btnCancel->text(), QStringLiteral("Cancel"));
    QCOMPARE(btnHelp->text(), QStringLiteral("Help"));
    QVERIFY(btnOk->isDefault());
}

// Each row gives an action's object name, its caption with any & mnemonic, its shortcut in
// portable text, its tool tip and its status tip.
void TestDialogsQuickEdit::actions_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("shortcut");
    QTest::addColumn<QString>("shortHint");
    QTest::addColumn<QString>("longHint");
    QTest::newRow("cut") << "EditCut1"
                         << "Cut"
                         << "Ctrl+X"
                         << "Cut"
                         << "Cuts the selection and puts it on the Clipboard";
    QTest::newRow("copy") << "EditCopy1"
                          << "&Copy"
                          << "Ctrl+C"
                          << "Copy"
                          << "Copies the selection and puts it on the Clipboard";
    QTest::newRow("paste") << "EditPaste1"
                           << "Paste"
                           << "Ctrl+V"
                           << "Paste"
                           << "Inserts Clipboard contents";
    QTest::newRow("select all") << "EditSelectAll1"
                                << "Select &All"
                                << "Ctrl+A"
                                << "Select All"
                                << "Selects the entire document";
    QTest::newRow("undo") << "EditUndo1"
                          << "&Undo"
                          << "Ctrl+Z"
                          << "Undo"
                          << "Reverts the last action";
    QTest::newRow("delete") << "EditDelete1"
                            << "&Delete"
                            << "Del"
                            << "Delete"
                            << "Erases the selection";
    // The print row's hints are filled in but not compared; actions skips them for PrintDlg1.
    QTest::newRow("print") << "PrintDlg1"
                           << "Print"
                           << "Ctrl+P"
                           << "Print"
                           << "Print";
}

void TestDialogsQuickEdit::actions()
{
    QFETCH(QString, name);
    QString text;
    TEditForm form(nullptr, &text, QStringLiteral("Notes"));
    auto action = form.findChild<QAction *>(name);
    QVERIFY(action);
    // Every action must belong to the action list object, not sit loose on the form.
    QCOMPARE(action->parent(), form.findChild<QObject *>(QStringLiteral("QuickEditActionList1")));
    QVERIFY(form.actions().contains(action)); // its shortcut works without a button
    QTEST(action->text(), "caption");
    QFETCH(QString, shortcut);
    // PortableText gives the same "Ctrl+X" spelling on every platform, so the rows need no
    // per-platform variants.
    QCOMPARE(action->shortcut().toString(QKeySequence::PortableText), shortcut);
    if (name != QStringLiteral("PrintDlg1")) {
        QTEST(action->toolTip(), "shortHint");
        QTEST(action->statusTip(), "longHint");
    }
}

// Only the exact lowercase "[none]" opens as an empty editor; other casings or a leading blank
// show verbatim. The rows expect OK on whenever the shown text is non-empty, a lone line break
// included.
void TestDialogsQuickEdit::opensWithCallersText_data()
{
    QTest::addColumn<QString>("callerText");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("okEnabled");
    QTest::newRow("none marker") << "[none]"
                                 << "" << false;
    QTest::newRow("marker in capitals") << "[NONE]"
                                        << "[NONE]" << true;
    QTest::newRow("marker after a blank") << " [none]"
                                          << " [none]" << true;
    QTest::newRow("empty") << ""
                           << "" << false;
    QTest::newRow("one line break") << "\n"
                                    << "\n"
                                    << true;
    QTest::newRow("notes") << "Cells seeded 9:00\nPlate B turned"
                           << "Cells seeded 9:00\nPlate B turned" << true;
}

void TestDialogsQuickEdit::opensWithCallersText()
{
    QFETCH(QString, callerText);
    QString text = callerText;
    TEditForm form(nullptr, &text, QStringLiteral("Notes"));
    QTEST(component<QPlainTextEdit>(&form, "QERichEdit1")->toPlainText(), "shown");
    QTEST(component<QPushButton>(&form, "btnOk")->isEnabled(), "okEnabled");
    // Opening must leave the caller's string untouched, even when "[none]" is shown as empty.
    QCOMPARE(text, callerText);
}

// OK follows the editor's content live: typing "ab" turns it on, two Backspaces empty the editor
// and turn it off, and one Return gives "\n", which turns it on again.
void TestDialogsQuickEdit::okFollowsTheLines()
{
    ShownEditor editor(QStringLiteral("[none]"));
    TEditForm &form = editor.form;
    auto *btnOk = component<QPushButton>(&form, "btnOk");
    auto *QERichEdit1 = component<QPlainTextEdit>(&form, "QERichEdit1");
    QVERIFY(!btnOk->isEnabled());
    QTest::keyClicks(QERichEdit1, QStringLiteral("ab"));
    QVERIFY(btnOk->isEnabled());
    // Deleting everything takes OK away again.
    QTest::keyClick(QERichEdit1, Qt::Key_Backspace);
    QTest::keyClick(QERichEdit1, Qt::Key_Backspace);
    QCOMPARE(QERichEdit1->toPlainText(), QString());
    QVERIFY(!btnOk->isEnabled());
    // A lone line break is a line.
    QTest::keyClick(QERichEdit1, Qt::Key_Return);
    QCOMPARE(QERichEdit1->toPlainText(), QStringLiteral("\n"));
    QVERIFY(btnOk->isEnabled());
    // Enter in the editor makes a line; it does not press the default button.
    QVERIFY(form.isVisible());
}

// way picks how the modal run ends; only "ok" is expected to give Accepted and write back.
void TestDialogsQuickEdit::onlyOkChangesCallersText_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<int>("result");
    QTest::addColumn<bool>("written");
    QTest::newRow("OK") << "ok" << int(QDialog::Accepted) << true;
    QTest::newRow("Cancel") << "cancel" << int(QDialog::Rejected) << false;
    QTest::newRow("Esc") << "esc" << int(QDialog::Rejected) << false;
    QTest::newRow("close box") << "close" << int(QDialog::Rejected) << false;
}

void TestDialogsQuickEdit::onlyOkChangesCallersText()
{
    QFETCH(QString, way);
    QFETCH(bool, written);
    // Each way is tried from the "[none]" marker and from ordinary text, so writing back does not
    // depend on how the editor was filled at opening.
    for (const QString &before : {QStringLiteral("[none]"), QStringLiteral("old notes")}) {
        QString text = before;
        TEditForm form(nullptr, &text, QStringLiteral("Notes"));
        auto *QERichEdit1 = component<QPlainTextEdit>(&form, "QERichEdit1");
        // runModal executes the lambda while the form is modal and returns the dialog's result
        // code.
        const int result = runModal(form, [&] {
            QERichEdit1->setFocus();
            // Selecting everything first makes the typed text replace the start text, so the
            // expected result is the same for both starting strings.
            QERichEdit1->selectAll();
            QTest::keyClicks(QERichEdit1, QStringLiteral("new notes"));
            QTest::keyClick(QERichEdit1, Qt::Key_Return);
            QTest::keyClicks(QERichEdit1, QStringLiteral("line 2"));
            QCOMPARE(text, before); // nothing is written while editing
            if (way == QStringLiteral("ok"))
                QTest::mouseClick(component<QPushButton>(&form, "btnOk"), Qt::LeftButton);
            else if (way == QStringLiteral("cancel"))
                QTest::mouseClick(component<QPushButton>(&form, "btnCancel"), Qt::LeftButton);
            else if (way == QStringLiteral("esc"))
                QTest::keyClick(QERichEdit1, Qt::Key_Escape);
            else
                form.close();
        });
        QTEST(result, "result");
        // On OK the caller gets the editor's text, with the typed Return kept as a line break.
        QCOMPARE(text, written ? QStringLiteral("new notes\nline 2") : before);
    }
}

void TestDialogsQuickEdit::headerButtonsActOnTheEditor()
{
    ShownEditor editor(QStringLiteral("alpha beta gamma"));
    TEditForm &form = editor.form;
    auto *btnCut = component<NavPanelButton>(&form, "btnCut");
    auto *btnPaste = component<NavPanelButton>(&form, "btnPaste");
    auto *QERichEdit1 = component<QPlainTextEdit>(&form, "QERichEdit1");
    // An empty clipboard makes Paste start disabled, whatever earlier tests left there.
    QApplication::clipboard()->clear();
    // Nothing selected, nothing on the clipboard: Cut and Paste are off.
    QVERIFY(!btnCut->isEnabled());
    QVERIFY(!btnPaste->isEnabled());

    // Positions 6 to 11 take "beta " with its trailing blank, leaving "alpha gamma" after Cut;
    // with no selection left, Cut turns off again.
    selectText(QERichEdit1, 6, 11);
    QVERIFY(btnCut->isEnabled());
    QTest::mouseClick(btnCut, Qt::LeftButton);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("beta "));
    QCOMPARE(QERichEdit1->toPlainText(), QStringLiteral("alpha gamma"));
    QVERIFY(!btnCut->isEnabled());
    // The editor kept the focus: the buttons take none.
    QCOMPARE(form.focusWidget(), QERichEdit1);

    QVERIFY(btnPaste->isEnabled());
    // Moving to the end makes Paste append, giving "alpha gamma" + "beta " = "alpha gammabeta ".
    QERichEdit1->moveCursor(QTextCursor::End);
    QTest::mouseClick(btnPaste, Qt::LeftButton);
    QCOMPARE(QERichEdit1->toPlainText(), QStringLiteral("alpha gammabeta "));

    // With the focus on a button there is no edit control to act on.
    component<QPushButton>(&form, "btnHelp")->setFocus();
    // QTRY_VERIFY keeps the event loop running while it polls, so an enablement change that
    // arrives through focus events after setFocus still gets through.
    QTRY_VERIFY(!btnPaste->isEnabled());
    QVERIFY(!component<QAction>(&form, "EditSelectAll1")->isEnabled());
    QERichEdit1->setFocus();
    QTRY_VERIFY(btnPaste->isEnabled());
}

// Keyboard path: Ctrl+A selects all, Ctrl+C copies, Del erases and turns OK off, Ctrl+Z restores
// the text and OK.
void TestDialogsQuickEdit::shortcutsWork()
{
    ShownEditor editor(QStringLiteral("one two"));
    TEditForm &form = editor.form;
    QPlainTextEdit *edit = component<QPlainTextEdit>(&form, "QERichEdit1");
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(edit->textCursor().selectedText(), QStringLiteral("one two"));
    QTest::keyClick(edit, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("one two"));
    QTest::keyClick(edit, Qt::Key_Delete);
    QCOMPARE(edit->toPlainText(), QString());
    QVERIFY(!component<QPushButton>(&form, "btnOk")->isEnabled());
    QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(edit->toPlainText(), QStringLiteral("one two"));
    QVERIFY(component<QPushButton>(&form, "btnOk")->isEnabled());
    // Positions 0 to 4 take "one "; cutting leaves "two" with the cursor at its start, and two
    // pastes there give "one one two".
    selectText(edit, 0, 4);
    QTest::keyClick(edit, Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(edit->toPlainText(), QStringLiteral("two"));
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(edit->toPlainText(), QStringLiteral("one one two"));

    // The same commands from the actions, as a menu would give them.
    component<QAction>(&form, "EditSelectAll1")->trigger();
    component<QAction>(&form, "EditDelete1")->trigger();
    QCOMPARE(edit->toPlainText(), QString());
    component<QAction>(&form, "EditUndo1")->trigger();
    QCOMPARE(edit->toPlainText(), QStringLiteral("one one two"));
}

// The second row is 150 lines of 18 characters, 2700 in all, so it takes the multi-page branch in
// printsWithCaptionAsTitle; the first row is short and checks that its second line is printed.
void TestDialogsQuickEdit::printsWithCaptionAsTitle_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("text");
    QTest::newRow("workshop notes") << "Notes"
                                    << "Plate B turned at 10:40\nSecond line";
    QTest::newRow("other caption, long text")
        << "Quick Edit" << QStringLiteral("line of the notes\n").repeated(150);
}

void TestDialogsQuickEdit::printsWithCaptionAsTitle()
{
    QFETCH(QString, caption);
    QFETCH(QString, text);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("notes.pdf"));
    // The hook stands in for the print dialog: it points the printer at a PDF file in the
    // temporary folder and returns true as if the user had accepted.
    setPrintDialogHook([&](QPrinter &printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    });
    ShownEditor editor(text, caption);
    QTest::mouseClick(component<NavPanelButton>(&editor.form, "btnPrint"), Qt::LeftButton);
    // readAll, pdfInfo and pdfText come from the dialogs test support and read back the printed
    // file.
    QVERIFY(readAll(pdf).startsWith("%PDF-"));
    QCOMPARE(pdfInfo(pdf, QStringLiteral("Title")), caption);
    const QString printed = pdfText(pdf);
    // The first line of the text must be in the PDF; on failure the message shows the first 200
    // printed characters.
    QVERIFY2(printed.contains(text.section(u'\n', 0, 0)), qPrintable(printed.left(200)));
    // Only the long row exceeds 1000 characters, so this tells the two rows apart.
    if (text.size() > 1000) {
        QVERIFY(pdfInfo(pdf, QStringLiteral("Pages")).toInt() > 1);
        QCOMPARE(printed.count(QStringLiteral("line of the notes")), 150);
    } else {
        QVERIFY(printed.contains(QStringLiteral("Second line")));
    }
    // Ctrl+P asks again.
    QVERIFY(QFile::remove(pdf));
    QTest::keyClick(component<QPlainTextEdit>(&editor.form, "QERichEdit1"), Qt::Key_P,
                    Qt::ControlModifier);
    QVERIFY(QFile::exists(pdf));
}

void TestDialogsQuickEdit::charMapFromQuickEdit()
{
    ShownEditor editor(QStringLiteral("x"));
    QPointer<TCharMapForm> map;
    DialogScript dialogs1;
    // expectAny runs the lambda on the next dialog that opens; it checks that the map is modal and
    // parented to the editor, then closes it with its own button.
    dialogs1.expectAny([&](QWidget *w) {
        map = qobject_cast<TCharMapForm *>(w);
        QVERIFY(map);
        QCOMPARE(map->parentWidget(), &editor.form);
        QVERIFY(map->isModal());
        QTest::mouseClick(component<QPushButton>(map, "btnOk"), Qt::LeftButton);
    });
    QTest::mouseClick(component<NavPanelButton>(&editor.form, "btnCharMap"), Qt::LeftButton);
    // The QPointer turns null only when the map object is destroyed, so this checks that closing
    // it also deleted it.
    QVERIFY(map.isNull()); // deleted once closed
    QVERIFY(editor.form.isVisible());
}

void TestDialogsQuickEdit::editorHelp()
{
    ShownEditor editor(QStringLiteral("x"));
    QTest::mouseClick(component<QPushButton>(&editor.form, "btnHelp"), Qt::LeftButton);
    // verifyHelpTopic from the dialogs test support checks the help request made by the click.
    verifyHelpTopic(5, false);
}

void TestDialogsQuickEdit::charMapWindow()
{
    // The design values are read before showing; the geometry checks below need the window shown
    // and exposed.
    TCharMapForm form;
    auto *CharMap1 = component<CharMap>(&form, "CharMap1");
    QCOMPARE(form.windowTitle(), QStringLiteral("Character Map"));
    QCOMPARE(form.size(), QSize(495, 346));
    QVERIFY(form.windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(form.windowFlags() & Qt::Tool);
    QCOMPARE(CharMap1->palette().color(QPalette::Window), QColor(0xBC, 0xDB, 0xFF));
    QCOMPARE(component<QPushButton>(&form, "btnCopy")->text(), QStringLiteral("Copy"));
    QCOMPARE(component<QPushButton>(&form, "btnCopy")->toolTip(),
             QStringLiteral("Copy selected character to the clipboard"));
    QCOMPARE(component<QPushButton>(&form, "btnOk")->text(), QStringLiteral("Close"));
    QVERIFY(component<QPushButton>(&form, "btnOk")->isDefault());
    QCOMPARE(component<QPushButton>(&form, "btnHelp")->text(), QStringLiteral("Help"));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // The whole map shows inside its frame, every cell of it.
    QVERIFY(component<QFrame>(&form, "Bevel1")->contentsRect().contains(CharMap1->geometry()));
    QVERIFY(CharMap1->rect().contains(CharMap1->cellRect(CharMap::LastCode)));
}

void TestDialogsQuickEdit::charMapZoomFollowsTheButtons()
{
    TCharMapForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    CharMap *map = component<CharMap>(&form, "CharMap1");
    const QWidget *zoom = map->zoomPanel();
    // Each row gives a button, the code whose cell is clicked, and whether the zoom panel shows
    // and which code is selected afterwards.
    struct Press
    {
        Qt::MouseButton button;
        int code;
        bool zoomShown;
        int selected;
    };
    // Traced in order: a middle click before any left click shows no zoom and keeps FirstCode; a
    // left click on 'q' selects it and shows the zoom; a middle click on 'r' keeps both; right
    // clicks hide the zoom and a second right click does not bring it back; a left click on 0xE9
    // selects that code and shows the zoom again.
    const QList<Press> presses = {
        {Qt::MiddleButton, 'q', false, CharMap::FirstCode},
        {Qt::LeftButton, 'q', true, 'q'},
        {Qt::MiddleButton, 'r', true, 'q'},
        {Qt::RightButton, 'r', false, 'q'},
        {Qt::RightButton, 'r', false, 'q'},
        {Qt::LeftButton, 0xE9, true, 0xE9},
    };
    for (const Press &press : presses) {
        // The click lands at the centre of the code's cell, so the row's code is what the map
        // sees.
        QTest::mouseClick(map, press.button, {}, map->cellRect(press.code).center());
        QCOMPARE(zoom->isVisible(), press.zoomShown);
        QCOMPARE(map->selectedCode(), press.selected);
    }
    // Close turns the zoom off before the window goes.
    QTest::mouseClick(component<QPushButton>(&form, "btnOk"), Qt::LeftButton);
    QVERIFY(!map->showZoomPanel());
    QVERIFY(!form.isVisible());
}

// 33 and 255 are the first and last rows; the empty expected strings mark the codes where Copy
// must stay off.
void TestDialogsQuickEdit::charMapCopiesOneCharacter_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("copied");
    QTest::newRow("first") << 33 << "!";
    QTest::newRow("letter") << int('A') << "A";
    QTest::newRow("degree") << 0xB0 << QStringLiteral("\u00b0");
    QTest::newRow("micro") << 0xB5 << QStringLiteral("\u00b5");
    QTest::newRow("last") << 255 << QStringLiteral("\u00ff");
    // 128 to 159 as the Western ANSI code page has them.
    QTest::newRow("euro") << 128 << QStringLiteral("\u20ac");
    QTest::newRow("en dash") << 150 << QStringLiteral("\u2013");
    QTest::newRow("trade mark") << 153 << QStringLiteral("\u2122");
    QTest::newRow("z with caron") << 158 << QStringLiteral("\u017e");
    // An unassigned code copies nothing: Copy is disabled, the clipboard stays.
    QTest::newRow("unassigned 129") << 129 << QString();
    QTest::newRow("unassigned 157") << 157 << QString();
}

void TestDialogsQuickEdit::charMapCopiesOneCharacter()
{
    QFETCH(int, code);
    TCharMapForm form;
    auto *CharMap1 = component<CharMap>(&form, "CharMap1");
    auto *btnCopy = component<QPushButton>(&form, "btnCopy");
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QFETCH(QString, copied);
    const QString before = QStringLiteral("what was there before");
    // A known clipboard text beforehand shows whether Copy wrote anything for the unassigned
    // codes.
    QApplication::clipboard()->setText(before);
    QTest::mouseClick(CharMap1, Qt::LeftButton, {}, CharMap1->cellRect(code).center());
    // Copy is expected on only when the row expects some text to be copied.
    QCOMPARE(btnCopy->isEnabled(), !copied.isEmpty());
    QTest::mouseClick(btnCopy, Qt::LeftButton);
    // Calling the slot directly checks that the slot itself copies nothing for an unassigned code,
    // not only that the disabled button swallowed the click.
    form.btnCopyClick(); // also when called while disabled
    QCOMPARE(QApplication::clipboard()->text(), copied.isEmpty() ? before : copied);
    // Another code with a character enables Copy again.
    QTest::mouseClick(CharMap1, Qt::LeftButton, {}, CharMap1->cellRect('A').center());
    QVERIFY(btnCopy->isEnabled());
}

void TestDialogsQuickEdit::charMapCloses_data()
{
    QTest::addColumn<bool>("escape");
    QTest::newRow("Close") << false;
    QTest::newRow("Esc") << true;
}

// Both ways of closing are expected to give Accepted, and both turn the zoom panel off.
void TestDialogsQuickEdit::charMapCloses()
{
    QFETCH(bool, escape);
    TCharMapForm form;
    auto *CharMap1 = component<CharMap>(&form, "CharMap1");
    const int result = runModal(form, [&] {
        // A click on 'K' opens the zoom first, so the close has something to turn off.
        QTest::mouseClick(CharMap1, Qt::LeftButton, {}, CharMap1->cellRect('K').center());
        QVERIFY(CharMap1->zoomPanel()->isVisible());
        if (escape)
            QTest::keyClick(CharMap1, Qt::Key_Escape);
        else
            QTest::mouseClick(component<QPushButton>(&form, "btnOk"), Qt::LeftButton);
    });
    QCOMPARE(result, int(QDialog::Accepted));
    QVERIFY(!CharMap1->showZoomPanel());
}

void TestDialogsQuickEdit::charMapHelp()
{
    TCharMapForm form;
    form.show();
    QTest::mouseClick(component<QPushButton>(&form, "btnHelp"), Qt::LeftButton);
    // The map stays on top, and so does its help.
    verifyHelpTopic(11, true);
}

// QTEST_MAIN makes the application object and runs every private slot; the moc include is needed
// because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestDialogsQuickEdit)
#include "tst_dialogs_quickedit.moc"
