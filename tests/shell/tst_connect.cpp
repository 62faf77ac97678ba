/*
 * Tests the connect dialog and the main window's Connect and Disconnect commands, with a scripted
 * server on the loopback address. init makes each test a fresh TZelForm after removing the WIN.INI
 * that the suite's main points to, and cleanup deletes the form. Profiles are written and read
 * through that file under the VastelDoviru group. A LoginScript answers the dialogs a command
 * opens, a MessageBoxRecorder catches its boxes, and a ScriptedServer plays the server's side of
 * the logon. Each test then checks the boxes, the connection state, the stored profile and, where
 * set, the exception log together.
 */
#include "app/zel.h"
#include "net/login.h"
#include "platform/Errors.h"
#include "platform/ExceptionLog.h"
#include "platform/connection/TcpClient.h"
#include "platform/widgets/UpDown.h"
#include "tests/support/Drive.h"
#include "tests/shell/LoginScript.h"
#include "tests/shell/ShellTestMain.h"
#include "tests/support/Component.h"
#include "tests/support/MessageBoxRecorder.h"
#include "tests/support/Paints.h"
#include "tests/support/ScriptedServer.h"
#include "tests/support/Wire.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

using IniValues = QMap<QString, QString>;

// The path is read from the environment on each call, so every helper here uses the file that the
// suite's main placed in its temporary folder.
QString winIni()
{
    return qEnvironmentVariable("VASTEL_WININI");
}

void writeProfile(const IniValues &values)
{
    // The file is removed first, so keys of an earlier profile cannot mix into the new one.
    QFile::remove(winIni());
    QSettings ini(winIni(), QSettings::IniFormat);
    // Each key goes under the VastelDoviru group, where readProfile looks. The QSettings object
    // writes its values out when it is destroyed at the end of the function.
    for (auto it = values.begin(); it != values.end(); ++it)
        ini.setValue(QStringLiteral("VastelDoviru/") + it.key(), it.value());
}

// Returns only the keys directly in the VastelDoviru group, each as text. A missing file gives an
// empty map, which several tests take to mean that nothing was stored.
IniValues readProfile()
{
    QSettings ini(winIni(), QSettings::IniFormat);
    IniValues values;
    ini.beginGroup(QStringLiteral("VastelDoviru"));
    for (const QString &key : ini.childKeys())
        values.insert(key, ini.value(key).toString());
    return values;
}

// A loopback port where nobody listens.
quint16 closedPort()
{
    // The system picks a free port, and the listener is closed again, so a connect to that port is
    // refused unless something else takes it in between. If listen fails, serverPort gives 0.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

} // namespace

class TestConnect : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The profile file is removed first, so each test starts without a stored profile unless it
    // writes one itself.
    void init()
    {
        QFile::remove(winIni());
        m_form = new TZelForm;
    }
    void cleanup() { delete m_form; }

    void dialogPrefill_data();
    void dialogPrefill();
    void fieldChecks_data();
    void fieldChecks();
    void escapeRunsTheChecks();
    void tabOrder();
    void enterPressesTheFocusedButton();
    void showPasswordRemasks();
    void timeOutUpDownWraps();
    void numberFieldsKeepTheirRange();
    void refusedConnection();
    void logonRefusedGivesFreshDialog_data();
    void logonRefusedGivesFreshDialog();
    void logonAccepted_data();
    void logonAccepted();
    void emptyPasswordIsFourZeroBytes();
    void timeOutFieldInSeconds();
    void connectFailuresShowTheirSocketError();
    void logonCutShortLeavesNoConnection();
    void logonBrokenOffIsShown_data();
    void logonBrokenOffIsShown();
    void disconnectDuringLogonIsNoFailure();
    void disconnectAsks();
    void connectNotStartedTwice();
    void shortcutsAnswerWhileUnconnected_data();
    void shortcutsAnswerWhileUnconnected();
    void firstShowOpensTheDialogOverThePaintedWindow();

private:
    // Made in init and deleted in cleanup; the dialogs built in the tests take it as their parent.
    TZelForm *m_form = nullptr;
};

// The rows show the prefill rules. Without a Host, the stored port and time-out are ignored and
// 51007 and 5 are filled in. A port that is not a number falls back to 51007, while the stored
// time-out, 12, is still taken.
void TestConnect::dialogPrefill_data()
{
    QTest::addColumn<IniValues>("profile");
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("timeOut");
    QTest::newRow("no profile") << IniValues{} << ""
                                << "51007"
                                << "5";
    QTest::newRow("port and time-out without host")
        << IniValues{{QStringLiteral("Port"), QStringLiteral("50123")},
                     {QStringLiteral("TimeOut"), QStringLiteral("9")}}
        << QStringLiteral("") << "51007"
        << "5";
    QTest::newRow("host alone") << IniValues{{QStringLiteral("Host"), QStringLiteral("lab-server")}}
                                << QStringLiteral("lab-server") << "51007"
                                << "5";
    QTest::newRow("all three") << IniValues{{QStringLiteral("Host"), QStringLiteral("10.0.0.7")},
                                            {QStringLiteral("Port"), QStringLiteral("50123")},
                                            {QStringLiteral("TimeOut"), QStringLiteral("9")}}
                               << "10.0.0.7"
                               << "50123"
                               << "9";
    QTest::newRow("port not a number")
        << IniValues{{QStringLiteral("Host"), QStringLiteral("h")},
                     {QStringLiteral("Port"), QStringLiteral("abc")},
                     {QStringLiteral("TimeOut"), QStringLiteral("12")}}
        << QStringLiteral("h") << "51007"
        << "12";
}

void TestConnect::dialogPrefill()
{
    QFETCH(IniValues, profile);
    QFETCH(QString, host);
    QFETCH(QString, port);
    QFETCH(QString, timeOut);
    // An empty profile writes nothing, so the file that init removed stays absent.
    if (!profile.isEmpty())
        writeProfile(profile);
    TLoginForm dialog(m_form);
    auto *PWEdit1 = component<QLineEdit>(&dialog, "PWEdit1");
    QCOMPARE(component<QLineEdit>(&dialog, "HostEdit1")->text(), host);
    QCOMPARE(component<QLineEdit>(&dialog, "PortEdit1")->text(), port);
    QCOMPARE(component<QLineEdit>(&dialog, "TimeOutEdit1")->text(), timeOut);
    // Besides the prefilled text, the test checks the field limits: a masked password of at most
    // 20 characters, 5 characters of port and 2 of time-out.
    QCOMPARE(PWEdit1->text(), QString());
    QCOMPARE(PWEdit1->echoMode(), QLineEdit::Password);
    QCOMPARE(PWEdit1->maxLength(), 20);
    QCOMPARE(component<QLineEdit>(&dialog, "PortEdit1")->maxLength(), 5);
    QCOMPARE(component<QLineEdit>(&dialog, "TimeOutEdit1")->maxLength(), 2);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Vastel Lab Network"));
    // The first field left to fill has the focus when the dialog comes up.
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    // With no host the focus is on the host field; otherwise it is on the password, which is never
    // prefilled.
    QCOMPARE(QApplication::focusWidget(),
             host.isEmpty() ? static_cast<QWidget *>(component<QLineEdit>(&dialog, "HostEdit1"))
                            : PWEdit1);
}

// The checks run in field order and stop at the first empty field. An empty host is reported even
// though port and time-out are empty too, and the time-out row needs host and port filled to reach
// its own check.
void TestConnect::fieldChecks_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("timeOut");
    QTest::addColumn<QString>("message");
    QTest::newRow("host") << ""
                          << ""
                          << ""
                          << "IP or Address field must contain a value!";
    QTest::newRow("port") << "h"
                          << ""
                          << ""
                          << "Port field must contain a value!";
    QTest::newRow("time-out") << "h"
                              << "51007"
                              << ""
                              << "Timeout field must contain a value!";
}

void TestConnect::fieldChecks()
{
    QFETCH(QString, host);
    QFETCH(QString, port);
    QFETCH(QString, timeOut);
    QFETCH(QString, message);
    MessageBoxRecorder boxes;
    TLoginForm dialog(m_form);
    component<QLineEdit>(&dialog, "HostEdit1")->setText(host);
    component<QLineEdit>(&dialog, "PortEdit1")->setText(port);
    component<QLineEdit>(&dialog, "TimeOutEdit1")->setText(timeOut);
    dialog.show();
    // Connect with an empty field shows a single Alert box with flags 0x30 and keeps the dialog
    // open. The result stays Rejected because the dialog was never accepted.
    component<QPushButton>(&dialog, "btnOk")->click();
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().text, message);
    QCOMPARE(boxes.last().title, QStringLiteral("Alert"));
    QCOMPARE(boxes.last().flags, 0x30u);
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
}

// Escape is not a plain cancel in this dialog. The first press, with the host empty, shows the
// host alert and keeps the dialog. The second press, with host, port and password filled, connects
// as Connect would. The server expects the password string and then an empty string, and answers
// 0, which logonAccepted shows is taken as success.
void TestConnect::escapeRunsTheChecks()
{
    ScriptedServer server;
    server.expectString("pw").expectString("").sendInteger(0);
    server.start();
    MessageBoxRecorder boxes;
    int alerts = -1;
    LoginScript script({[&](TLoginForm *d) {
        component<QLineEdit>(d, "HostEdit1")->setText(QString());
        QTest::keyClick(d, Qt::Key_Escape);
        // Counted inside the step, while the dialog is still open, so only the box of the first
        // Escape can be in the count.
        alerts = boxes.count();
        QVERIFY(d->isVisible());
        component<QLineEdit>(d, "HostEdit1")->setText(QStringLiteral("127.0.0.1"));
        component<QLineEdit>(d, "PortEdit1")->setText(QString::number(server.port()));
        component<QLineEdit>(d, "PWEdit1")->setText(QStringLiteral("pw"));
        QTest::keyClick(d, Qt::Key_Escape);
    }});
    component<QAction>(m_form, "ConnecttoVessalyteCNetworkServer1")->trigger();
    QCOMPARE(alerts, 1);
    QCOMPARE(boxes.calls().first().text,
             QStringLiteral("IP or Address field must contain a value!"));
    QCOMPARE(script.shown(), 1);
    QVERIFY(server.waitFinished());
    QVERIFY2(server.failures().isEmpty(), qPrintable(server.failures().join(QLatin1Char('\n'))));
    QVERIFY(m_form->connection().connected());
    VERIFY_DIALOGS(script);
}

void TestConnect::tabOrder()
{
    TLoginForm dialog(m_form);
    QStringList order;
    QWidget *const first = component<QLineEdit>(&dialog, "HostEdit1");
    QWidget *w = first;
    // Walks the focus chain from the host field and skips widgets that take no tab focus. The loop
    // ends only because the chain comes round to the host field again.
    do {
        order << w->objectName();
        w = w->nextInFocusChain();
        while (w != first && !(w->focusPolicy() & Qt::TabFocus))
            w = w->nextInFocusChain();
    } while (w != first);
    QCOMPARE(order, (QStringList{QStringLiteral("HostEdit1"), QStringLiteral("PortEdit1"),
                                 QStringLiteral("TimeOutEdit1"), QStringLiteral("PWEdit1"),
                                 QStringLiteral("ShowPPBox1"), QStringLiteral("btnOk"),
                                 QStringLiteral("btnCancel"), QStringLiteral("btnHelp")}));
}

void TestConnect::enterPressesTheFocusedButton()
{
    // Enter goes to the button that has the focus (Cancel cancels), else to Connect.
    MessageBoxRecorder boxes;
    TLoginForm dialog(m_form);
    auto *HostEdit1 = component<QLineEdit>(&dialog, "HostEdit1");
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    // The host is cleared so that an Enter reaching Connect would show a box. No box after the
    // first Enter shows that the key went to Cancel.
    HostEdit1->clear();
    component<QPushButton>(&dialog, "btnCancel")->setFocus();
    QTest::keyClick(component<QPushButton>(&dialog, "btnCancel"), Qt::Key_Return);
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(!dialog.isVisible());
    QCOMPARE(boxes.count(), 0);

    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    HostEdit1->setFocus();
    QTest::keyClick(HostEdit1, Qt::Key_Return);
    QCOMPARE(boxes.count(), 1); // Connect's check of the empty host
    QVERIFY(dialog.isVisible());
}

void TestConnect::showPasswordRemasks()
{
    TLoginForm dialog(m_form);
    auto *PWEdit1 = component<QLineEdit>(&dialog, "PWEdit1");
    auto *Timer1 = component<QTimer>(&dialog, "Timer1");
    auto *ShowPPBox1 = component<QCheckBox>(&dialog, "ShowPPBox1");
    PWEdit1->setText(QStringLiteral("secret"));
    // The interval is checked at its 20000 ms and then cut to 30 ms, so the test waits only
    // briefly for the timer to fire.
    QCOMPARE(Timer1->interval(), 20000);
    QVERIFY(!Timer1->isActive());
    Timer1->setInterval(30);
    // Checking the box unmasks the password and starts the timer. When the timer fires, the
    // password is masked again, the box is cleared and the timer stops.
    ShowPPBox1->setChecked(true);
    QCOMPARE(PWEdit1->echoMode(), QLineEdit::Normal);
    QVERIFY(Timer1->isActive());
    QTRY_COMPARE(PWEdit1->echoMode(), QLineEdit::Password);
    QVERIFY(!ShowPPBox1->isChecked());
    QVERIFY(!Timer1->isActive());

    // Unchecking the box before the timer fires masks the password at once and stops the timer, so
    // no later timeout acts on a box the user already cleared.
    ShowPPBox1->setChecked(true);
    ShowPPBox1->setChecked(false);
    QCOMPARE(PWEdit1->echoMode(), QLineEdit::Password);
    QVERIFY(!Timer1->isActive());
}

void TestConnect::timeOutUpDownWraps()
{
    TLoginForm dialog(m_form);
    auto *TimeOutUpDown1 = component<UpDown>(&dialog, "TimeOutUpDown1");
    auto *TimeOutEdit1 = component<QLineEdit>(&dialog, "TimeOutEdit1");
    // The up-down starts at 5 and wraps within 1 to 60. It steps from the edit's text: after "60"
    // is typed, a step up gives "1", a step down from there gives "60", and another step down
    // gives "59".
    QCOMPARE(TimeOutUpDown1->position(), 5);
    TimeOutEdit1->setText(QStringLiteral("60"));
    TimeOutUpDown1->stepUp();
    QCOMPARE(TimeOutEdit1->text(), QStringLiteral("1"));
    TimeOutUpDown1->stepDown();
    QCOMPARE(TimeOutEdit1->text(), QStringLiteral("60"));
    TimeOutUpDown1->stepDown();
    QCOMPARE(TimeOutEdit1->text(), QStringLiteral("59"));
}

void TestConnect::numberFieldsKeepTheirRange()
{
    TLoginForm dialog(m_form);
    auto *PortEdit1 = component<QLineEdit>(&dialog, "PortEdit1");
    auto *TimeOutEdit1 = component<QLineEdit>(&dialog, "TimeOutEdit1");
    // Leaving a field clamps its value. The port is kept within 49152 to 65535, so 1000 becomes
    // 49152. The time-out is kept within 1 to 60, so 0 becomes 1 and 99 becomes 60, while values
    // in range stay as typed.
    const struct
    {
        QLineEdit *field;
        const char *typed;
        const char *left;
    } cases[] = {
        {PortEdit1, "1000", "49152"}, {PortEdit1, "65535", "65535"}, {TimeOutEdit1, "0", "1"},
        {TimeOutEdit1, "99", "60"},   {TimeOutEdit1, "7", "7"},
    };
    for (const auto &c : cases) {
        c.field->setText(QString::fromLatin1(c.typed));
        Q_EMIT c.field->editingFinished(); // the field is left
        QCOMPARE(c.field->text(), QString::fromLatin1(c.left));
    }
    // Esc, like Enter, runs the checks with the field being edited left behind.
    {
        MessageBoxRecorder boxes;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        component<QLineEdit>(&dialog, "HostEdit1")->clear();
        // Each field gets 99, once with Escape and once with Return. Both keys clamp the field
        // before the checks run, and each shows the empty-host alert, so two fields times two keys
        // make the 4 boxes.
        for (QLineEdit *field : {PortEdit1, TimeOutEdit1}) {
            field->setFocus();
            field->setText(QStringLiteral("99"));
            for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_Return}) {
                field->setText(QStringLiteral("99"));
                QTest::keyClick(field, key);
                QCOMPARE(field->text(), QLatin1String(field == PortEdit1 ? "49152" : "60"));
            }
        }
        QCOMPARE(boxes.count(), 4); // the host is empty: the dialog stays
        QVERIFY(dialog.isVisible());
    }
    // Only digits get into a number field.
    PortEdit1->clear();
    // Letters and signs are dropped as they are typed: "5a1-0" leaves "510".
    QTest::keyClicks(PortEdit1, QStringLiteral("5a1-0"));
    QCOMPARE(PortEdit1->text(), QStringLiteral("510"));
}

void TestConnect::refusedConnection()
{
    // The stored profile differs from what is typed, to show that a refused connect stores none of
    // the typed values.
    writeProfile({{QStringLiteral("Host"), QStringLiteral("stored")},
                  {QStringLiteral("Port"), QStringLiteral("50000")},
                  {QStringLiteral("TimeOut"), QStringLiteral("4")}});
    MessageBoxRecorder boxes;
    const quint16 port = closedPort();
    LoginScript script({typeAndConnect(QStringLiteral("127.0.0.1"), port, QStringLiteral("pw"))});
    component<QAction>(m_form, "ConnecttoVessalyteCNetworkServer1")->trigger();
    QCOMPARE(script.shown(), 1); // no second dialog
    QCOMPARE(boxes.count(), 1);
    // The text joins the fixed words around TcpClient::errorText for the code shown with
    // WSAECONNREFUSED. After the box the connection is down, the busy cursor is gone and no second
    // dialog came.
    QCOMPARE(boxes.last().text,
             QStringLiteral("Exception while connecting (WSAECONNREFUSED): ") +
                 TcpClient::errorText(10061) +
                 QStringLiteral("  Server may be down!  Contact your administrator!"));
    QCOMPARE(boxes.last().title, QStringLiteral("Socket Error"));
    QCOMPARE(boxes.last().flags, 0x30u);
    QVERIFY(!m_form->connection().connected());
    QCOMPARE(readProfile().value(QStringLiteral("Host")), QStringLiteral("stored"));
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    VERIFY_DIALOGS(script);
}

// Each refusal code listed here has its own text. -103 is not among them, and logonAccepted takes
// it as success.
void TestConnect::logonRefusedGivesFreshDialog_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    QTest::newRow("-101") << -101 << "Server error could not find configuration database";
    QTest::newRow("-102") << -102 << "Server error invalid password";
    QTest::newRow("-104") << -104 << "Server error invalid command";
    QTest::newRow("-105") << -105 << "Server error during validating user";
}

void TestConnect::logonRefusedGivesFreshDialog()
{
    QFETCH(int, code);
    QFETCH(QString, message);
    writeProfile({{QStringLiteral("Host"), QStringLiteral("stored-host")},
                  {QStringLiteral("Port"), QStringLiteral("50001")},
                  {QStringLiteral("TimeOut"), QStringLiteral("9")}});
    ScriptedServer server;
    // After its refusal the server expects the client to close the connection; waitFinished and an
    // empty failures() confirm that it did.
    server.expectString("wrong").expectString("").sendInteger(code).expectClosed();
    server.start();
    MessageBoxRecorder boxes;
    QStringList second;
    // The second step reads what the fresh dialog shows and cancels. The test expects the stored
    // profile again, not the typed "3" time-out, and an empty password.
    LoginScript script({typeAndConnect(QStringLiteral("127.0.0.1"), server.port(),
                                       QStringLiteral("wrong"), QStringLiteral("3")),
                        [&](TLoginForm *d) {
                            second = {component<QLineEdit>(d, "HostEdit1")->text(),
                                      component<QLineEdit>(d, "PortEdit1")->text(),
                                      component<QLineEdit>(d, "TimeOutEdit1")->text(),
                                      component<QLineEdit>(d, "PWEdit1")->text()};
                            component<QPushButton>(d, "btnCancel")->click();
                        }});
    component<QAction>(m_form, "ConnecttoVessalyteCNetworkServer1")->trigger();
    // Two dialogs: the one that was typed into and the fresh one that the refusal opens.
    QCOMPARE(script.shown(), 2);
    QCOMPARE(second, (QStringList{QStringLiteral("stored-host"), QStringLiteral("50001"),
                                  QStringLiteral("9"), QStringLiteral("")}));
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().text, message);
    QCOMPARE(boxes.last().title, QStringLiteral("Logon Error"));
    QCOMPARE(boxes.last().flags, 0x30u);
    QVERIFY(!m_form->connection().connected());
    QVERIFY(server.waitFinished());
    QVERIFY2(server.failures().isEmpty(), qPrintable(server.failures().join(QLatin1Char('\n'))));
    // A refused logon never changes what is stored.
    QCOMPARE(readProfile(), (IniValues{{QStringLiteral("Host"), QStringLiteral("stored-host")},
                                       {QStringLiteral("Port"), QStringLiteral("50001")},
                                       {QStringLiteral("TimeOut"), QStringLiteral("9")}}));
    VERIFY_DIALOGS(script);
}

// Only the codes in the refusal table fail a logon: 0, an unknown positive code and -103 all
// connect.
void TestConnect::logonAccepted_data()
{
    QTest::addColumn<int>("code");
    QTest::newRow("0") << 0;
    QTest::newRow("unknown positive code") << 7;
    QTest::newRow("negative code outside the table") << -103;
}

void TestConnect::logonAccepted()
{
    QFETCH(int, code);
    ScriptedServer server;
    server.expectString("Secret-Server-Pw").expectString("").sendInteger(code);
    server.start();
    MessageBoxRecorder boxes;
    LoginScript script({typeAndConnect(QStringLiteral("127.0.0.1"), server.port(),
                                       QStringLiteral("Secret-Server-Pw"), QStringLiteral("12"))});
    component<QAction>(m_form, "ConnecttoVessalyteCNetworkServer1")->trigger();
    QVERIFY(server.waitFinished());
    QVERIFY2(server.failures().isEmpty(), qPrintable(server.failures().join(QLatin1Char('\n'))));
    QCOMPARE(boxes.count(), 0);
    QVERIFY(m_form->connection().connected());
    // After a successful logon the typed host, port and time-out replace the profile, including
    // the server's own port.
    QCOMPARE(readProfile(), (IniValues{{QStringLiteral("Host"), QStringLiteral("127.0.0.1")},
                                       {QStringLiteral("Port"), QString::number(server.port())},
                                       {QStringLiteral("TimeOut"), QStringLiteral("12")}}));
    QFile ini(winIni());
    QVERIFY(ini.open(QIODevice::ReadOnly));
    // The raw file is searched as well, so the password may not appear in any key, value or
    // comment that QSettings writes.
    QVERIFY(!ini.readAll().contains("Secret-Server-Pw"));
    VERIFY_DIALOGS(script);
}

void TestConnect::emptyPasswordIsFourZeroBytes()
{
    ScriptedServer server;
    // The whole logon with an empty password must be exactly eight zero bytes, and received()
    // compares everything the server got, so no byte may follow.
    server.expect(QByteArray(8, '\0')).sendInteger(0);
    server.start();
    LoginScript script({typeAndConnect(QStringLiteral("127.0.0.1"), server.port(), QString())});
    component<QAction>(m_form, "ConnecttoVessalyteCNetworkServer1")->trigger();
    QVERIFY(server.waitFinished());
    QVERIFY2(server.failures().isEmpty(), qPrintable(server.failures().join(QLatin1Char('\n'))));
    QCOMPARE(server.received(), QByteArray(8, '\0'));
    VERIFY_DIALOGS(script);
}

void TestConnect::timeOutFieldInSeconds()
{
    ScriptedServer server;
    server.expectString("pw").expectString("").sendInteger(0);
    server.start();
    LoginScript script({typeAndConnect(QStringLiteral("127.0.0.1"), server.port(),
                                       QStringLiteral("pw"), QStringLiteral("7"))});
    component<QAction>(m_form, "ConnecttoVessalyteCNetworkServer1")->trigger();
    QVERIFY(server.waitFinished());
    // The time-out is typed in seconds and reaches the connection in milliseconds: 7 gives 7000.
    QCOMPARE(m_form->connection().lastConnectTimeout(), 7000);
    VERIFY_DIALOGS(script);
}

void TestConnect::connectFailuresShowTheirSocketError()
{
    // A mistyped host is told to the user, not only written to the log; the command ends
    // unconnected with nothing stored.
    QTemporaryDir folder;
    // The log goes into a temporary folder, so the test can read what was written. It is set back
    // to empty at the end, before the folder is deleted.
    ExceptionLog::instance()->setLogFile(folder.filePath(QStringLiteral("ZelException.txt")));
    MessageBoxRecorder boxes;
    LoginScript script(
        {typeAndConnect(QStringLiteral("no-such-host.invalid"), 51007, QStringLiteral("pw"))});
    component<QAction>(m_form, "ConnecttoVessalyteCNetworkServer1")->trigger();
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().title, QStringLiteral("Socket Error"));
    QCOMPARE(boxes.last().flags, 0x30u);
    // A failed name lookup is shown as Socket Error # 11001 with "Host not found.", and the same
    // words must be in the log.
    QCOMPARE(boxes.last().text,
             QStringLiteral("Exception while connecting: Socket Error # 11001\nHost not found."));
    QVERIFY(!m_form->connection().connected());
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    QVERIFY(readProfile().isEmpty());
    QFile log(ExceptionLog::instance()->logFile());
    QVERIFY(log.open(QIODevice::ReadOnly));
    QVERIFY(log.readAll().contains("Host not found."));
    ExceptionLog::instance()->setLogFile(QString());
    VERIFY_DIALOGS(script);
}

void TestConnect::logonCutShortLeavesNoConnection()
{
    // The server closes in the middle of the logon: nothing may be asked on that connection,
    // and the user is told (whether the client meets the close writing or reading).
    ScriptedServer server;
    server.expectString("pw").close();
    server.start();
    MessageBoxRecorder boxes;
    LoginScript script(
        {typeAndConnect(QStringLiteral("127.0.0.1"), server.port(), QStringLiteral("pw"))});
    m_form->findChild<QAction *>(QStringLiteral("ConnecttoVessalyteCNetworkServer1"))->trigger();
    QVERIFY(server.waitFinished());
    QVERIFY(!m_form->connection().connected());
    QVERIFY(readProfile().isEmpty());
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().title, QStringLiteral("Socket Error"));
    // Only the start of the text is checked, because the rest depends on whether the client meets
    // the close while writing or while reading.
    QVERIFY2(boxes.last().text.startsWith(QStringLiteral("Exception while communicating")),
             qPrintable(boxes.last().text));
    VERIFY_DIALOGS(script);
}

void TestConnect::logonBrokenOffIsShown_data()
{
    QTest::addColumn<bool>("reset");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QByteArray>("logged");
    QTest::newRow("closed") << false
                            << QStringLiteral(
                                   "Exception while communicating: Connection Closed Gracefully.")
                            << QByteArray("Connection Closed Gracefully.");
    // A reset gives a text with WSAECONNRESET and TcpClient::errorText for the reset. The log is
    // checked for a shorter part of each message.
    QTest::newRow("reset") << true
                           << QStringLiteral("Exception while communicating (WSAECONNRESET): ") +
                                  TcpClient::errorText(10054)
                           << QByteArray("Connection reset by peer.");
}

void TestConnect::logonBrokenOffIsShown()
{
    // The server takes the whole logon and then closes or resets the connection instead of
    // answering (its line of logons is full, say). The dialog must not just go away as after
    // a logon that worked: the user is told, with the busy cursor gone, and the command ends
    // unconnected, with nothing stored and no second dialog.
    QFETCH(bool, reset);
    QFETCH(QString, message);
    QFETCH(QByteArray, logged);
    QTemporaryDir folder;
    ExceptionLog::instance()->setLogFile(folder.filePath(QStringLiteral("ZelException.txt")));
    ScriptedServer server;
    server.expectString("pw").expectString("");
    // The server reads both logon strings and then breaks off, with no answer to read.
    if (reset)
        server.reset();
    else
        server.close();
    server.start();
    MessageBoxRecorder boxes;
    LoginScript script(
        {typeAndConnect(QStringLiteral("127.0.0.1"), server.port(), QStringLiteral("pw"))});
    auto connectItem = component<QAction>(m_form, "ConnecttoVessalyteCNetworkServer1");
    connectItem->trigger();
    QVERIFY(server.waitFinished());
    QVERIFY2(server.failures().isEmpty(), qPrintable(server.failures().join(QLatin1Char('\n'))));
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().text, message);
    QCOMPARE(boxes.last().title, QStringLiteral("Socket Error"));
    QCOMPARE(boxes.last().flags, 0x30u);
    // The last cursor change that busyCursor() recorded must be the busy cursor going away, so the
    // failure path does not leave it set.
    QCOMPARE(boxes.busyCursor().last(), false);
    QCOMPARE(script.shown(), 1);
    QVERIFY(!m_form->connection().connected());
    QVERIFY(readProfile().isEmpty());
    // Kept in the log too, as every failure of a command.
    QFile log(ExceptionLog::instance()->logFile());
    QVERIFY(log.open(QIODevice::ReadOnly));
    QVERIFY(log.readAll().contains(logged));
    ExceptionLog::instance()->setLogFile(QString());
    // Connect is offered again.
    dropDown(component<QMenu>(m_form, "File1"));
    QVERIFY(connectItem->isEnabled());
    VERIFY_DIALOGS(script);
}

void TestConnect::disconnectDuringLogonIsNoFailure()
{
    // The user gives up a logon the server is slow to answer: Disconnect ends it, and the
    // close the user asked for is not reported as a failure, neither in a box nor in the log.
    QTemporaryDir folder;
    ExceptionLog::instance()->setLogFile(folder.filePath(QStringLiteral("ZelException.txt")));
    ScriptedServer server;
    // The server holds after the logon strings, so the logon stays open until release(). Then it
    // expects the client to have closed the connection.
    server.expectString("pw").expectString("").hold().expectClosed();
    server.start();
    MessageBoxRecorder boxes;
    // Yes is set in advance for the disconnect question that the timer's trigger raises.
    boxes.answerNext(IDYES);
    LoginScript script(
        {typeAndConnect(QStringLiteral("127.0.0.1"), server.port(), QStringLiteral("pw"))});
    auto disconnectItem = component<QAction>(m_form, "DisconnectfromVessalyteCNetworkServer1");
    bool disconnectOffered = false;
    QTimer duringLogon;
    // Polls every 5 ms while Connect runs its messages. It acts once, and only when the server
    // holds and the connection reports busy, which is the point inside the logon that the test
    // needs.
    connect(&duringLogon, &QTimer::timeout, m_form, [&] {
        if (!server.holding() || !m_form->connection().busy())
            return;
        duringLogon.stop();
        dropDown(component<QMenu>(m_form, "File1"));
        disconnectOffered = disconnectItem->isEnabled();
        disconnectItem->trigger();
    });
    duringLogon.start(5);
    component<QAction>(m_form, "ConnecttoVessalyteCNetworkServer1")->trigger();
    duringLogon.stop();
    // Released only after Connect has returned, so the server then sees the close it expects.
    server.release();
    QVERIFY(server.waitFinished());
    QVERIFY2(server.failures().isEmpty(), qPrintable(server.failures().join(QLatin1Char('\n'))));
    QVERIFY(disconnectOffered);
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().text, QStringLiteral("Are you sure you want to disconnect?"));
    QVERIFY(!m_form->connection().connected());
    QVERIFY(readProfile().isEmpty());
    // No log file at all, so the close the user asked for was never written as a failure.
    QVERIFY(!QFile::exists(ExceptionLog::instance()->logFile()));
    ExceptionLog::instance()->setLogFile(QString());
    VERIFY_DIALOGS(script);
}

void TestConnect::disconnectAsks()
{
    ScriptedServer server;
    // The server is kept open for 2000 ms while the checks run, and startAndConnect connects the
    // form's connection without the dialog.
    server.stall(2000);
    server.startAndConnect(m_form->connection());

    MessageBoxRecorder boxes;
    boxes.answerNext(IDNO);
    component<QAction>(m_form, "DisconnectfromVessalyteCNetworkServer1")->trigger();
    QCOMPARE(boxes.last().text, QStringLiteral("Are you sure you want to disconnect?"));
    QCOMPARE(boxes.last().title, QStringLiteral("Vastel Lab Network"));
    // The question has its own title and flags, 0x124, unlike the 0x30 of the alerts. No keeps the
    // connection up.
    QCOMPARE(boxes.last().flags, 0x124u);
    QVERIFY(m_form->connection().connected());

    boxes.answerNext(IDYES);
    component<QAction>(m_form, "DisconnectfromVessalyteCNetworkServer1")->trigger();
    QVERIFY(!m_form->connection().connected());

    // Yes while unconnected changes nothing.
    boxes.answerNext(IDYES);
    component<QAction>(m_form, "DisconnectfromVessalyteCNetworkServer1")->trigger();
    QVERIFY(!m_form->connection().connected());
    // Three boxes: Yes while unconnected still asks first.
    QCOMPARE(boxes.count(), 3);
}

void TestConnect::connectNotStartedTwice()
{
    // Messages run while the logon waits for its answer: File offers no second Connect, and
    // the command run again meanwhile opens no second dialog.
    ScriptedServer server;
    // The answer is held until the checks below have run.
    server.expectString("pw").expectString("").hold().sendInteger(0);
    // The answer waits until the timer's checks have run.
    server.start();
    bool checked = false;
    bool connectOffered = true;
    int dialogsDuringLogon = -1;
    LoginScript script(
        {typeAndConnect(QStringLiteral("127.0.0.1"), server.port(), QStringLiteral("pw"))});
    QTimer duringLogon;
    connect(&duringLogon, &QTimer::timeout, m_form, [&] {
        if (checked || !m_form->connection().busy()) // the logon exchange is open
            return;
        checked = true;
        dropDown(component<QMenu>(m_form, "File1"));
        connectOffered =
            m_form->findChild<QAction *>(QStringLiteral("ConnecttoVessalyteCNetworkServer1"))
                ->isEnabled();
        // Running Connect again during the logon must open no dialog; shown() still being 1 proves
        // it.
        component<QAction>(m_form, "ConnecttoVessalyteCNetworkServer1")->trigger();
        dialogsDuringLogon = script.shown();
        // Released only after the checks, so the logon cannot finish before they run.
        server.release();
    });
    duringLogon.start(5);
    component<QAction>(m_form, "ConnecttoVessalyteCNetworkServer1")->trigger();
    duringLogon.stop();
    QVERIFY(server.waitFinished());
    QVERIFY(m_form->connection().connected());
    QVERIFY(checked);
    QVERIFY(!connectOffered);
    QCOMPARE(dialogsDuringLogon, 1);
    QCOMPARE(script.shown(), 1);
    VERIFY_DIALOGS(script);
}

void TestConnect::shortcutsAnswerWhileUnconnected_data()
{
    QTest::addColumn<QKeySequence>("keys");
    QTest::addColumn<unsigned>("flags");
    // The flags differ by key: 0x40 for F8 and Ctrl+S, 0x30 for Ctrl+P.
    QTest::newRow("F8") << QKeySequence(Qt::Key_F8) << 0x40u;
    QTest::newRow("Ctrl+P") << QKeySequence(Qt::CTRL | Qt::Key_P) << 0x30u;
    QTest::newRow("Ctrl+S") << QKeySequence(Qt::CTRL | Qt::Key_S) << 0x40u;
}

void TestConnect::shortcutsAnswerWhileUnconnected()
{
    // F8, Ctrl+P and Ctrl+S tell an unconnected user why nothing opens, also after the
    // Observer menu showed its items disabled.
    QFETCH(QKeySequence, keys);
    QFETCH(unsigned, flags);
    // The first show opens the connect dialog by itself. It is cancelled so that the window stays
    // unconnected.
    LoginScript script({[](TLoginForm *d) { component<QPushButton>(d, "btnCancel")->click(); }});
    m_form->show();
    QTRY_VERIFY(script.done());
    m_form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_form));
    auto run = m_form->findChild<QMenu *>(QStringLiteral("Run1"));
    // Emitting aboutToShow and aboutToHide directly runs the Run menu's update without opening the
    // menu. ViewExperiment1 is then disabled, and the keys must still answer after that.
    Q_EMIT run->aboutToShow();
    QVERIFY(!m_form->findChild<QAction *>(QStringLiteral("ViewExperiment1"))->isEnabled());
    Q_EMIT run->aboutToHide();

    MessageBoxRecorder boxes;
    QTest::keySequence(m_form, keys);
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().text, QStringLiteral("Not connected to Vessalyte C Network!"));
    QCOMPARE(boxes.last().title, QStringLiteral("Alert"));
    QCOMPARE(boxes.last().flags, flags);
    VERIFY_DIALOGS(script);
}

void TestConnect::firstShowOpensTheDialogOverThePaintedWindow()
{
    // The dialog comes up by itself on the first show, over a window the user already sees
    // painted, never over an empty frame; showing the window again opens none.
    EventCounter background(component<QLabel>(m_form, "Image1"), QEvent::Paint);
    int paintsBeforeDialog = -1;
    LoginScript script({[&](TLoginForm *d) {
        // Counted inside the step, while the dialog is up, so it holds only the paints of Image1
        // that came before the dialog.
        paintsBeforeDialog = background.count();
        component<QPushButton>(d, "btnCancel")->click();
    }});
    m_form->show();
    QTRY_VERIFY(script.done());
    QVERIFY(paintsBeforeDialog > 0);

    m_form->hide();
    const int paints = background.count();
    m_form->show();
    // The second show must paint the window again before the dialog count is read.
    QTRY_VERIFY(background.count() > paints);
    // Posted events are delivered, so a dialog queued by the second show would already have been
    // shown before shown() is read.
    QCoreApplication::sendPostedEvents();
    QCOMPARE(script.shown(), 1);
    VERIFY_DIALOGS(script);
    QVERIFY(!m_form->connection().connected());
}

// Under SHELL_TEST_MAIN, winIni() points into the temporary folder that main created, and the
// program's own application object handles the exceptions.
SHELL_TEST_MAIN(TestConnect)
#include "tst_connect.moc"
