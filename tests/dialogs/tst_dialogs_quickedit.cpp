#include "controls/SizeGripPanel.h"
#include "dialogs/charmap.h"
#include "dialogs/editor.h"
#include "platform/text/EditActions.h"
#include "platform/text/PrintDialog.h"
#include "platform/widgets/CharMap.h"
#include "platform/widgets/NavPanelButton.h"
#include "platform/widgets/NavPanelHeader.h"
#include "tests/dialogs/DialogsTestSupport.h"
#include "tests/support/DialogScript.h"

#include <QAction>
#include <QClipboard>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

// A Quick Edit on the screen, as the workshop opens it for a text of its own.
struct ShownEditor
{
    explicit ShownEditor(const QString &text, const QString &caption = QStringLiteral("Notes"))
        : callerText(text)
        , form(nullptr, &callerText, caption)
    {
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        form.QERichEdit1->setFocus();
    }
    QString callerText;
    TEditForm form;
};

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

void TestDialogsQuickEdit::design()
{
    QString text = QStringLiteral("x");
    TEditForm form(nullptr, &text, QStringLiteral("Notes"));
    QCOMPARE(form.windowTitle(), QStringLiteral("Notes"));
    QCOMPARE(form.minimumSize(), QSize(520, 466));
    QVERIFY(form.windowFlags() & Qt::Tool);

    QCOMPARE(form.QERichEdit1->font().family(), QStringLiteral("Courier New"));
    QCOMPARE(form.QERichEdit1->font().pointSize(), 10);
    QCOMPARE(form.QERichEdit1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(form.QERichEdit1->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);

    // The header's buttons, left to right, with their captions and hints.
    const QList<std::tuple<const char *, QString, QString>> header = {
        {"btnPrint", QStringLiteral("Print"), QStringLiteral("Print")},
        {"btnCut", QStringLiteral("Cut"),
         QStringLiteral("Cuts the selection and puts it on the Clipboard")},
        {"btnPaste", QStringLiteral("Paste"), QStringLiteral("Pastes Clipboard contents")},
        {"btnCharMap", QStringLiteral("Char Map"), QStringLiteral("Displayes a character map")},
    };
    int left = -1;
    for (const auto &[name, caption, hint] : header) {
        auto button = form.findChild<NavPanelButton *>(QLatin1String(name));
        QVERIFY2(button, name);
        QCOMPARE(button->parentWidget(), form.JvNavPanelHeader1);
        QCOMPARE(button->text(), caption);
        QCOMPARE(button->toolTip(), hint);
        const int x = form.JvNavPanelHeader1->contentLayout()->indexOf(button);
        QVERIFY(x > left);
        left = x;
    }
    // The bottom bar is the size-grip panel with OK (default, off at first when the text is
    // empty), Cancel and Help.
    QCOMPARE(form.SizeGripPanel1->objectName(), QStringLiteral("SizeGripPanel1"));
    for (QPushButton *button : {form.btnOk, form.btnCancel, form.btnHelp})
        QCOMPARE(button->parentWidget(), form.SizeGripPanel1);
    QCOMPARE(form.btnOk->text(), QStringLiteral("OK"));
    QCOMPARE(form.btnCancel->text(), QStringLiteral("Cancel"));
    QCOMPARE(form.btnHelp->text(), QStringLiteral("Help"));
    QVERIFY(form.btnOk->isDefault());
}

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
    QCOMPARE(action->parent(), form.findChild<QObject *>(QStringLiteral("QuickEditActionList1")));
    QVERIFY(form.actions().contains(action)); // its shortcut works without a button
    QTEST(action->text(), "caption");
    QFETCH(QString, shortcut);
    QCOMPARE(action->shortcut().toString(QKeySequence::PortableText), shortcut);
    if (name != QStringLiteral("PrintDlg1")) {
        QTEST(action->toolTip(), "shortHint");
        QTEST(action->statusTip(), "longHint");
    }
}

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
    QTEST(form.QERichEdit1->toPlainText(), "shown");
    QTEST(form.btnOk->isEnabled(), "okEnabled");
    QCOMPARE(text, callerText);
}

void TestDialogsQuickEdit::okFollowsTheLines()
{
    ShownEditor editor(QStringLiteral("[none]"));
    TEditForm &form = editor.form;
    QVERIFY(!form.btnOk->isEnabled());
    QTest::keyClicks(form.QERichEdit1, QStringLiteral("ab"));
    QVERIFY(form.btnOk->isEnabled());
    // Deleting everything takes OK away again.
    QTest::keyClick(form.QERichEdit1, Qt::Key_Backspace);
    QTest::keyClick(form.QERichEdit1, Qt::Key_Backspace);
    QCOMPARE(form.QERichEdit1->toPlainText(), QString());
    QVERIFY(!form.btnOk->isEnabled());
    // A lone line break is a line.
    QTest::keyClick(form.QERichEdit1, Qt::Key_Return);
    QCOMPARE(form.QERichEdit1->toPlainText(), QStringLiteral("\n"));
    QVERIFY(form.btnOk->isEnabled());
    // Enter in the editor makes a line; it does not press the default button.
    QVERIFY(form.isVisible());
}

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
    for (const QString &before : {QStringLiteral("[none]"), QStringLiteral("old notes")}) {
        QString text = before;
        TEditForm form(nullptr, &text, QStringLiteral("Notes"));
        const int result = runModal(form, [&] {
            form.QERichEdit1->setFocus();
            form.QERichEdit1->selectAll();
            QTest::keyClicks(form.QERichEdit1, QStringLiteral("new notes"));
            QTest::keyClick(form.QERichEdit1, Qt::Key_Return);
            QTest::keyClicks(form.QERichEdit1, QStringLiteral("line 2"));
            QCOMPARE(text, before); // nothing is written while editing
            if (way == QStringLiteral("ok"))
                QTest::mouseClick(form.btnOk, Qt::LeftButton);
            else if (way == QStringLiteral("cancel"))
                QTest::mouseClick(form.btnCancel, Qt::LeftButton);
            else if (way == QStringLiteral("esc"))
                QTest::keyClick(form.QERichEdit1, Qt::Key_Escape);
            else
                form.close();
        });
        QTEST(result, "result");
        QCOMPARE(text, written ? QStringLiteral("new notes\nline 2") : before);
    }
}

void TestDialogsQuickEdit::headerButtonsActOnTheEditor()
{
    ShownEditor editor(QStringLiteral("alpha beta gamma"));
    TEditForm &form = editor.form;
    QApplication::clipboard()->clear();
    // Nothing selected, nothing on the clipboard: Cut and Paste are off.
    QVERIFY(!form.btnCut->isEnabled());
    QVERIFY(!form.btnPaste->isEnabled());

    selectText(form.QERichEdit1, 6, 11);
    QVERIFY(form.btnCut->isEnabled());
    QTest::mouseClick(form.btnCut, Qt::LeftButton);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("beta "));
    QCOMPARE(form.QERichEdit1->toPlainText(), QStringLiteral("alpha gamma"));
    QVERIFY(!form.btnCut->isEnabled());
    // The editor kept the focus: the buttons take none.
    QCOMPARE(form.focusWidget(), form.QERichEdit1);

    QVERIFY(form.btnPaste->isEnabled());
    form.QERichEdit1->moveCursor(QTextCursor::End);
    QTest::mouseClick(form.btnPaste, Qt::LeftButton);
    QCOMPARE(form.QERichEdit1->toPlainText(), QStringLiteral("alpha gammabeta "));

    // With the focus on a button there is no edit control to act on.
    form.btnHelp->setFocus();
    QTRY_VERIFY(!form.btnPaste->isEnabled());
    QVERIFY(!form.EditSelectAll1->isEnabled());
    form.QERichEdit1->setFocus();
    QTRY_VERIFY(form.btnPaste->isEnabled());
}

void TestDialogsQuickEdit::shortcutsWork()
{
    ShownEditor editor(QStringLiteral("one two"));
    TEditForm &form = editor.form;
    QPlainTextEdit *edit = form.QERichEdit1;
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(edit->textCursor().selectedText(), QStringLiteral("one two"));
    QTest::keyClick(edit, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("one two"));
    QTest::keyClick(edit, Qt::Key_Delete);
    QCOMPARE(edit->toPlainText(), QString());
    QVERIFY(!form.btnOk->isEnabled());
    QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(edit->toPlainText(), QStringLiteral("one two"));
    QVERIFY(form.btnOk->isEnabled());
    selectText(edit, 0, 4);
    QTest::keyClick(edit, Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(edit->toPlainText(), QStringLiteral("two"));
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(edit->toPlainText(), QStringLiteral("one one two"));

    // The same commands from the actions, as a menu would give them.
    form.EditSelectAll1->trigger();
    form.EditDelete1->trigger();
    QCOMPARE(edit->toPlainText(), QString());
    form.EditUndo1->trigger();
    QCOMPARE(edit->toPlainText(), QStringLiteral("one one two"));
}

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
    setPrintDialogHook([&](QPrinter &printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    });
    ShownEditor editor(text, caption);
    QTest::mouseClick(editor.form.btnPrint, Qt::LeftButton);
    QVERIFY(readAll(pdf).startsWith("%PDF-"));
    QCOMPARE(pdfInfo(pdf, QStringLiteral("Title")), caption);
    const QString printed = pdfText(pdf);
    QVERIFY2(printed.contains(text.section(u'\n', 0, 0)), qPrintable(printed.left(200)));
    if (text.size() > 1000) {
        QVERIFY(pdfInfo(pdf, QStringLiteral("Pages")).toInt() > 1);
        QCOMPARE(printed.count(QStringLiteral("line of the notes")), 150);
    } else {
        QVERIFY(printed.contains(QStringLiteral("Second line")));
    }
    // Ctrl+P asks again.
    QVERIFY(QFile::remove(pdf));
    QTest::keyClick(editor.form.QERichEdit1, Qt::Key_P, Qt::ControlModifier);
    QVERIFY(QFile::exists(pdf));
}

void TestDialogsQuickEdit::charMapFromQuickEdit()
{
    ShownEditor editor(QStringLiteral("x"));
    QPointer<TCharMapForm> map;
    DialogScript dialogs1;
    dialogs1.expectAny([&](QWidget *w) {
        map = qobject_cast<TCharMapForm *>(w);
        QVERIFY(map);
        QCOMPARE(map->parentWidget(), &editor.form);
        QVERIFY(map->isModal());
        QTest::mouseClick(map->btnOk, Qt::LeftButton);
    });
    QTest::mouseClick(editor.form.btnCharMap, Qt::LeftButton);
    QVERIFY(map.isNull()); // deleted once closed
    QVERIFY(editor.form.isVisible());
}

void TestDialogsQuickEdit::editorHelp()
{
    ShownEditor editor(QStringLiteral("x"));
    QTest::mouseClick(editor.form.btnHelp, Qt::LeftButton);
    verifyHelpTopic(5, false);
}

void TestDialogsQuickEdit::charMapWindow()
{
    TCharMapForm form;
    QCOMPARE(form.windowTitle(), QStringLiteral("Character Map"));
    QCOMPARE(form.size(), QSize(495, 346));
    QVERIFY(form.windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(form.windowFlags() & Qt::Tool);
    QCOMPARE(form.CharMap1->palette().color(QPalette::Window), QColor(0xBC, 0xDB, 0xFF));
    QCOMPARE(form.btnCopy->text(), QStringLiteral("Copy"));
    QCOMPARE(form.btnCopy->toolTip(), QStringLiteral("Copy selected character to the clipboard"));
    QCOMPARE(form.btnOk->text(), QStringLiteral("Close"));
    QVERIFY(form.btnOk->isDefault());
    QCOMPARE(form.btnHelp->text(), QStringLiteral("Help"));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // The whole map shows inside its frame, every cell of it.
    QVERIFY(form.Bevel1->contentsRect().contains(form.CharMap1->geometry()));
    QVERIFY(form.CharMap1->rect().contains(form.CharMap1->cellRect(CharMap::LastCode)));
}

void TestDialogsQuickEdit::charMapZoomFollowsTheButtons()
{
    TCharMapForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    CharMap *map = form.CharMap1;
    const QWidget *zoom = map->zoomPanel();
    struct Press
    {
        Qt::MouseButton button;
        int code;
        bool zoomShown;
        int selected;
    };
    const QList<Press> presses = {
        {Qt::MiddleButton, 'q', false, CharMap::FirstCode},
        {Qt::LeftButton, 'q', true, 'q'},
        {Qt::MiddleButton, 'r', true, 'q'},
        {Qt::RightButton, 'r', false, 'q'},
        {Qt::RightButton, 'r', false, 'q'},
        {Qt::LeftButton, 0xE9, true, 0xE9},
    };
    for (const Press &press : presses) {
        QTest::mouseClick(map, press.button, {}, map->cellRect(press.code).center());
        QCOMPARE(zoom->isVisible(), press.zoomShown);
        QCOMPARE(map->selectedCode(), press.selected);
    }
    // Close turns the zoom off before the window goes.
    QTest::mouseClick(form.btnOk, Qt::LeftButton);
    QVERIFY(!map->showZoomPanel());
    QVERIFY(!form.isVisible());
}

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
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QFETCH(QString, copied);
    const QString before = QStringLiteral("what was there before");
    QApplication::clipboard()->setText(before);
    QTest::mouseClick(form.CharMap1, Qt::LeftButton, {}, form.CharMap1->cellRect(code).center());
    QCOMPARE(form.btnCopy->isEnabled(), !copied.isEmpty());
    QTest::mouseClick(form.btnCopy, Qt::LeftButton);
    form.btnCopyClick(); // also when called while disabled
    QCOMPARE(QApplication::clipboard()->text(), copied.isEmpty() ? before : copied);
    // Another code with a character enables Copy again.
    QTest::mouseClick(form.CharMap1, Qt::LeftButton, {}, form.CharMap1->cellRect('A').center());
    QVERIFY(form.btnCopy->isEnabled());
}

void TestDialogsQuickEdit::charMapCloses_data()
{
    QTest::addColumn<bool>("escape");
    QTest::newRow("Close") << false;
    QTest::newRow("Esc") << true;
}

void TestDialogsQuickEdit::charMapCloses()
{
    QFETCH(bool, escape);
    TCharMapForm form;
    const int result = runModal(form, [&] {
        QTest::mouseClick(form.CharMap1, Qt::LeftButton, {}, form.CharMap1->cellRect('K').center());
        QVERIFY(form.CharMap1->zoomPanel()->isVisible());
        if (escape)
            QTest::keyClick(form.CharMap1, Qt::Key_Escape);
        else
            QTest::mouseClick(form.btnOk, Qt::LeftButton);
    });
    QCOMPARE(result, int(QDialog::Accepted));
    QVERIFY(!form.CharMap1->showZoomPanel());
}

void TestDialogsQuickEdit::charMapHelp()
{
    TCharMapForm form;
    form.show();
    QTest::mouseClick(form.btnHelp, Qt::LeftButton);
    // The map stays on top, and so does its help.
    verifyHelpTopic(11, true);
}

QTEST_MAIN(TestDialogsQuickEdit)
#include "tst_dialogs_quickedit.moc"
