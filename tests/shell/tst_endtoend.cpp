/*
 * Runs the main form against a server process that is started once for the whole class, and checks
 * logging in, pass-phrase checks and the observer window's lifetime. initTestCase starts the
 * process and records its port. Each test gets a fresh TZelForm from init and loses it in cleanup.
 * logOn answers a single login dialog through a LoginScript so the rest of a test runs on a live
 * connection. Tests that need a connection call logOn first; wrongPasswordThenRight drives the
 * login itself because it needs two dialogs.
 */
#include "app/zel.h"
#include "net/securebf.h"
#include "platform/connection/TcpClient.h"
#include "observer/statusconsole.h"
#include "tests/support/Drive.h"
#include "tests/shell/LoginScript.h"
#include "tests/shell/ShellTestMain.h"
#include "tests/support/Component.h"
#include "tests/support/MessageBoxRecorder.h"
#include "tests/support/NetserverProcess.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QPointer>
#include <QSettings>
#include <QTest>
#include <QTimer>

namespace {

// Taken from the server process, so the client types exactly what the started server expects.
const QString ServerPassword = QString::fromLatin1(NetserverProcess::password());
const QString DemoPassPhrase = QString::fromLatin1(NetserverProcess::passPhrase());
// The experiment every pass-phrase check in passPhraseCheck asks about.
const QString SecureExperiment = QStringLiteral("VX-2026-0142");

} // namespace

// The client against the stand-in server, started as its own process in demo mode on a
// temporary database.
class TestEndToEnd : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init() { m_form = new TZelForm; }
    void cleanup() { delete m_form; }

    void wrongPasswordThenRight();
    void passPhraseCheck();
    void viewOpensOneDeviceSelection();

private:
    void logOn();

    NetserverProcess m_server;
    quint16 m_port = 0;
    TZelForm *m_form = nullptr;
};

void TestEndToEnd::initTestCase()
{
    // On a failed start the process's error output becomes the failure text, and QtTest then runs
    // none of the tests.
    QVERIFY2(m_server.start(), m_server.errorOutput().constData());
    m_port = m_server.port();
}

void TestEndToEnd::cleanupTestCase()
{
    m_server.stop();
}

void TestEndToEnd::logOn()
{
    // One scripted answer: the first login dialog gets the local host, the server's port and the
    // right password.
    LoginScript script({typeAndConnect(QStringLiteral("127.0.0.1"), m_port, ServerPassword)});
    component<QAction>(m_form, "ConnecttoVessalyteCNetworkServer1")->trigger();
    QVERIFY(m_form->connection().connected());
    VERIFY_DIALOGS(script);
}

void TestEndToEnd::wrongPasswordThenRight()
{
    // Deleting the settings file named by VASTEL_WININI gives the first dialog no stored host,
    // which the empty secondHost check below relies on.
    QFile::remove(qEnvironmentVariable("VASTEL_WININI"));
    MessageBoxRecorder boxes;
    QString secondHost;
    // Two answers in order: a wrong password first, then the second dialog's host field is read
    // before the right password is typed.
    LoginScript script(
        {typeAndConnect(QStringLiteral("127.0.0.1"), m_port, QStringLiteral("not-the-password")),
         [&](TLoginForm *d) {
             secondHost = component<QLineEdit>(d, "HostEdit1")->text();
             typeAndConnect(QStringLiteral("127.0.0.1"), m_port, ServerPassword)(d);
         }});
    component<QAction>(m_form, "ConnecttoVessalyteCNetworkServer1")->trigger();
    // A wrong password must cost one message box and a second dialog, not end the login.
    QCOMPARE(script.shown(), 2);
    QCOMPARE(secondHost, QString()); // nothing stored yet, nothing carried over
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().text, QStringLiteral("Server error invalid password"));
    QVERIFY(m_form->connection().connected());
    // Only the successful attempt is expected to have written host and port to the same file.
    QSettings ini(qEnvironmentVariable("VASTEL_WININI"), QSettings::IniFormat);
    QCOMPARE(ini.value(QStringLiteral("VastelDoviru/Host")).toString(),
             QStringLiteral("127.0.0.1"));
    QCOMPARE(ini.value(QStringLiteral("VastelDoviru/Port")).toInt(), int(m_port));
    VERIFY_DIALOGS(script);
}

void TestEndToEnd::passPhraseCheck()
{
    logOn();
    MessageBoxRecorder boxes;
    // The wrong phrase must give false without a box; the box count after the right phrase covers
    // both calls.
    QVERIFY(!m_form->CheckExperimentPassPhrase(
        SecureExperiment, QStringLiteral("a wrong pass phrase of 32 chars!!")));
    QVERIFY(m_form->CheckExperimentPassPhrase(SecureExperiment, DemoPassPhrase));
    QCOMPARE(boxes.count(), 0);
    // The connection is still in step for the next request.
    QVERIFY(m_form->CheckExperimentPassPhrase(SecureExperiment, DemoPassPhrase));
}

void TestEndToEnd::viewOpensOneDeviceSelection()
{
    logOn();
    component<QAction>(m_form, "ViewExperiment1")->trigger();
    QVERIFY(ObserverWindow);
    QVERIFY(ObserverWindow->isVisible());
    // QPointer turns null when the widget is destroyed, so it shows later whether this first
    // window was really freed.
    QPointer<TObserverForm> first(ObserverWindow);

    // Closed and asked for again before the idle pass: the same window comes back.
    ObserverWindow->hide();
    // The pause command, like view, must show the observer window, here reusing the hidden one.
    component<QAction>(m_form, "PauseExp")->trigger();
    QCOMPARE(ObserverWindow, first.data());
    QVERIFY(ObserverWindow->isVisible());

    // Hidden at the idle pass: freed, and the next command builds a new one.
    ObserverWindow->hide();
    // AppIdle is called directly as the idle pass; it must clear the global at once, while the
    // window itself may go later, hence QTRY_VERIFY on the QPointer.
    m_form->AppIdle();
    QCOMPARE(ObserverWindow, nullptr);
    QTRY_VERIFY(first.isNull());
    component<QAction>(m_form, "StopExp")->trigger();
    QVERIFY(ObserverWindow && ObserverWindow->isVisible());
    // The test frees the last window itself and clears the global, so the next test starts without
    // one.
    delete ObserverWindow;
    ObserverWindow = nullptr;
}

SHELL_TEST_MAIN(TestEndToEnd)
#include "tst_endtoend.moc"
