/*
 * Checks the main form's fixed layout (title, menus, top-bar buttons, status label) and how its
 * commands act with and without a connection. It also covers the single-window helpers, desktop
 * alerts, the clock and the splash form. Each test gets a new TZelForm from init. Tests that need
 * a link call connectForm, which keeps a ScriptedServer in m_server and connects the form's client
 * to it; cleanup deletes the form before dropping the server. Message boxes are checked and
 * answered through MessageBoxRecorder. Work that finishes in the event loop is awaited with QTRY_
 * macros or by flushing deferred deletes.
 */
#include "windowkit/singlewindow.h"
#include "app/splash.h"
#include "app/zel.h"
#include "platform/DesktopAlert.h"
#include "platform/Errors.h"
#include "platform/help/Help.h"
#include "platform/help/HelpWindow.h"
#include "platform/connection/TcpClient.h"
#include "platform/widgets/NavPanelButton.h"
#include "platform/widgets/NavPanelHeader.h"
#include "tests/support/Drive.h"
#include "tests/shell/ShellTestMain.h"
#include "tests/support/Component.h"
#include "tests/support/MessageBoxRecorder.h"
#include "tests/support/ScriptedServer.h"

#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTest>
#include <QTimer>

namespace {

// The items of a menu as "caption|shortcut", separators as "-".
QStringList menuItems(TZelForm *form, const char *menuName)
{
    QStringList items;
    const auto menu = form->findChild<QMenu *>(QString::fromLatin1(menuName));
    // Object name comes first, then text and shortcut; the Exit action gives "Exit1|Exit|Alt+F4",
    // and an action without a shortcut ends in a bare "|".
    for (QAction *a : menu->actions())
        items << (a->isSeparator() ? QStringLiteral("-")
                                   : a->objectName() + QLatin1Char('|') + a->text() +
                                         QLatin1Char('|') + a->shortcut().toString());
    return items;
}

// A window of a single instance whose load can fail.
class LoadingWindow : public QWidget
{
public:
    explicit LoadingWindow(bool fail)
        : LoadFailed(fail)
    {}
    // With true, showSingleWindow is expected to leave the caller's pointer null and never show
    // the window, as the last case of singleInstanceWindows checks.
    bool LoadFailed = false;
};

} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { m_form = new TZelForm; }
    void cleanup()
    {
        delete m_form;
        // m_server is null in tests that never connected; reset on an empty unique_ptr does
        // nothing.
        m_server.reset();
    }

    void frame();
    void menus_data();
    void menus();
    void topBar();
    void dropDownsFollowTheConnection();
    void notConnectedBoxes_data();
    void notConnectedBoxes();
    void commandsWaitForTheReplyBeingRead();
    void singleInstanceWindows();
    void desktopAlert();
    void clockText();
    void clockRunsWhileAReplyIsRead();
    void exitAnsweredNo();
    void exitAnsweredYes();
    void splash();

private:
    void connectForm();

    TZelForm *m_form = nullptr;
    std::unique_ptr<ScriptedServer> m_server;
};

void TestMainWindow::connectForm()
{
    // Each call makes a new server, dropping any earlier one.
    m_server = std::make_unique<ScriptedServer>();
    m_server->stall(3000);
    m_server->startAndConnect(m_form->connection());
    QVERIFY(m_form->connection().connected());
}

void TestMainWindow::frame()
{
    // The global ZelForm must refer to the form made in init.
    QCOMPARE(ZelForm, m_form);
    QCOMPARE(m_form->windowTitle(), QStringLiteral("Vastel Lab Network  -  Vessalyte C Edition"));
    QCOMPARE(m_form->minimumWidth(), 718);
    QVERIFY(m_form->windowState() & Qt::WindowMaximized);
    QCOMPARE(m_form->connection().objectName(), QStringLiteral("tcpClient"));
    QCOMPARE(m_form->findChild<QLabel *>(QStringLiteral("StatusLabel1"))->text(),
             QStringLiteral("Press F1 for Help"));
    // isVisibleTo judges visibility against the form rather than the screen, so the check holds
    // whether or not the form itself is shown.
    QVERIFY(!m_form->findChild<QLabel *>(QStringLiteral("MessageImage1"))->isVisibleTo(m_form));
    QVERIFY(m_form->findChild<NavPanelHeader *>(QStringLiteral("ZelBar1")));
    QVERIFY(m_form->findChild<QMenuBar *>(QStringLiteral("LabMainMenu")));
}

void TestMainWindow::menus_data()
{
    // Each row holds the menu's object name, its title with '&' before the mnemonic letter, and
    // its items in menuItems form.
    QTest::addColumn<QByteArray>("menu");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("items");
    QTest::newRow("File")
        << QByteArray("File1") << "&File"
        << QStringList{QStringLiteral(
                           "ConnecttoVessalyteCNetworkServer1|Connect to Vessalyte C Network...|"),
                       QStringLiteral("DisconnectfromVessalyteCNetworkServer1|Disconnect from "
                                      "Vessalyte C Network...|"),
                       QStringLiteral("-"), QStringLiteral("Exit1|Exit|Alt+F4")};
    // "&&" is Qt's escape for a literal ampersand in action text.
    QTest::newRow("Workshop") << QByteArray("Workshop1") << "&Workshop"
                              << QStringList{
                                     QStringLiteral("GraphsChartsWorkshop1|Graphs && Data...|")};
    QTest::newRow("Observer") << QByteArray("Run1") << "&Observer"
                              << QStringList{
                                     QStringLiteral("ViewExperiment1|View Experiment...|F8"),
                                     QStringLiteral("-"),
                                     QStringLiteral("PauseExp|Pause Experiment...|Ctrl+P"),
                                     QStringLiteral("StopExp|Stop Experiment...|Ctrl+S")};
    QTest::newRow("Tools") << QByteArray("Tools1") << "&Tools"
                           << QStringList{QStringLiteral("FindFiles1|Find Files...|"),
                                          QStringLiteral("-"),
                                          QStringLiteral("BarCodes1|Bar Code Designer...|"),
                                          QStringLiteral("-"),
                                          QStringLiteral("CharacterMap1|Character Map...|"),
                                          QStringLiteral("Calculator1|Calculator...|"),
                                          QStringLiteral("Convert1|Convert...|")};
    QTest::newRow("Configuration") << QByteArray("Options1") << QStringLiteral("&Configuration")
                                   << QStringList{QStringLiteral("Preferences1|Settings...|")};
    QTest::newRow("Help") << QByteArray("Help1") << "&Help"
                          << QStringList{QStringLiteral("Contents1|Contents|F1"),
                                         QStringLiteral("Index1|Index|"),
                                         QStringLiteral("-"),
                                         QStringLiteral("UpdateSoftware1|Software Updates...|"),
                                         QStringLiteral("-"),
                                         QStringLiteral("About1|About...|")};
}

void TestMainWindow::menus()
{
    QFETCH(QByteArray, menu);
    QFETCH(QString, title);
    QFETCH(QStringList, items);
    QCOMPARE(m_form->findChild<QMenu *>(QString::fromLatin1(menu))->title(), title);
    QCOMPARE(menuItems(m_form, menu.constData()), items);
    // The tips are checked only in the File and Help rows.
    if (menu == "File1") {
        const auto exit = m_form->findChild<QAction *>(QStringLiteral("Exit1"));
        QCOMPARE(exit->toolTip(), QStringLiteral("Exit"));
        QCOMPARE(exit->statusTip(), QStringLiteral("Quits the application"));
    }
    if (menu == "Help1")
        QCOMPARE(m_form->findChild<QAction *>(QStringLiteral("Contents1"))->toolTip(),
                 QStringLiteral("Help Contents"));
    // The menus in the order of the bar.
    QStringList bar;
    // This check does not depend on the row and repeats for each one; it expects every bar action
    // to carry a menu.
    for (QAction *a : m_form->menuBar()->actions())
        bar << a->menu()->objectName();
    QCOMPARE(bar, (QStringList{QStringLiteral("File1"), QStringLiteral("Workshop1"),
                               QStringLiteral("Run1"), QStringLiteral("Tools1"),
                               QStringLiteral("Options1"), QStringLiteral("Help1")}));
}

void TestMainWindow::topBar()
{
    QStringList buttons;
    // The comparison is order-sensitive, so it also fixes the order in which findChildren reports
    // the buttons.
    for (auto b : m_form->findChild<NavPanelHeader *>(QStringLiteral("JvNavPanelHeader1"))
                      ->findChildren<NavPanelButton *>())
        buttons << b->objectName() + QLatin1Char('|') + b->text() + QLatin1Char('|') + b->toolTip();
    QCOMPARE(
        buttons,
        (QStringList{
            QStringLiteral("ExitPanelButton1|Exit|Exit Vastel Lab Professional"),
            QStringLiteral("PausePanelButton1|Pause|Pause Experiment"),
            QStringLiteral("StopPanelButton1|Stop|Stop Experiment"),
            QStringLiteral("JvNavPanelButton1|View|View status of Experiment"),
            QStringLiteral(
                "WorkshopPanelButton1|Workshop|Select Experiment and create Graphs and Charts")}));
}

void TestMainWindow::dropDownsFollowTheConnection()
{
    auto enabled = [this](const char *name) {
        return m_form->findChild<QAction *>(QString::fromLatin1(name))->isEnabled();
    };
    // The states are read after the three menus are dropped down, both before and after
    // connecting, as a user opening them would see them.
    auto dropDownAll = [this] {
        dropDown(component<QMenu>(m_form, "File1"));
        dropDown(component<QMenu>(m_form, "Workshop1"));
        dropDown(component<QMenu>(m_form, "Run1"));
    };
    dropDownAll();
    QVERIFY(enabled("ConnecttoVessalyteCNetworkServer1"));
    QVERIFY(!enabled("DisconnectfromVessalyteCNetworkServer1"));
    // The action name is the failure message, so a failure says which action was wrong.
    for (const char *name : {"GraphsChartsWorkshop1", "ViewExperiment1", "PauseExp", "StopExp"})
        QVERIFY2(!enabled(name), name);

    connectForm();
    dropDownAll();
    QVERIFY(!enabled("ConnecttoVessalyteCNetworkServer1"));
    QVERIFY(enabled("DisconnectfromVessalyteCNetworkServer1"));
    for (const char *name : {"GraphsChartsWorkshop1", "ViewExperiment1", "PauseExp", "StopExp"})
        QVERIFY2(enabled(name), name);
    // The top-bar buttons are never disabled.
    for (auto b : m_form->findChildren<NavPanelButton *>())
        QVERIFY(b->isEnabled());
}

void TestMainWindow::notConnectedBoxes_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<unsigned>("flags");
    // Pause is the only row that expects different box flags from the other buttons.
    QTest::newRow("View") << "JvNavPanelButton1" << 0x40u;
    QTest::newRow("Pause") << "PausePanelButton1" << 0x30u;
    QTest::newRow("Stop") << "StopPanelButton1" << 0x40u;
    QTest::newRow("Workshop") << "WorkshopPanelButton1" << 0x40u;
}

void TestMainWindow::notConnectedBoxes()
{
    QFETCH(QString, button);
    QFETCH(unsigned, flags);
    MessageBoxRecorder boxes;
    // A snapshot of top-level windows, so the size check below shows that the click created no
    // window.
    const QWidgetList before = QApplication::topLevelWidgets();
    m_form->findChild<NavPanelButton *>(button)->click();
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().text, QStringLiteral("Not connected to Vessalyte C Network!"));
    QCOMPARE(boxes.last().title, QStringLiteral("Alert"));
    QCOMPARE(boxes.last().flags, flags);
    QCOMPARE(ObserverWindow, nullptr);
    QCOMPARE(QApplication::topLevelWidgets().size(), before.size());
}

void TestMainWindow::commandsWaitForTheReplyBeingRead()
{
    // Pressed while a window's request is reading its reply, a command that loads from the
    // server runs once the reply is in, and finds the connection as it is then.
    connectForm();
    MessageBoxRecorder boxes;
    {
        // While this exchange lives, both triggers must wait: no box appears and no observer
        // window is made. Closing the connection inside the scope means the waiting commands find
        // it closed.
        TcpExchange reading(m_form->connection());
        m_form->findChild<QAction *>(QStringLiteral("ViewExperiment1"))->trigger();
        m_form->findChild<QAction *>(QStringLiteral("GraphsChartsWorkshop1"))->trigger();
        QCOMPARE(boxes.count(), 0);
        QCOMPARE(ObserverWindow, nullptr);
        m_form->connection().closeConnection(); // the reply ends with the connection
    }
    // Once the exchange ends, each waiting command runs in the event loop and reports the lost
    // connection, giving one box each.
    QTRY_COMPARE(boxes.count(), 2);
    for (const MessageBoxCall &box : boxes.calls())
        QCOMPARE(box.text, QStringLiteral("Not connected to Vessalyte C Network!"));
    QCOMPARE(ObserverWindow, nullptr);
}

void TestMainWindow::singleInstanceWindows()
{
    // window is the caller's pointer that showSingleWindow fills and freeHiddenWindow clears;
    // created counts how often the factory ran.
    LoadingWindow *window = nullptr;
    int created = 0;
    auto create = [&] {
        ++created;
        return new LoadingWindow(false);
    };
    showSingleWindow(window, create);
    QVERIFY(window && window->isVisible());
    QPointer<LoadingWindow> first(window);

    // Closed, and asked for again before an idle pass: the same window comes back.
    window->close();
    // A closed but not freed window is reused, so the factory is not called again and created
    // stays 1.
    showSingleWindow(window, create);
    QCOMPARE(window, first.data());
    QVERIFY(window->isVisible());
    QCOMPARE(created, 1);

    // A visible window survives the idle pass; a hidden one is freed by it.
    freeHiddenWindow(window);
    QCOMPARE(window, first.data());
    window->hide();
    freeHiddenWindow(window);
    QCOMPARE(window, nullptr);
    // freeHiddenWindow nulls the pointer at once, but the widget goes only when deferred deletes
    // are processed, which this call forces before the QPointer check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(first.isNull());
    showSingleWindow(window, create);
    QCOMPARE(created, 2);
    QVERIFY(window->isVisible());
    // Cleared by hand here; the later direct delete checks that the pointer clears itself instead.
    delete window;
    window = nullptr;

    // A window that frees itself on close takes the pointer with it, at whatever moment it
    // is freed; the next command creates a fresh one.
    showSingleWindow(window, [&] {
        auto selfFreeing = create();
        selfFreeing->setAttribute(Qt::WA_DeleteOnClose);
        return selfFreeing;
    });
    QPointer<LoadingWindow> selfFreeing(window);
    window->close();
    // WA_DeleteOnClose turns close into a deferred delete; flushing it must null both the QPointer
    // and the caller's pointer.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(selfFreeing.isNull());
    QCOMPARE(window, nullptr);
    showSingleWindow(window, create);
    QVERIFY(window && window->isVisible());
    // A direct delete must also null the pointer, so showSingleWindow's tracking follows the
    // window's destruction and not only its close.
    delete window;
    QCOMPARE(window, nullptr);

    // A window whose load failed is never seen and leaves the pointer null.
    showSingleWindow(window, [] { return new LoadingWindow(true); });
    QCOMPARE(window, nullptr);
}

void TestMainWindow::desktopAlert()
{
    // Scaling alert timings down lets the QTRY waits finish quickly; the scale is set back to 1.0
    // at the end.
    DesktopAlert::setTimeScale(0.01);
    MessageBoxRecorder boxes;
    m_form->ShowDesktopAlert(QStringLiteral("Experiment ID: 42"), 3000);
    QCOMPARE(m_form->findChild<QLabel *>(QStringLiteral("StatusLabel1"))->text(),
             QStringLiteral("Experiment ID: 42"));
    auto alert = m_form->findChild<DesktopAlert *>();
    QVERIFY(alert);
    QVERIFY(alert->isVisible());
    QCOMPARE(alert->findChild<QLabel *>(QStringLiteral("HeaderText"))->text(),
             QStringLiteral("Vastel Lab Network"));
    QCOMPARE(alert->findChild<QLabel *>(QStringLiteral("MessageText"))->text(),
             QStringLiteral("Experiment ID: 42"));
    // It sits at the bottom right of the screen.
    const QRect area = alert->screen()->availableGeometry();
    QVERIFY(alert->geometry().right() <= area.right() &&
            alert->geometry().right() > area.right() - 40);
    QVERIFY(alert->geometry().bottom() <= area.bottom() &&
            alert->geometry().bottom() > area.bottom() - 40);

    // A second notice while the first is up goes above it, not over it.
    m_form->ShowDesktopAlert(QStringLiteral("Device 3"), 3000);
    DesktopAlert *second = nullptr;
    // Keeps any alert other than the first; with exactly two alerts present, that is the new one.
    for (auto a : m_form->findChildren<DesktopAlert *>())
        second = a != alert ? a : second;
    QVERIFY(second);
    QCOMPARE(second->x(), alert->x());
    QVERIFY(second->geometry().bottom() < alert->geometry().top());

    // Clicking the first alert's message text must bring up one box whose text is the header.
    QTest::mouseClick(alert->findChild<QLabel *>(QStringLiteral("MessageText")), Qt::LeftButton);
    QTRY_COMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().text, QStringLiteral("Vastel Lab Network"));

    QPointer<DesktopAlert> gone(alert);
    // The first alert must close and free itself on its own at the scaled time.
    QTRY_VERIFY(gone.isNull());
    // The text stays in the status bar until the next notice.
    QCOMPARE(m_form->findChild<QLabel *>(QStringLiteral("StatusLabel1"))->text(),
             QStringLiteral("Device 3"));
    DesktopAlert::setTimeScale(1.0);
}

void TestMainWindow::clockText()
{
    // A fixed moment makes the formatted text predictable: the locale's long date, four spaces,
    // then 24-hour time.
    const QDateTime evening(QDate(2026, 3, 4), QTime(19, 5, 3));
    const QString text = TZelForm::clockText(evening);
    QVERIFY(text.endsWith(QStringLiteral("    19:05:03")));
    QVERIFY(text.startsWith(QLocale::system().toString(evening.date(), QLocale::LongFormat)));
    // Firing the form's timer writes the live clock to the header, so only the four-space
    // separator can be checked.
    fireTimer(component<QTimer>(m_form, "Timer1"));
    QVERIFY(m_form->findChild<NavPanelHeader *>(QStringLiteral("ZelBar1"))
                ->caption()
                .contains(QStringLiteral("    ")));
}

void TestMainWindow::clockRunsWhileAReplyIsRead()
{
    // The server sends half of a reply's first number and stalls: the reader waits for the
    // rest while the clock in the status bar must go on.
    m_server = std::make_unique<ScriptedServer>();
    // Two zero bytes are half of the four bytes readExact asks for; the stall is far longer than
    // the 30000 ms give-up, so only closing the connection ends the read.
    m_server->send(QByteArray(2, '\0')).stall(120000);
    m_server->startAndConnect(m_form->connection());
    const auto clock = m_form->findChild<NavPanelHeader *>(QStringLiteral("ZelBar1"));
    // Gives the header a caption to compare against; the caption may change later only through the
    // form's timer.
    fireTimer(component<QTimer>(m_form, "Timer1"));
    const QString before = clock->caption();

    bool advanced = false;
    bool readWasOpen = true;
    QTimer watch;
    watch.setInterval(20);
    const QDeadlineTimer giveUp(30000);
    // The watch can fire at all only if readExact keeps the event loop running. Each tick ANDs
    // busy() into readWasOpen, and once the clock has moved or time is up, closing the connection
    // makes the read throw ConnectionClosedError.
    connect(&watch, &QTimer::timeout, this, [&] {
        readWasOpen = readWasOpen && m_form->connection().busy();
        advanced = clock->caption() != before;
        // Ending the connection ends the read.
        if (advanced || giveUp.hasExpired())
            m_form->connection().closeConnection();
    });
    watch.start();
    try {
        TcpExchange reading(m_form->connection());
        m_form->connection().readExact(4);
        QFAIL("the stalled reply was read whole");
    } catch (const ConnectionClosedError &) {
    }
    QVERIFY(readWasOpen);
    QVERIFY2(advanced, "the clock stood still while the reply was read");
}

void TestMainWindow::exitAnsweredNo()
{
    connectForm();
    MessageBoxRecorder boxes;
    // The recorder hands the answer to the next box; with no, close() must return false because
    // the form refuses the close.
    boxes.answerNext(IDNO);
    QVERIFY(!m_form->close());
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().text, QStringLiteral("Are you sure you want to Exit?"));
    QCOMPARE(boxes.last().title, QStringLiteral("Exit"));
    QCOMPARE(boxes.last().flags, 0x50124u);
    // Refusing the exit must leave the connection up.
    QVERIFY(m_form->connection().connected());
}

void TestMainWindow::exitAnsweredYes()
{
    connectForm();
    // A help window is opened first so the test can check that exiting closes it.
    Help::showContext(3, false);
    auto helpWindowShown = [] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (qobject_cast<HelpWindow *>(w) && w->isVisible())
                return true;
        }
        return false;
    };
    QVERIFY(helpWindowShown());
    MessageBoxRecorder boxes;
    boxes.answerNext(IDYES);
    // Exit through the top-bar button with a yes answer must disconnect and hide the help window.
    m_form->findChild<NavPanelButton *>(QStringLiteral("ExitPanelButton1"))->click();
    QCOMPARE(boxes.count(), 1);
    QVERIFY(!m_form->connection().connected());
    QVERIFY(!helpWindowShown());
}

void TestMainWindow::splash()
{
    // SplashForm is the global the form is expected to clear when it frees itself.
    SplashForm = new TSplashForm;
    QPointer<TSplashForm> splash(SplashForm);
    SplashForm->show();
    QStringList labels;
    // Label texts are collected in child order, so the expected list fixes that order too.
    for (auto label : SplashForm->findChildren<QLabel *>())
        labels << label->text();
    QCOMPARE(labels,
             (QStringList{QStringLiteral("Vastel Lab"), QStringLiteral("Network"),
                          QStringLiteral("Vastel Lab Professional"),
                          QStringLiteral("Vastel Lab Network"), QStringLiteral("Vastel Lab Web"),
                          QStringLiteral("Release 1.00  Build 0.05")}));
    QVERIFY(SplashForm->windowFlags() & Qt::WindowStaysOnTopHint);
    QCOMPARE(component<QTimer>(SplashForm, "Timer1")->interval(), 3000);
    QVERIFY(component<QTimer>(SplashForm, "Timer1")->isActive());
    // Its timer closes it, and it frees itself.
    SplashForm->Timer1Timer();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(splash.isNull());
    QCOMPARE(SplashForm, nullptr);
}

SHELL_TEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
