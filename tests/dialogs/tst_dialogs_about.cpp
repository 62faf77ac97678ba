/*
 * Checks the About window and the two windows it opens, the version list and the licence
 * agreement: their captions, sizes, controls and cut-out shape, how each closes, and what each
 * does with the files it reads. Many cases point a window at a temporary folder built for that
 * case, so missing, versionless or unreadable files can be tried; the real program folder is used
 * where the build's own files are meant. Modal windows are driven through runModal, or through a
 * dialog script when a button opens them. A recorder catches message boxes so their number, text,
 * title and flags can be compared. The print hook is cleared after each test.
 */
#include "common/LoadFailed.h"
#include "platform/system/ProgramFolder.h"
#include "dialogs/about.h"
#include "dialogs/eula.h"
#include "dialogs/more.h"
#include "platform/MessageBox.h"
#include "platform/text/PrintDialog.h"
#include "platform/system/VersionInfo.h"
#include "platform/widgets/Shaper.h"
#include "platform/widgets/UrlLabel.h"
#include "tests/dialogs/DialogsTestSupport.h"
#include "tests/support/Component.h"
#include "tests/support/MessageBoxRecorder.h"
#include "tests/support/DialogScript.h"

#include <QAction>
#include <QDesktopServices>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextEdit>
#include <QTreeWidget>
#include <QUrl>

namespace {

// Receives what the desktop would open in a browser.
class Browser : public QObject
{
    Q_OBJECT
public:
    // URLs in the order open received them; the link test expects exactly one.
    QList<QUrl> opened;
public Q_SLOTS:
    // setUrlHandler names this method as a string and Qt finds it through the meta-object system,
    // so it must stay a slot with this name and a QUrl parameter.
    void open(const QUrl &url) { opened << url; }
};

// Flattens the version list into "file|version" strings, one per top-level row, so a whole list
// can be compared in one QCOMPARE; a row for /tmp/x/SQLite3.dll at 3.6.3 becomes
// "/tmp/x/SQLite3.dll|3.6.3".
QStringList rowsOf(const TMoreForm &form)
{
    QStringList rows;
    const QTreeWidget *view = component<QTreeWidget>(&form, "VersionView1");
    for (int i = 0; i < view->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = view->topLevelItem(i);
        rows << item->text(0) + u'|' + item->text(1);
    }
    return rows;
}

// A failed open marks the test failed but only returns from this helper, so the caller carries on.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Used as the agreement window's caption, as the title the printed PDF must carry, and as text the
// loaded agreement must contain.
const QString EulaTitle = QStringLiteral("End User License Agreement");

} // namespace

class TestDialogsAbout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // legalPrints installs a hook that captures its locals by reference; clearing it after every
    // test function keeps it from being called once those locals are gone.
    void cleanup() { setPrintDialogHook({}); }
    void aboutWindow();
    void aboutShape();
    void aboutCloses_data();
    void aboutCloses();
    void linkOpensMakersPage();
    void versionsAndLegalFromAbout();
    void versionRowsOfProgramFolder();
    void versionRows_data();
    void versionRows();
    void unreadableProgramFileKeepsRowsBuilt();
    void versionsHelp();
    void legalShowsAgreement();
    void legalLoadFailures_data();
    void legalLoadFailures();
    void legalPrints();
    void legalPrintDialog();
};

void TestDialogsAbout::aboutWindow()
{
    TAboutForm about;
    QCOMPARE(about.windowTitle(), QStringLiteral("About"));
    QVERIFY(about.windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(about.windowFlags() & Qt::WindowStaysOnTopHint);
    // The exact size matters: the shape test's corner points are the last pixels of a 461 by 401
    // window.
    QCOMPARE(about.size(), QSize(461, 401));

    const QList<std::pair<const char *, QString>> labels = {
        {"Label11", QStringLiteral("Vastel Lab")},
        {"Label12", QStringLiteral("Network")},
        {"Label8", QStringLiteral("Release 1.00  Build 0.05")},
    };
    for (const auto &[name, text] : labels) {
        auto label = about.findChild<QLabel *>(QLatin1String(name));
        QVERIFY2(label, name);
        QCOMPARE(label->text(), text);
    }
    // The heading label must use a larger point size than the line under it.
    QVERIFY(component<QLabel>(&about, "Label11")->font().pointSize() >
            component<QLabel>(&about, "Label12")->font().pointSize());
    // The edition labels' wording is not fixed here, only that none is blank.
    for (QLabel *edition :
         {component<QLabel>(&about, "Label5"), component<QLabel>(&about, "Label6"),
          component<QLabel>(&about, "Label7")})
        QVERIFY(!edition->text().isEmpty());

    const QList<std::pair<const char *, QString>> buttons = {
        {"btnOk", QStringLiteral("Close")},
        {"btnMore", QStringLiteral("Versions...")},
        {"btnLegal", QStringLiteral("Legal...")},
    };
    // Each button must exist with its caption and lie wholly inside the shaper's region, or part
    // of it would be masked off the screen.
    for (const auto &[name, caption] : buttons) {
        auto button = about.findChild<QPushButton *>(QLatin1String(name));
        QVERIFY2(button, name);
        QCOMPARE(button->text(), caption);
        // Every button lies on the window's face, none in a part cut away.
        QVERIFY(component<Shaper>(&about, "AdvShaper1")->shape().contains(button->geometry()));
    }
    // Being the default button is what lets Enter close the window in the "Enter" row of
    // aboutCloses.
    QVERIFY(component<QPushButton>(&about, "btnOk")->isDefault());
}

void TestDialogsAbout::aboutShape()
{
    TAboutForm about;
    const Shaper *shaper = about.findChild<Shaper *>(QStringLiteral("AdvShaper1"));
    QVERIFY(shaper);
    const QRegion shape = shaper->shape();
    // The window's mask must equal the shaper's region, so the region tested below is the one that
    // clips the window.
    QCOMPARE(about.mask(), shape);
    // The rounded corners and the strip beside the emblem are cut away; the face and the
    // emblem standing out above it remain.
    for (const QPoint cut :
         {QPoint(460, 0), QPoint(0, 400), QPoint(460, 400), QPoint(300, 20), QPoint(1, 36)})
        QVERIFY2(!shape.contains(cut),
                 qPrintable(QStringLiteral("%1,%2").arg(cut.x()).arg(cut.y())));
    for (const QPoint kept : {QPoint(230, 200), QPoint(86, 10), QPoint(450, 60), QPoint(20, 390)})
        QVERIFY2(shape.contains(kept),
                 qPrintable(QStringLiteral("%1,%2").arg(kept.x()).arg(kept.y())));
    // Nothing of the cut-away colour is drawn: the picture's pixels left in the shape are
    // never fuchsia.
    const QImage picture = shaper->picture().toImage();
    // Every third pixel in each direction, about one ninth of the picture, is enough to find an
    // area of the cut-away colour left inside the shape while keeping the loop short.
    for (int y = 0; y < picture.height(); y += 3) {
        for (int x = 0; x < picture.width(); x += 3) {
            if (shape.contains(QPoint(x, y)))
                QVERIFY(picture.pixelColor(x, y) != QColor(0xFF, 0x00, 0xFF));
        }
    }
}

void TestDialogsAbout::aboutCloses_data()
{
    // 0 clicks Close, 1 presses Esc, 2 presses Enter.
    QTest::addColumn<int>("way");
    QTest::newRow("Close") << 0;
    QTest::newRow("Esc") << 1;
    QTest::newRow("Enter") << 2;
}

void TestDialogsAbout::aboutCloses()
{
    QFETCH(int, way);
    TAboutForm about;
    // The action runs from the event loop once the dialog is showing. Centring is allowed one
    // pixel of rounding: a 461-pixel width gives a centre offset of 230, not 230.5.
    const int result = runModal(about, [&] {
        QVERIFY(about.isVisible());
        // Centred on the screen.
        const QRect screen = about.screen()->availableGeometry();
        QVERIFY(qAbs(about.geometry().center().x() - screen.center().x()) <= 1);
        QVERIFY(qAbs(about.geometry().center().y() - screen.center().y()) <= 1);
        if (way == 0)
            QTest::mouseClick(component<QPushButton>(&about, "btnOk"), Qt::LeftButton);
        else
            QTest::keyClick(&about, way == 1 ? Qt::Key_Escape : Qt::Key_Return);
    });
    // NotClosed means runModal's ten-second timer ended the dialog, so this way of closing did not
    // work.
    QVERIFY(result != NotClosed);
    QVERIFY(!about.isVisible());
}

void TestDialogsAbout::linkOpensMakersPage()
{
    Browser browser;
    // https URLs go to the Browser object instead of the desktop's browser until the handler is
    // unset at the end.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &browser, "open");
    TAboutForm about;
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    auto link = about.findChild<UrlLabel *>(QStringLiteral("OvcURL1"));
    QVERIFY(link);
    QCOMPARE(link->text(), QString::fromLatin1(TAboutForm::MakerUrl));
    // A placeholder of the domain kept for examples, never a real site.
    QVERIFY(QUrl(link->url()).host().endsWith(QStringLiteral(".example")));
    // The link must lie inside the shaped face, or part of it would be cut away and unclickable.
    QVERIFY(component<Shaper>(&about, "AdvShaper1")->shape().contains(link->geometry()));
    QTest::mouseClick(link, Qt::LeftButton);
    QCOMPARE(browser.opened, QList<QUrl>{QUrl(QString::fromLatin1(TAboutForm::MakerUrl))});
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
}

void TestDialogsAbout::versionsAndLegalFromAbout()
{
    MessageBoxRecorder boxes;
    TAboutForm about;
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));

    QPointer<TMoreForm> versions;
    DialogScript dialogs1;
    // The callback is handed the window the button opened, checks it and presses Esc. The QPointer
    // checks after each click rely on the click returning only after the modal window has ended.
    dialogs1.expectAny([&](QWidget *w) {
        versions = qobject_cast<TMoreForm *>(w);
        QVERIFY(versions);
        QCOMPARE(versions->parentWidget(), &about);
        // Two rows are expected: the program file and the SQLite library.
        QCOMPARE(component<QTreeWidget>(versions, "VersionView1")->topLevelItemCount(), 2);
        QTest::keyClick(versions, Qt::Key_Escape);
    });
    QTest::mouseClick(component<QPushButton>(&about, "btnMore"), Qt::LeftButton);
    // A QPointer becomes null when its widget is deleted, so this shows the window was deleted,
    // not merely hidden.
    QVERIFY(!versions); // deleted once closed

    QPointer<TEULAForm> legal;
    DialogScript dialogs2;
    dialogs2.expectAny([&](QWidget *w) {
        legal = qobject_cast<TEULAForm *>(w);
        QVERIFY(legal);
        QCOMPARE(legal->parentWidget(), &about);
        QVERIFY(component<QTextEdit>(legal, "RichEdit1")->toPlainText().contains(EulaTitle));
        QTest::keyClick(legal, Qt::Key_Escape);
    });
    QTest::mouseClick(component<QPushButton>(&about, "btnLegal"), Qt::LeftButton);
    QVERIFY(legal.isNull());
    // Closing both child windows must leave the About window open.
    QVERIFY(about.isVisible());
    QCOMPARE(boxes.count(), 0);
}

void TestDialogsAbout::versionRowsOfProgramFolder()
{
    MessageBoxRecorder boxes;
    TMoreForm form;
    auto *VersionView1 = component<QTreeWidget>(&form, "VersionView1");
    QCOMPARE(form.windowTitle(), QStringLiteral("Version"));
    QCOMPARE(form.size(), QSize(499, 297));
    QCOMPARE(component<QGroupBox>(&form, "GroupBox1")->title(),
             QStringLiteral("Version Information"));
    QCOMPARE(VersionView1->headerItem()->text(0), QStringLiteral("File Name"));
    QCOMPARE(VersionView1->headerItem()->text(1), QStringLiteral("Version Information"));
    QCOMPARE(VersionView1->columnWidth(0), 300);

    // The program beside this test is the one the build made: its version is read from it.
    const QString folder = programFolder();
    // The file name is appended with no separator, so programFolder() is expected to end in one.
    QVERIFY(QFileInfo::exists(folder + QStringLiteral("Ombrantic")));
    // The program row comes first, then the library row. The version compared is the one the build
    // defined for the test.
    QCOMPARE(rowsOf(form), (QStringList{folder + QStringLiteral("Ombrantic|") +
                                            QStringLiteral(VASTEL_EXPECTED_VERSION),
                                        folder + QStringLiteral("SQLite3.dll|3.6.3")}));
    // Each row begins with its file's full path, so each must read as absolute.
    for (const QString &row : rowsOf(form))
        QVERIFY(QDir::isAbsolutePath(row));
    QCOMPARE(boxes.count(), 0);
}

void TestDialogsAbout::versionRows_data()
{
    // Each entry is "name=content"; the content "@self" copies this test's own executable instead
    // of writing text.
    QTest::addColumn<QStringList>("files"); // name=content, content "@self" copies this test
    QTest::addColumn<QString>("programVersion");
    // "-" marks a program file that is absent; an empty folder also leaves the library row at
    // 3.6.3.
    QTest::newRow("no program file") << QStringList{} << QStringLiteral("-");
    // Only the name without ".exe" counts; a program under the Windows name still reads as absent.
    QTest::newRow("only the Windows name")
        << QStringList{QStringLiteral("Ombrantic.exe=@self")} << QStringLiteral("-");
    // A copy of any program the build linked with the version reader carries the built-in version.
    QTest::newRow("a copy of a program")
        << QStringList{QStringLiteral("Ombrantic=@self")} << VersionInfo::builtIn();
    // A file that exists but records no version gives an empty string, unlike the "-" of a missing
    // one.
    QTest::newRow("a file without version")
        << QStringList{QStringLiteral("Ombrantic=#!/bin/sh")} << QString();
    // Even a real program copied under the library's name leaves that row at 3.6.3, as in every
    // row of this table, and the program row at "-".
    QTest::newRow("a SQLite library of another version")
        << QStringList{QStringLiteral("SQLite3.dll=@self")} << QStringLiteral("-");
}

void TestDialogsAbout::versionRows()
{
    QFETCH(QStringList, files);
    QFETCH(QString, programVersion);
    QTemporaryDir dir;
    const QString folder = dir.path() + u'/';
    for (const QString &file : files) {
        // The name is the text before the first '=' and the content is everything after it, so
        // content may itself contain '='; "Ombrantic=#!/bin/sh" splits into "Ombrantic" and
        // "#!/bin/sh".
        const QString name = file.section(u'=', 0, 0);
        const QString content = file.section(u'=', 1);
        if (content == QStringLiteral("@self"))
            QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), folder + name));
        else
            writeFile(folder + name, content.toLatin1());
    }
    MessageBoxRecorder boxes;
    // The folder passed here replaces the program folder as the place the rows are read from.
    TMoreForm form(nullptr, folder);
    QCOMPARE(rowsOf(form), (QStringList{folder + QStringLiteral("Ombrantic|") + programVersion,
                                        folder + QStringLiteral("SQLite3.dll|3.6.3")}));
    QCOMPARE(boxes.count(), 0);
}

void TestDialogsAbout::unreadableProgramFileKeepsRowsBuilt()
{
    QTemporaryDir dir;
    const QString folder = dir.path() + u'/';
    // A folder under the program file's name makes reading its version fail.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Ombrantic")));
    MessageBoxRecorder boxes;
    TMoreForm form(nullptr, folder);
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().text, QStringLiteral("Error during loading..."));
    QCOMPARE(boxes.last().title, QStringLiteral("Error"));
    QCOMPARE(boxes.last().flags, 0u);
    // The row begun before the error stays; the window still opens, and closes.
    QCOMPARE(rowsOf(form), QStringList{folder + QStringLiteral("Ombrantic|")});
    const int result = runModal(
        form, [&] { QTest::mouseClick(component<QPushButton>(&form, "btnOk"), Qt::LeftButton); });
    // Despite the error, Close still accepts the dialog.
    QCOMPARE(result, int(QDialog::Accepted));
}

void TestDialogsAbout::versionsHelp()
{
    TMoreForm form;
    form.show();
    QTest::mouseClick(component<QPushButton>(&form, "btnHelp"), Qt::LeftButton);
    // The version window's help must open the topic of context 27 without staying on top.
    verifyHelpTopic(27, false);
}

void TestDialogsAbout::legalShowsAgreement()
{
    MessageBoxRecorder boxes;
    TEULAForm form;
    auto *RichEdit1 = component<QTextEdit>(&form, "RichEdit1");
    auto *PrintDlg1 = component<QAction>(&form, "PrintDlg1");
    // A successful load leaves LoadFailed false and shows no message box.
    QVERIFY(!form.LoadFailed);
    QCOMPARE(boxes.count(), 0);
    QCOMPARE(form.windowTitle(), EulaTitle);
    QCOMPARE(form.size(), QSize(760, 342));
    QVERIFY(RichEdit1->isReadOnly());
    QCOMPARE(RichEdit1->palette().color(QPalette::Base), QColor(0xBC, 0xDB, 0xFF));
    QCOMPARE(component<QPushButton>(&form, "btnPrint")->text(), QStringLiteral("Print..."));
    QCOMPARE(PrintDlg1->text(), QStringLiteral("&Print..."));
    QCOMPARE(PrintDlg1->shortcut(), QKeySequence(QStringLiteral("Ctrl+P")));
    // The print action's parent is the action list, not the form itself.
    QCOMPARE(PrintDlg1->parent(), component<QObject>(&form, "EulaActionList1"));

    // The agreement shipped beside the program, read as rich text: its heading is bold.
    const QTextDocument *text = RichEdit1->document();
    // The first block of the loaded document is the heading; its first fragment must be bold,
    // which shows the file was read as rich text and not as plain text.
    const QTextBlock heading = text->firstBlock();
    QCOMPARE(heading.text(), QStringLiteral("Vastel Lab Network - End User License Agreement"));
    QCOMPARE(heading.begin().fragment().charFormat().fontWeight(), int(QFont::Bold));
    QVERIFY(text->toPlainText().contains(QStringLiteral("No warranty")));
    QVERIFY(text->toPlainText().contains(QStringLiteral("Copyright \u00a9 Vastel Lab")));
    QVERIFY(!text->toPlainText().contains(u'\\'));

    // Typing changes nothing; Esc closes.
    form.show();
    // Typed keys reach the read-only edit but must leave the document's text unchanged.
    QTest::keyClicks(RichEdit1, QStringLiteral("typed"));
    QVERIFY(!text->toPlainText().contains(QStringLiteral("typed")));
    const int result = runModal(form, [&] { QTest::keyClick(&form, Qt::Key_Escape); });
    QVERIFY(result != NotClosed);
}

void TestDialogsAbout::legalLoadFailures_data()
{
    // Each kind leaves EULA.DOC missing, filled with bytes that do not load as an agreement, or
    // present as a folder.
    QTest::addColumn<int>("kind"); // 0 missing, 1 not rich text, 2 a folder
    QTest::addColumn<QString>("message");
    QTest::addColumn<unsigned>("flags");
    // Only a missing file gets its own message and flags 0x30; the two other kinds share the
    // generic message with flags 0.
    QTest::newRow("missing") << 0
                             << QStringLiteral("Can't find EULA.DOC End User License Agreement "
                                               "Document!  Please contact your vendor!")
                             << 0x30u;
    QTest::newRow("not rich text") << 1 << QStringLiteral("Error during loading...") << 0u;
    QTest::newRow("a folder") << 2 << QStringLiteral("Error during loading...") << 0u;
}

void TestDialogsAbout::legalLoadFailures()
{
    QFETCH(int, kind);
    QFETCH(QString, message);
    QFETCH(unsigned, flags);
    QTemporaryDir dir;
    const QString folder = dir.path() + u'/';
    if (kind == 1)
        writeFile(folder + QStringLiteral("EULA.DOC"), "PK\x03\x04 a zipped document");
    if (kind == 2)
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("EULA.DOC")));
    MessageBoxRecorder boxes;
    // Made on the heap and watched by a QPointer because ExecIfLoaded deletes the window; a stack
    // object would then be deleted a second time.
    QPointer<TEULAForm> form = new TEULAForm(nullptr, folder);
    QVERIFY(form->LoadFailed);
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().text, message);
    QCOMPARE(boxes.last().title, QStringLiteral("Error"));
    QCOMPARE(boxes.last().flags, flags);
    // The opener deletes it without showing it.
    QCOMPARE(ExecIfLoaded(form.data()), -1);
    // The null QPointer proves the window was deleted, not just left hidden.
    QVERIFY(form.isNull());
}

void TestDialogsAbout::legalPrints()
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("eula.pdf"));
    // Counts how often the print dialog would have come up; accept is the answer it gives.
    int asked = 0;
    bool accept = false;
    // The hook receives the form's printer, sends its output to a PDF file in the temporary
    // folder, and returns accept as the dialog's result.
    setPrintDialogHook([&](QPrinter &printer) {
        ++asked;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return accept;
    });
    TEULAForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    // Cancelled, the dialog prints nothing.
    QTest::mouseClick(component<QPushButton>(&form, "btnPrint"), Qt::LeftButton);
    // One click asks exactly once; with accept false no PDF may appear.
    QCOMPARE(asked, 1);
    QVERIFY(!QFile::exists(pdf));

    // Accepted (here from Ctrl+P), it prints the agreement under the window's caption.
    accept = true;
    // Ctrl+P reaches the same print path through the PrintDlg1 action.
    QTest::keyClick(&form, Qt::Key_P, Qt::ControlModifier);
    QCOMPARE(asked, 2);
    QVERIFY(readAll(pdf).startsWith("%PDF-"));
    QCOMPARE(pdfInfo(pdf, QStringLiteral("Title")), EulaTitle);
    // simplified() turns the extracted text's line breaks and runs of spaces into single spaces,
    // so a phrase split across lines still matches.
    const QString printed = pdfText(pdf).simplified();
    // On failure the first 300 characters of the printed text are shown.
    QVERIFY2(printed.contains(QStringLiteral("Vastel Lab Network - End User License Agreement")),
             qPrintable(printed.left(300)));
    QVERIFY(printed.contains(QStringLiteral("6. Termination")));
    QVERIFY(printed.contains(QStringLiteral("Copyright \u00a9 Vastel Lab")));
}

void TestDialogsAbout::legalPrintDialog()
{
    // Without a hook the real print dialog comes up; cancelled, nothing is printed.
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("never.pdf"));
    TEULAForm form;
    // The form's printer is aimed at a PDF file, so an accepted dialog would leave that file
    // behind.
    form.printer()->setOutputFormat(QPrinter::PdfFormat);
    form.printer()->setOutputFileName(pdf);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    bool sawDialog = false;
    DialogScript dialogs3;
    // The callback records whether the window that came up is a QPrintDialog, then rejects it.
    dialogs3.expectAny([&](QWidget *w) {
        sawDialog = qobject_cast<QPrintDialog *>(w) != nullptr;
        static_cast<QDialog *>(w)->reject();
    });
    QTest::keyClick(&form, Qt::Key_P, Qt::ControlModifier);
    QVERIFY(sawDialog);
    // A rejected dialog must leave no file.
    QVERIFY(!QFile::exists(pdf));
}

QTEST_MAIN(TestDialogsAbout)
#include "tst_dialogs_about.moc"
