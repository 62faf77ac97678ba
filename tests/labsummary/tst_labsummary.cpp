/*
 * Tests TSummaryForm, the read-only viewer for an experiment summary text: its designed layout,
 * how it shows the text and guards it against edits, copying, printing to PDF, saving as RTF under
 * a .doc name, closing, and the help button. Most tests show the form through ShownViewer, so it
 * is on screen without exec() blocking the test. Dialogs the form opens are answered by a
 * DialogScript, which runs each expected handler as the next dialog appears and is checked with
 * VERIFY_DIALOGS. init gives each test a fresh temporary directory for its files, and the print
 * tests point the form's printer at a PDF file there.
 */
#include "controls/SizeGripPanel.h"
#include "observer/labsummary.h"
#include "platform/help/Help.h"
#include "platform/help/HelpWindow.h"
#include "platform/text/RichText.h"
#include "tests/support/DialogScript.h"
#include "tests/support/TestFiles.h"
#include "tests/support/Component.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

namespace {

// Sample text with Windows line ends, a blank line, a degree sign, braces and backslashes:
// characters that the display turns into \n and that RTF must escape.
const QString summary = QStringLiteral("Experiment EXP-0042\r\nCover 38.1 °C {set 37}\r\n"
                                       "Path C:\\data\\run1\r\n\r\nDone.");

// Answers the save dialog as a user would: a folder, a typed name, then OK or Cancel.
void answerSaveDialog(QWidget *window, const QString &folder, const QString &typedName, bool ok)
{
    auto *dialog = qobject_cast<QFileDialog *>(window);
    QVERIFY(dialog);
    // The dialog handed over must be the form's own save dialog, found by object name, and not
    // some other modal window.
    QCOMPARE(dialog->objectName(), QStringLiteral("SaveDialog1"));
    dialog->setDirectory(folder);
    auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    QVERIFY(name);
    // The name is typed into the field rather than picked as a file, so the dialog applies its
    // default suffix to a name that has none.
    name->setText(typedName);
    if (ok)
        static_cast<QDialog *>(dialog)->accept();
    else
        dialog->reject();
}

QTextEdit *summaryEdit(QObject *form)
{
    // Finds the viewer's text box by its object name through the shared component helper.
    return component<QTextEdit>(form, "ExpSummaryEdit1");
}

// A shown viewer, as its opener shows it, without blocking the test.
struct ShownViewer
{
    // Builds the form with no parent and the given text, then waits until the window system
    // exposes it; a failed wait records a test failure.
    explicit ShownViewer(const QString &text)
        : form(nullptr, text)
    {
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
    }
    // The form is held by value, so it is closed and destroyed when the ShownViewer leaves scope
    // at the end of each test.
    TSummaryForm form;
};

} // namespace

class TestLabSummary : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // A new temporary directory for each test, so files from one test never satisfy another test's
    // checks; replacing the pointer deletes the previous directory.
    void init() { m_dir = std::make_unique<QTemporaryDir>(); }
    void design();
    void showsTextReadOnly_data();
    void showsTextReadOnly();
    void opensWideEnoughForTheLongestLine();
    void copiesWholeText();
    void printsToPdf_data();
    void printsToPdf();
    void printDialogFromButtonAndShortcut();
    void savesRichTextWithDocExtension();
    void cancelledSaveWritesNothing();
    void closeAndEscape();
    void helpShowsTheSummaryTopic();

private:
    QString path(const QString &name) const { return m_dir->filePath(name); }
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestLabSummary::design()
{
    TSummaryForm form(nullptr, summary);
    QCOMPARE(form.summaryText(), summary);
    QCOMPARE(form.windowTitle(), QStringLiteral("Experiment Summary"));
    QVERIFY(form.windowFlags() & Qt::Tool);
    // The viewer is a tool window without minimize or maximize buttons.
    QVERIFY(!(form.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));

    // Object name and caption of each button; each must sit on the size-grip panel and none may be
    // default or auto-default, so Enter presses no button, as closeAndEscape relies on.
    const QList<std::pair<const char *, QString>> buttons = {
        {"btnPrint", QStringLiteral("Print...")}, {"btnSave", QStringLiteral("Save...")},
        {"btnCopy", QStringLiteral("Copy")},      {"btnOk", QStringLiteral("Close")},
        {"btnHelp", QStringLiteral("Help")},
    };
    auto *bar = form.findChild<TSizeGripPanel *>(QStringLiteral("SizeGripPanel1"));
    QVERIFY(bar);
    for (const auto &[name, caption] : buttons) {
        auto *button = form.findChild<QPushButton *>(QLatin1String(name));
        QVERIFY2(button, name);
        QCOMPARE(button->text(), caption);
        QCOMPARE(button->parentWidget(), bar);
        QVERIFY(!button->isDefault() && !button->autoDefault());
    }

    auto *edit = form.findChild<QTextEdit *>(QStringLiteral("ExpSummaryEdit1"));
    QVERIFY(edit && edit->isReadOnly());
    QCOMPARE(edit->font().family(), QStringLiteral("Courier New"));
    QCOMPARE(edit->font().pointSize(), 10);
    QCOMPARE(edit->palette().color(QPalette::Base), QColor(188, 219, 255));
    // Both scroll bars always show, even for a short text.
    QCOMPARE(edit->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(edit->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);

    auto *print = form.findChild<QAction *>(QStringLiteral("PrintDlg1"));
    QVERIFY(print);
    QCOMPARE(print->text(), QStringLiteral("&Print..."));
    QCOMPARE(print->shortcut(), QKeySequence(QStringLiteral("Ctrl+P")));
    QCOMPARE(print->property("category").toString(), QStringLiteral("Dialog"));
    // The print action belongs to the form's action list, which carries its Ctrl+P shortcut.
    QCOMPARE(print->parent(), form.findChild<QObject *>(QStringLiteral("ExpSummaryActionList1")));

    auto *menu = form.findChild<QMenu *>(QStringLiteral("ExpSummaryMenu1"));
    QVERIFY(menu);
    QStringList items;
    for (QAction *a : menu->actions())
        items << a->text();
    // The popup menu holds exactly Copy and then Save, in that order.
    QCOMPARE(items, (QStringList{QStringLiteral("Copy"), QStringLiteral("Save")}));

    auto *save = form.findChild<QFileDialog *>(QStringLiteral("SaveDialog1"));
    QVERIFY(save);
    QCOMPARE(save->nameFilters(), QStringList{QStringLiteral("Experiment Summary files (*.doc)")});
    QCOMPARE(save->defaultSuffix(), QStringLiteral("doc"));
    QCOMPARE(save->acceptMode(), QFileDialog::AcceptSave);
    // Overwrite confirmation stays on, so saving over an existing file asks first.
    QVERIFY(!save->testOption(QFileDialog::DontConfirmOverwrite));
}

void TestLabSummary::showsTextReadOnly_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("summary") << summary;
    // An empty text must give an empty box that is still read-only.
    QTest::newRow("empty") << QString();
}

void TestLabSummary::showsTextReadOnly()
{
    QFETCH(QString, text);
    ShownViewer viewer(text);
    QTextEdit *edit = summaryEdit(&viewer.form);
    QString expected = text;
    // The box shows \r\n as a single line break, so the expected text is changed the same way
    // before comparing.
    expected.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QCOMPARE(edit->toPlainText(), expected);
    edit->setFocus();
    // Typing and Delete with focus in the box must leave the text unchanged.
    QTest::keyClicks(edit, QStringLiteral("typed"));
    QTest::keyClick(edit, Qt::Key_Delete);
    QCOMPARE(edit->toPlainText(), expected);
}

void TestLabSummary::opensWideEnoughForTheLongestLine()
{
    // 39 characters of prefix plus 41 x's make an 80-character line; the form must widen until no
    // horizontal scrolling is needed, while staying within the screen's available width.
    const QString line =
        QStringLiteral("Experiment 17 on Vessalyte C Device 3: ") + QString(41, QLatin1Char('x'));
    ShownViewer viewer(line + QStringLiteral("\nshort"));
    QTextEdit *edit = summaryEdit(&viewer.form);
    QCOMPARE(edit->horizontalScrollBar()->maximum(), 0);
    QVERIFY(viewer.form.width() <= viewer.form.screen()->availableGeometry().width());
    // A short text keeps the designed width.
    ShownViewer small(QStringLiteral("short"));
    // 600 pixels is the designed width, which a short text must not change.
    QCOMPARE(small.form.width(), 600);
}

void TestLabSummary::copiesWholeText()
{
    ShownViewer viewer(summary);
    QTextEdit *edit = summaryEdit(&viewer.form);
    // A part of the text is selected; Copy still takes all of it.
    QTextCursor cursor = edit->textCursor();
    // Selects characters 2 to 6; the copy must still equal the whole text.
    cursor.setPosition(2);
    cursor.setPosition(6, QTextCursor::KeepAnchor);
    edit->setTextCursor(cursor);
    // Seeding the clipboard with other text makes a Copy that did nothing show up as a mismatch.
    QApplication::clipboard()->setText(QStringLiteral("before"));
    QTest::mouseClick(component<QPushButton>(&viewer.form, "btnCopy"), Qt::LeftButton);
    QCOMPARE(QApplication::clipboard()->text(), edit->toPlainText());
    QVERIFY(QApplication::clipboard()->text().contains(QStringLiteral("C:\\data\\run1")));

    QApplication::clipboard()->setText(QStringLiteral("before"));
    // The popup's Copy action copies the same way as the button does.
    viewer.form.findChild<QAction *>(QStringLiteral("Copy1"))->trigger();
    QCOMPARE(QApplication::clipboard()->text(), edit->toPlainText());

    ShownViewer empty{QString()};
    QTest::mouseClick(component<QPushButton>(&empty.form, "btnCopy"), Qt::LeftButton);
    // Copying an empty text replaces what the clipboard held from the earlier copy with an empty
    // string.
    QCOMPARE(QApplication::clipboard()->text(), QString());
}

void TestLabSummary::printsToPdf_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("summary") << summary;
    // 300 lines of 20 characters give 6000 characters, well over one page, for the multi-page
    // check below.
    QTest::newRow("long") << QStringLiteral("line of the summary\n").repeated(300);
    QTest::newRow("empty") << QString();
}

void TestLabSummary::printsToPdf()
{
    QFETCH(QString, text);
    ShownViewer viewer(text);
    const QString pdf = path(QStringLiteral("summary.pdf"));
    viewer.form.printer()->setOutputFormat(QPrinter::PdfFormat);
    viewer.form.printer()->setOutputFileName(pdf);
    DialogScript dialogs;
    // Accepting the print dialog prints to the PDF file set above.
    dialogs.expect<QPrintDialog>([](QPrintDialog *d) { d->accept(); });
    component<QAction>(&viewer.form, "PrintDlg1")->trigger();
    VERIFY_DIALOGS(dialogs);
    const QByteArray bytes = readFile(pdf);
    QVERIFY(bytes.startsWith("%PDF-"));
    QVERIFY(bytes.size() > 500);
    // The form title must appear in the file's bytes in the form that pdfTitle builds.
    QVERIFY(bytes.contains(pdfTitle(QStringLiteral("Experiment Summary"))));
    // Only a text over 1000 characters must span pages; a page object is counted with any of the
    // three separators that can follow /Type /Page, and more than one means at least two pages.
    if (text.size() > 1000)
        QVERIFY(bytes.count("/Type /Page\n") + bytes.count("/Type /Page ") +
                    bytes.count("/Type /Page\r") >
                1);
}

void TestLabSummary::printDialogFromButtonAndShortcut()
{
    ShownViewer viewer(summary);
    const QString pdf = path(QStringLiteral("dialog.pdf"));
    viewer.form.printer()->setOutputFormat(QPrinter::PdfFormat);
    viewer.form.printer()->setOutputFileName(pdf);

    // Ctrl+P opens the print dialog; cancelling it prints nothing. The button opens the same
    // dialog; accepting it prints.
    DialogScript dialogs;
    // Two dialogs are expected in order: the first is cancelled and the second accepted.
    dialogs.expect<QPrintDialog>([](QPrintDialog *d) { d->reject(); })
        .expect<QPrintDialog>([](QPrintDialog *d) { d->accept(); });
    QTest::keyClick(&viewer.form, Qt::Key_P, Qt::ControlModifier);
    // The shortcut opens its dialog through the event loop, so the check waits until the script
    // has seen it.
    QTRY_COMPARE(dialogs.shown(), 1);
    // Cancel must leave no PDF behind.
    QVERIFY(!QFile::exists(pdf));
    QTest::mouseClick(component<QPushButton>(&viewer.form, "btnPrint"), Qt::LeftButton);
    QTRY_VERIFY(dialogs.done());
    VERIFY_DIALOGS(dialogs);
    QVERIFY(readFile(viewer.form.printer()->outputFileName()).startsWith("%PDF-"));
    // The printer's document name is the form title, whichever way printing was started.
    QCOMPARE(viewer.form.printer()->docName(), QStringLiteral("Experiment Summary"));
}

void TestLabSummary::savesRichTextWithDocExtension()
{
    ShownViewer viewer(summary);
    // The name is typed without extension; the dialog adds ".doc". The popup item saves the
    // same way, below.
    DialogScript dialogs;
    // The first answer types a bare name and expects .doc to be added; the second types the full
    // name and serves the second viewer below.
    dialogs
        .expectAny([&](QWidget *w) {
            answerSaveDialog(w, m_dir->path(), QStringLiteral("summary"), true);
        })
        .expectAny([&](QWidget *w) {
            answerSaveDialog(w, m_dir->path(), QStringLiteral("empty.doc"), true);
        });
    QTest::mouseClick(component<QPushButton>(&viewer.form, "btnSave"), Qt::LeftButton);
    const QByteArray rtf = readFile(path(QStringLiteral("summary.doc")));
    QVERIFY(rtf.startsWith("{\\rtf1"));
    QVERIFY(rtf.contains("Courier New;"));
    // The degree sign is written as an RTF hex escape, the braces are escaped and the line ends
    // with \par.
    QVERIFY(rtf.contains("Cover 38.1 \\'b0C \\{set 37\\}\\par"));
    const RichTextDocument doc = RichText::read(rtf);
    // Reading the RTF back gives the same plain text as the viewer shows, at the 10-point size of
    // the box's font.
    QCOMPARE(doc.toPlainText(), summaryEdit(&viewer.form)->toPlainText());
    QCOMPARE(doc.pointSize, 10);

    // The popup item saves the same way, here the empty text of another viewer.
    ShownViewer empty{QString()};
    empty.form.findChild<QAction *>(QStringLiteral("Save1"))->trigger();
    const QByteArray emptyRtf = readFile(path(QStringLiteral("empty.doc")));
    QVERIFY(emptyRtf.startsWith("{\\rtf1"));
    QCOMPARE(RichText::read(emptyRtf).toPlainText(), QString());
    // Checked last, after both saves, because the script holds the answers for both.
    VERIFY_DIALOGS(dialogs);
}

void TestLabSummary::cancelledSaveWritesNothing()
{
    ShownViewer viewer(summary);
    DialogScript dialogs;
    dialogs.expectAny(
        [&](QWidget *w) { answerSaveDialog(w, m_dir->path(), QStringLiteral("never"), false); });
    QTest::mouseClick(component<QPushButton>(&viewer.form, "btnSave"), Qt::LeftButton);
    // Cancel must leave the temporary directory empty, with no partly written file.
    QVERIFY(QDir(m_dir->path()).isEmpty());
    VERIFY_DIALOGS(dialogs);
}

void TestLabSummary::closeAndEscape()
{
    TSummaryForm form(nullptr, summary);
    // The timer fires inside exec(), so the keys reach the form while it runs modally.
    QTimer::singleShot(0, &form, [&] {
        QTest::keyClick(&form, Qt::Key_Escape);
        QTest::keyClick(summaryEdit(&form), Qt::Key_Return);
        // Neither Esc nor Enter closes the viewer; Close does, with OK.
        QVERIFY(form.isVisible());
        QTest::mouseClick(component<QPushButton>(&form, "btnOk"), Qt::LeftButton);
    });
    // exec() returns only after Close is clicked, and its result is Accepted.
    QCOMPARE(form.exec(), int(QDialog::Accepted));
}

void TestLabSummary::helpShowsTheSummaryTopic()
{
    ShownViewer viewer(summary);
    // The help button must open the topic for context 54.
    QTest::mouseClick(component<QPushButton>(&viewer.form, "btnHelp"), Qt::LeftButton);
    HelpWindow *help = nullptr;
    // Keeps the last HelpWindow found among the top-level widgets.
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *window = qobject_cast<HelpWindow *>(w))
            help = window;
    }
    QVERIFY(help && help->isVisible());
    QVERIFY(!Help::topicForContext(54).isEmpty());
    QVERIFY2(help->browser()->source().path().endsWith(Help::topicForContext(54)),
             qPrintable(help->browser()->source().toString()));
    // This window leaves the help window an ordinary one.
    QVERIFY(!help->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // Closes the help window so it does not stay open after this test.
    Help::closeAll();
}

QTEST_MAIN(TestLabSummary)
#include "tst_labsummary.moc"
