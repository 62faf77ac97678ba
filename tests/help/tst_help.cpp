/*
 * Tests the help system from end to end: the context numbers and their topic pages, the keyword
 * index and contents inside the help file, and the single HelpWindow that Help::showContext,
 * showIndex, showContents and closeAll drive. Checks that read the file register it in a throwaway
 * QHelpEngineCore collection inside a temporary directory, so nothing outside the test is written.
 * The window tests find the help window among the top-level widgets instead of keeping a pointer
 * to it. cleanup closes the window and flushes deferred deletes, so each test starts with no help
 * window. One test drives the window while a modal dialog's event loop is running.
 */
#include "platform/help/Help.h"
#include "platform/help/HelpWindow.h"

#include <QApplication>
#include <QDialog>
#include <QFileInfo>
#include <QHelpContentWidget>
#include <QHelpEngineCore>
#include <QHelpIndexWidget>
#include <QHelpLink>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

namespace {

// Returns the first top-level widget that is a HelpWindow, or null when none exists; the tests
// expect at most one, as contentsAndIndexPanes checks.
HelpWindow *findHelpWindow()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *help = qobject_cast<HelpWindow *>(w))
            return help;
    }
    return nullptr;
}

QString titleOf(const QByteArray &html)
{
    // Captures the text between the first <title> and </title>; a page with no title tag, or an
    // empty one, gives an empty string, which the caller treats as a failure.
    const QRegularExpression title(QStringLiteral("<title>([^<]*)</title>"));
    return title.match(QString::fromUtf8(html)).captured(1).trimmed();
}

} // namespace

class TestHelp : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void everyContextHasATopic();
    void indexAndContentsAreInTheFile();
    void showContextOpensItsPage_data();
    void showContextOpensItsPage();
    void contentsAndIndexPanes();
    void linksAndIndexLeadToPages();
    void helpWindowWorksWhileADialogIsModal();
    void closeAllClosesTheWindow();
    void missingHelpFileIsSaidInTheWindow();
};

void TestHelp::init()
{
    // Every test needs the installed help file; the failure message names the path that was looked
    // for.
    QVERIFY2(QFileInfo::exists(Help::helpFilePath()), qPrintable(Help::helpFilePath()));
}

void TestHelp::cleanup()
{
    Help::closeAll();
    // closeAll hides the window and schedules its deletion; sending the posted DeferredDelete
    // events now destroys it, so the next test's findHelpWindow cannot pick up a leftover window.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestHelp::everyContextHasATopic()
{
    // The full, ordered list of context numbers; the comparison fails if Help gains, loses or
    // reorders any of them.
    const QList<int> windows{2, 3, 5, 10, 11, 12, 24, 27, 47, 48, 49, 50, 51, 52, 53, 54};
    QCOMPARE(Help::contextNumbers(), windows);
    QVERIFY(Help::helpFilePath().endsWith(QStringLiteral("/Vastel_Lab_Network.qch")));

    QTemporaryDir dir;
    QHelpEngineCore engine(dir.filePath(QStringLiteral("check.qhc")));
    // The collection file must be writable so that setupData can create it and the help file can
    // be registered in it.
    engine.setReadOnly(false);
    QVERIFY(engine.setupData());
    QVERIFY(engine.registerDocumentation(Help::helpFilePath()));
    const QString ns = QHelpEngineCore::namespaceName(Help::helpFilePath());
    QSet<QString> pages;
    for (int context : windows) {
        const QString page = Help::topicForContext(context);
        QVERIFY2(!page.isEmpty(), qPrintable(QString::number(context)));
        pages.insert(page);
        const QByteArray html =
            engine.fileData(QUrl(QStringLiteral("qthelp://%1/help/%2").arg(ns, page)));
        QVERIFY2(!html.isEmpty(), qPrintable(page));
        // Each page must be a real document: it has content, a title and a top-level heading.
        QVERIFY2(!titleOf(html).isEmpty(), qPrintable(page));
        QVERIFY2(html.contains("<h1>"), qPrintable(page));
    }
    QCOMPARE(pages.size(), windows.size()); // every window has a topic of its own
    // Numbers just below the first entry and just above the last entry map to no topic.
    QVERIFY(Help::topicForContext(1).isEmpty());
    QVERIFY(Help::topicForContext(55).isEmpty());
}

void TestHelp::indexAndContentsAreInTheFile()
{
    QTemporaryDir dir;
    QHelpEngineCore engine(dir.filePath(QStringLiteral("check.qhc")));
    engine.setReadOnly(false);
    QVERIFY(engine.setupData());
    QVERIFY(engine.registerDocumentation(Help::helpFilePath()));
    const QList<QHelpLink> passPhrase = engine.documentsForKeyword(QStringLiteral("pass phrase"));
    // The keyword must resolve to exactly one page, so a duplicated index entry also fails here.
    QCOMPARE(passPhrase.size(), 1);
    QVERIFY(passPhrase.first().url.path().endsWith(QStringLiteral("topics/passphrase.html")));
    QVERIFY(!engine.documentsForKeyword(QStringLiteral("workshop")).isEmpty());
    const QString ns = QHelpEngineCore::namespaceName(Help::helpFilePath());
    // The main page and the stylesheet are packed into the file as well; unknown contexts and the
    // contents tree lead to the main page.
    QVERIFY(!engine.fileData(QUrl(QStringLiteral("qthelp://%1/help/topics/index.html").arg(ns)))
                 .isEmpty());
    QVERIFY(!engine.fileData(QUrl(QStringLiteral("qthelp://%1/help/topics/style.css").arg(ns)))
                 .isEmpty());
}

void TestHelp::showContextOpensItsPage_data()
{
    // Each row pairs a context number with the top-most flag passed to showContext and the page
    // the browser must end on; 99 has no topic and falls back to the main page.
    QTest::addColumn<int>("context");
    QTest::addColumn<bool>("topMost");
    QTest::addColumn<QString>("page");
    QTest::newRow("pass phrase, top-most") << 2 << true << "topics/passphrase.html";
    QTest::newRow("connect") << 3 << false << "topics/connect.html";
    QTest::newRow("device selection, top-most") << 47 << true << "topics/devices.html";
    QTest::newRow("measurement table") << 49 << false << "topics/results.html";
    QTest::newRow("summary") << 54 << false << "topics/summary.html";
    QTest::newRow("unknown number shows the main page") << 99 << false << "topics/index.html";
}

void TestHelp::showContextOpensItsPage()
{
    QFETCH(int, context);
    QFETCH(bool, topMost);
    QFETCH(QString, page);
    Help::showContext(context, topMost);
    HelpWindow *window = findHelpWindow();
    QVERIFY(window);
    QVERIFY(window->isVisible());
    QVERIFY(window->hasHelpFile());
    // On failure the message prints the whole source URL, so the wrong page can be seen.
    QVERIFY2(window->browser()->source().path().endsWith(page),
             qPrintable(window->browser()->source().toString()));
    QVERIFY(!window->browser()->documentTitle().isEmpty());
    // More than 200 characters of plain text rules out an error notice or an empty page in place
    // of the topic.
    QVERIFY(window->browser()->toPlainText().size() > 200);
    // Each row starts without a window after cleanup, so the stays-on-top hint follows this row's
    // topMost argument.
    QCOMPARE(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint), topMost);
}

void TestHelp::contentsAndIndexPanes()
{
    Help::showContext(48, true);
    HelpWindow *window = findHelpWindow();
    QVERIFY(window);
    auto *panes = window->findChild<QTabWidget *>(QStringLiteral("helpPanes"));
    QVERIFY(panes);
    // The same window serves every call, and a later call for a top-most context keeps it so.
    Help::showIndex();
    QCOMPARE(findHelpWindow(), window);
    // Tab 1 is the index pane and tab 0 is the contents pane, as the showIndex and showContents
    // calls around these checks show.
    QCOMPARE(panes->currentIndex(), 1);
    QVERIFY(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    Help::showContents();
    QCOMPARE(panes->currentIndex(), 0);
    QVERIFY(window->isVisible());

    auto *contents = window->findChild<QHelpContentWidget *>(QStringLiteral("helpContents"));
    QVERIFY(contents);
    // QTRY_ waits because the contents model fills in after the window appears.
    QTRY_VERIFY(contents->model()->rowCount() > 0);
    const QModelIndex top = contents->model()->index(0, 0);
    QCOMPARE(top.data().toString(), QStringLiteral("Vastel Lab Network Help"));
    // The root entry has five chapters under it.
    QCOMPARE(contents->model()->rowCount(top), 5);
    // The tree marks the page on show, and follows when another context opens.
    QTRY_COMPARE(contents->currentIndex().data().toString(), QStringLiteral("Device control"));
    // Opening context 12 in the existing window moves the current item at once, with no waiting.
    Help::showContext(12, true);
    QCOMPARE(contents->currentIndex().data().toString(),
             QStringLiteral("Convert: the unit converter"));
}

void TestHelp::linksAndIndexLeadToPages()
{
    Help::showContents();
    HelpWindow *window = findHelpWindow();
    QVERIFY(window);
    QVERIFY(window->browser()->source().path().endsWith(QStringLiteral("topics/index.html")));
    // A relative link of the main page resolves inside the help file.
    window->browser()->setSource(
        window->browser()->source().resolved(QUrl(QStringLiteral("graphs.html"))));
    QCOMPARE(window->browser()->documentTitle(), QStringLiteral("Real-time graphs"));

    Help::showIndex();
    auto *index = window->findChild<QHelpIndexWidget *>(QStringLiteral("helpIndex"));
    auto *filter = window->findChild<QLineEdit *>(QStringLiteral("helpIndexFilter"));
    QVERIFY(index && filter);
    QTRY_VERIFY(index->model()->rowCount() > 10);
    // Typing narrows the index to the matching keyword; Return in the filter then opens the page
    // of the current index entry.
    QTest::keyClicks(filter, QStringLiteral("MaxiCode"));
    QTRY_COMPARE(index->model()->rowCount(), 1);
    index->setCurrentIndex(index->model()->index(0, 0));
    QTest::keyClick(filter, Qt::Key_Return);
    QTRY_COMPARE(window->browser()->documentTitle(), QStringLiteral("Bar Codes"));
}

void TestHelp::helpWindowWorksWhileADialogIsModal()
{
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Security"));
    bool switched = false;
    bool helpShown = false;
    // The zero timer fires only once dialog.exec() runs its own event loop, so everything in the
    // lambda happens while the dialog is modal; accept() then ends exec().
    QTimer::singleShot(0, &dialog, [&] {
        Help::showContext(2, true);
        HelpWindow *window = findHelpWindow();
        helpShown = window && window->isVisible();
        if (window) {
            auto *panes = window->findChild<QTabWidget *>(QStringLiteral("helpPanes"));
            QTabBar *tabs = panes->tabBar();
            // A click as the user makes it, through the window system's input path.
            const QPoint at = tabs->mapTo(window, tabs->tabRect(1).center());
            // The click is sent to the QWindow instead of the tab bar widget, so modal blocking
            // applies; a blocked help window would leave the pane unchanged and switched false.
            QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, at);
            switched = panes->currentIndex() == 1;
        }
        dialog.accept();
    });
    dialog.exec();
    QVERIFY(helpShown);
    QVERIFY2(switched, "the modal dialog blocked the help window");
}

void TestHelp::closeAllClosesTheWindow()
{
    Help::showContext(50, true);
    // A QPointer turns null when the window is destroyed, and the check after the deferred deletes
    // relies on that.
    QPointer<HelpWindow> window = findHelpWindow();
    QVERIFY(window && window->isVisible());
    Help::closeAll();
    // closeAll hides the window at once but deletes it only once the posted events are processed.
    QVERIFY(!window->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(window.isNull());
    // Help opens again afterwards, in a new window that is not top-most.
    Help::showContext(51, false);
    QVERIFY(findHelpWindow());
    QVERIFY(!findHelpWindow()->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    Help::closeAll();
    Help::closeAll(); // closing twice is harmless
}

void TestHelp::missingHelpFileIsSaidInTheWindow()
{
    // The window is built directly with a path that does not exist, bypassing Help, to see the
    // notice it shows instead of a page.
    HelpWindow window(QStringLiteral("/nonexistent/Vastel_Lab_Network.qch"));
    QVERIFY(!window.hasHelpFile());
    QVERIFY(window.browser()->toPlainText().contains(QStringLiteral("could not be opened")));
    // showPage on a window with no help file must return quietly; the test passes if nothing
    // crashes or throws.
    window.showPage(QStringLiteral("topics/connect.html")); // nothing to show, nothing breaks
}

QTEST_MAIN(TestHelp)
#include "tst_help.moc"
