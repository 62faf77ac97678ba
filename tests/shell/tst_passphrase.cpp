/*
 * Tests the pass-phrase dialog TSecureForm and the form's check that sends a phrase to a scripted
 * server. Qt calls init before each test function and cleanup after it, so every test gets a fresh
 * TZelForm. The server tests connect the form's connection to a ScriptedServer, which expects
 * passRequest's bytes and answers with an integer code, a reset or a stall. MessageBoxRecorder
 * catches the message boxes, and DialogScript drives each dialog that AskExperimentPassPhrase
 * opens, in turn. Together the tests cover the length count and OK enabling, masking, each return
 * code and its box, socket failures, and retrying after a refusal.
 */
#include "app/zel.h"
#include "net/securebf.h"
#include "platform/Errors.h"
#include "platform/connection/TcpClient.h"
#include "tests/shell/ShellTestMain.h"
#include "tests/support/Component.h"
#include "tests/support/DialogScript.h"
#include "tests/support/MessageBoxRecorder.h"
#include "tests/support/PassPhraseDialog.h"
#include "tests/support/ScriptedServer.h"
#include "tests/support/Wire.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// This is longer than the 32 characters that countAndOk shows OK needs, so dialogs scripted to
// type it can be accepted.
const QString Phrase = QStringLiteral("correct horse battery staple 2026"); // 33 characters

QByteArray passRequest(const QByteArray &id, const QByteArray &phrase)
{
    // The request is a "PASS ID=" line naming the experiment, followed by the phrase as a Wire
    // string; the tests pass the phrase as Latin-1 bytes.
    return Wire::line("PASS ID=" + id) + Wire::string(phrase);
}

} // namespace

class TestPassPhrase : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A new form for each test function keeps connections, geometry and dialogs from carrying over
    // between tests.
    void init() { m_form = new TZelForm; }
    void cleanup() { delete m_form; }

    void countAndOk();
    void enterPressesTheFocusedButton();
    void showPassPhraseRemasks();
    void checkCodes_data();
    void checkCodes();
    void checkSocketErrors();
    void checkWhileUnconnected();
    void rejectionKeepsTheText();
    void serverErrorThenCancel();

private:
    // The test owns this form: init creates it and cleanup deletes it.
    TZelForm *m_form = nullptr;
};

void TestPassPhrase::countAndOk()
{
    QString out;
    QString id = QStringLiteral("E1");
    TSecureForm dialog(m_form, &out, &id);
    auto *CountLabel1 = component<QLabel>(&dialog, "CountLabel1");
    auto *btnOk = component<QPushButton>(&dialog, "btnOk");
    auto *PWEdit1 = component<QLineEdit>(&dialog, "PWEdit1");
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Security"));
    QVERIFY(dialog.windowFlags() & Qt::WindowStaysOnTopHint);
    QCOMPARE(CountLabel1->text(), QStringLiteral("0"));
    QVERIFY(!btnOk->isEnabled());
    // With 31 characters OK stays disabled, 32 enables it and Backspace disables it again, which
    // pins the threshold at exactly 32.
    QTest::keyClicks(PWEdit1, QString(31, QLatin1Char('x')));
    QCOMPARE(CountLabel1->text(), QStringLiteral("31"));
    QVERIFY(!btnOk->isEnabled());
    QTest::keyClick(PWEdit1, Qt::Key_Y);
    QCOMPARE(CountLabel1->text(), QStringLiteral("32"));
    QVERIFY(btnOk->isEnabled());
    QTest::keyClick(PWEdit1, Qt::Key_Backspace);
    QCOMPARE(CountLabel1->text(), QStringLiteral("31"));
    QVERIFY(!btnOk->isEnabled());
    // No length limit.
    PWEdit1->setText(QString(300, QLatin1Char('p')));
    QCOMPARE(CountLabel1->text(), QStringLiteral("300"));
    // out only receives the text when OK is pressed, and the 300 characters arrive whole.
    btnOk->click();
    QCOMPARE(out, QString(300, QLatin1Char('p')));
    QCOMPARE(dialog.result(), int(QDialog::Accepted));

    // Asked for by a window of its own (a control window, say), it is centred on the main
    // window all the same.
    m_form->setGeometry(100, 100, 900, 700);
    QDialog caller(m_form);
    caller.setGeometry(20, 20, 200, 150);
    TSecureForm fromCaller(&caller, &out, &id);
    // caller has a different geometry from m_form, so the matching centres show that the dialog
    // centres on the main form rather than on its parent.
    QCOMPARE(fromCaller.geometry().center(), m_form->geometry().center());
}

void TestPassPhrase::enterPressesTheFocusedButton()
{
    // With a phrase long enough for OK, Enter on the focused Cancel still cancels.
    QString out;
    QString id = QStringLiteral("E1");
    TSecureForm dialog(m_form, &out, &id);
    auto *PWEdit1 = component<QLineEdit>(&dialog, "PWEdit1");
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    PWEdit1->setText(QString(40, QLatin1Char('k')));
    component<QPushButton>(&dialog, "btnCancel")->setFocus();
    // Return acts on the focused Cancel button even though the text is long enough for OK.
    QTest::keyClick(component<QPushButton>(&dialog, "btnCancel"), Qt::Key_Return);
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(out, QString());

    // Showing the same dialog again keeps the typed text, so Return in the edit accepts it with
    // all 40 characters.
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    PWEdit1->setFocus();
    QTest::keyClick(PWEdit1, Qt::Key_Return);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(out, QString(40, QLatin1Char('k')));
}

void TestPassPhrase::showPassPhraseRemasks()
{
    QString out;
    // A null id pointer is enough here, since this test only checks masking.
    TSecureForm dialog(m_form, &out, nullptr);
    auto *PWEdit1 = component<QLineEdit>(&dialog, "PWEdit1");
    auto *Timer1 = component<QTimer>(&dialog, "Timer1");
    PWEdit1->setText(Phrase);
    QCOMPARE(PWEdit1->echoMode(), QLineEdit::Password);
    QCOMPARE(Timer1->interval(), 20000);
    // The 20-second timer is shortened so that QTRY_VERIFY sees the box uncheck itself within its
    // timeout; remasking must leave the text unchanged.
    Timer1->setInterval(30);
    component<QCheckBox>(&dialog, "ShowPPBox1")->setChecked(true);
    QCOMPARE(PWEdit1->echoMode(), QLineEdit::Normal);
    QTRY_VERIFY(!component<QCheckBox>(&dialog, "ShowPPBox1")->isChecked());
    QCOMPARE(PWEdit1->echoMode(), QLineEdit::Password);
    QVERIFY(!Timer1->isActive());
    QCOMPARE(PWEdit1->text(), Phrase);
}

void TestPassPhrase::checkCodes_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("box");
    // In these rows only 0 accepts, and only -201 and -205 show a box; -102 and the unlisted -7
    // refuse without a box.
    QTest::newRow("accepted") << 0 << true << "";
    QTest::newRow("rejected") << -102 << false << "";
    QTest::newRow("database query") << -201 << false << "Server error database query";
    QTest::newRow("empty pass phrase") << -205 << false << "Server error password can not be empty";
    QTest::newRow("other code") << -7 << false << "";
}

void TestPassPhrase::checkCodes()
{
    QFETCH(int, code);
    QFETCH(bool, accepted);
    QFETCH(QString, box);
    ScriptedServer server;
    server.expect(passRequest("EXP-0042", Phrase.toLatin1())).sendInteger(code);
    server.startAndConnect(m_form->connection());
    MessageBoxRecorder boxes;
    QCOMPARE(m_form->CheckExperimentPassPhrase(QStringLiteral("EXP-0042"), Phrase), accepted);
    QVERIFY(server.waitFinished());
    QVERIFY2(server.failures().isEmpty(), qPrintable(server.failures().join(QLatin1Char('\n'))));
    if (box.isEmpty()) {
        QCOMPARE(boxes.count(), 0);
    } else {
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.last().text, box);
        QCOMPARE(boxes.last().title, QStringLiteral("Network Database"));
        QCOMPARE(boxes.last().flags, 0x30u);
    }
    // After any answer, the busy cursor must be gone and the connection must still be open.
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    QVERIFY(m_form->connection().connected());
}

void TestPassPhrase::checkSocketErrors()
{
    // A reset while the answer is awaited: its box, and "not accepted".
    ScriptedServer server;
    // reset drops the connection once the request arrives, so waiting for the answer fails as a
    // socket error.
    server.expect(passRequest("E1", Phrase.toLatin1())).reset();
    server.startAndConnect(m_form->connection());
    MessageBoxRecorder boxes;
    QVERIFY(!m_form->CheckExperimentPassPhrase(QStringLiteral("E1"), Phrase));
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().title, QStringLiteral("Socket Error"));
    QVERIFY(boxes.last().text.startsWith(
        QStringLiteral("Exception while communicating (WSAECONNRESET): ")));
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

void TestPassPhrase::checkWhileUnconnected()
{
    MessageBoxRecorder boxes;
    // Without startAndConnect there is no connection, and the check throws NoConnectionError
    // instead of showing a box; the cursor must still be restored.
    QVERIFY_THROWS_EXCEPTION(NoConnectionError,
                             m_form->CheckExperimentPassPhrase(QStringLiteral("E1"), Phrase));
    QCOMPARE(boxes.count(), 0);
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

void TestPassPhrase::rejectionKeepsTheText()
{
    ScriptedServer server;
    // The server refuses the first request with -102 and accepts an identical second one, so
    // AskExperimentPassPhrase must send the phrase again after showing the dialog a second time.
    server.expect(passRequest("E7", Phrase.toLatin1()))
        .sendInteger(-102)
        .expect(passRequest("E7", Phrase.toLatin1()))
        .sendInteger(0);
    server.startAndConnect(m_form->connection());
    MessageBoxRecorder boxes;
    QStringList second;
    // The same dialog is shown again after the refusal.
    DialogScript script;
    script.expect<TSecureForm>([](TSecureForm *d) { typePassPhrase(d, Phrase); })
        .expect<TSecureForm>([&](TSecureForm *d) {
            // These values are captured on the second showing to prove that the refused text, its
            // count and the enabled OK all carry over.
            second = {component<QLineEdit>(d, "PWEdit1")->text(),
                      component<QLabel>(d, "CountLabel1")->text(),
                      component<QPushButton>(d, "btnOk")->isEnabled() ? QStringLiteral("enabled")
                                                                      : QStringLiteral("disabled")};
            component<QPushButton>(d, "btnOk")->click();
        });
    QString accepted;
    QVERIFY(AskExperimentPassPhrase(m_form, QStringLiteral("E7"), &accepted));
    QCOMPARE(accepted, Phrase);
    QCOMPARE(script.shown(), 2);
    VERIFY_DIALOGS(script);
    QCOMPARE(second,
             (QStringList{Phrase, QString::number(Phrase.size()), QStringLiteral("enabled")}));
    QCOMPARE(boxes.count(), 0);
    QVERIFY(server.waitFinished());
    QVERIFY2(server.failures().isEmpty(), qPrintable(server.failures().join(QLatin1Char('\n'))));
}

void TestPassPhrase::serverErrorThenCancel()
{
    ScriptedServer server;
    // The stall gives anything sent after Cancel time to reach the server, and received() then
    // shows that nothing was.
    server.expect(passRequest("E9", Phrase.toLatin1())).sendInteger(-205).stall(300);
    server.startAndConnect(m_form->connection());
    MessageBoxRecorder boxes;
    DialogScript script;
    script.expect<TSecureForm>([](TSecureForm *d) { typePassPhrase(d, Phrase); })
        .expect<TSecureForm>(cancelPassPhrase);
    // The string is seeded so the test can tell that a cancelled ask leaves the output as it was.
    QString accepted = QStringLiteral("untouched");
    QVERIFY(!AskExperimentPassPhrase(m_form, QStringLiteral("E9"), &accepted));
    QCOMPARE(accepted, QStringLiteral("untouched"));
    QCOMPARE(script.shown(), 2);
    VERIFY_DIALOGS(script);
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().text, QStringLiteral("Server error password can not be empty"));
    QCOMPARE(boxes.last().title, QStringLiteral("Network Database"));
    QVERIFY(server.waitFinished());
    // Cancel sends nothing more.
    QCOMPARE(server.received(), passRequest("E9", Phrase.toLatin1()));
}

SHELL_TEST_MAIN(TestPassPhrase)
#include "tst_passphrase.moc"
