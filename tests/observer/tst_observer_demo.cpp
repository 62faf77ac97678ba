/*
 * End-to-end check of the observer against a netserver process started in demo mode with a
 * one-second tick. The selection window lists the demo's analysers, two running ones are opened,
 * and device 1's control window is then driven through details, polling, pause, stop and summary.
 * The server's state is read straight from its SQLite database with storedStatus, and the window's
 * state is read from child widgets looked up by object name. One server process serves the whole
 * test case: initTestCase starts it and cleanupTestCase stops it.
 */
#include "net/netio.h"
#include "net/securebf.h"
#include "observer/labsummary.h"
#include "observer/pauseinfo.h"
#include "observer/observer.h"
#include "observer/statusconsole.h"
#include "platform/ExceptionLog.h"
#include "platform/connection/TcpClient.h"
#include "platform/widgets/LedDigits.h"
#include "tests/observer/ObserverFixture.h"
#include "tests/support/MessageBoxRecorder.h"
#include "tests/support/DialogScript.h"
#include "tests/support/NetserverProcess.h"
#include "tests/support/TestSession.h"

#include <QAbstractButton>
#include <QLabel>
#include <QListWidget>
#include <QTest>
#include <QTimer>

#include <sqlite3.h>

namespace {

// The status the server's database holds for a device's status row.
QString storedStatus(const QString &databasePath, int device)
{
    // Any failure to open, prepare or step, or a missing row, returns an empty string.
    sqlite3 *db = nullptr;
    QString status;
    if (sqlite3_open_v2(databasePath.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) ==
        SQLITE_OK) {
        // Lets the read wait up to two seconds while the server holds a write lock, instead of
        // failing at once.
        sqlite3_busy_timeout(db, 2000);
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT status FROM xpstatus_tbl WHERE deviceid = ?1", -1,
                               &statement, nullptr) == SQLITE_OK) {
            sqlite3_bind_int(statement, 1, device);
            if (sqlite3_step(statement) == SQLITE_ROW)
                status = QString::fromUtf8(
                    reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)));
            sqlite3_finalize(statement);
        }
    }
    // This runs even when the open failed, because sqlite3_open_v2 can return a handle on error.
    // sqlite3_close on null does nothing.
    sqlite3_close(db);
    return status;
}

QString label(QObject *form, const char *name)
{
    // The named label must exist, because the pointer is dereferenced without a check.
    return form->findChild<QLabel *>(QLatin1String(name))->text();
}

// What a poll of a running device changes: progress, times and temperatures.
QStringList runningValues(TControlForm *form)
{
    // The five texts are compared as a whole, so a change in any one of them counts as a new poll
    // result.
    return {label(form, "CompletedLabel1"), label(form, "ActiveLabel1"),
            label(form, "TimeLeftLabel1"),
            form->findChild<LedDigits *>(QStringLiteral("CoverLED1"))->caption(),
            form->findChild<LedDigits *>(QStringLiteral("CassetteLED1"))->caption()};
}

} // namespace

class TestObserverDemo : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // The demo's rows move on every second, so polls see new values.
        QVERIFY2(m_server.start(
                     {QStringLiteral("--demo"), QStringLiteral("--tick"), QStringLiteral("1")}),
                 m_server.errorOutput().constData());
    }

    void cleanupTestCase() { m_server.stop(); }

    void viewOpenPollPauseStopAndSummary()
    {
        // Records every message box, so the later count checks prove that no error was shown.
        MessageBoxRecorder boxes;
        TestSession session;
        QVERIFY(m_server.connectAndLogOn(session.client));
        // The windows' owner, as the main window is in the program.
        QWidget owner;

        // The selection window lists the demo's analysers.
        auto *selection = new TObserverForm(&owner);
        selection->show();
        QVERIFY(selection->isVisible());
        auto list = selection->findChild<QListWidget *>(QStringLiteral("DeviceListBox1"));
        // Item 0 is device 1. Its text carries the suffix of the demo's running experiment.
        QVERIFY(list->item(0)->text().startsWith(
            QStringLiteral("Vessalyte C Device 1      VX-2026-0141")));
        QCOMPARE(list->item(5)->text(), QStringLiteral("Vessalyte C Device 6 - not available"));
        QVERIFY(list->item(0)->flags() & Qt::ItemIsEnabled);
        QVERIFY(!(list->item(5)->flags() & Qt::ItemIsEnabled));

        // Tick two running analysers and open them.
        list->item(0)->setCheckState(Qt::Checked);
        list->item(2)->setCheckState(Qt::Checked);
        // Opening fills ControlForms at index device − 1 and hides the selection window.
        selection->findChild<QAbstractButton *>(QStringLiteral("btnOk"))->click();
        QVERIFY(selection->isHidden());
        QVERIFY(ControlForms[0]);
        QVERIFY(ControlForms[2]);
        TControlForm *device1 = ControlForms[0];
        QCOMPARE(device1->windowTitle(), QStringLiteral("Network Experiment Observer:  Device #1"));
        QCOMPARE(ControlForms[2]->windowTitle(),
                 QStringLiteral("Network Experiment Observer:  Device #3"));
        QCOMPARE(label(device1, "ActivityLabel1"), QStringLiteral("running"));
        QCOMPARE(label(ControlForms[2], "ActivityLabel1"), QStringLiteral("paused"));

        // Details, then polls until the demo's next step shows new values.
        device1->findChild<QAbstractButton *>(QStringLiteral("btnDetails"))->click();
        QVERIFY(!device1->findChild<QWidget *>(QStringLiteral("Panel3"))->isHidden());
        QVERIFY(label(device1, "CompletedLabel1").endsWith(QStringLiteral("% Completed")));
        const QStringList before = runningValues(device1);
        // A 200 ms poll against the demo's one-second tick lets the change appear well within the
        // 10 s wait.
        device1->findChild<QTimer *>(QStringLiteral("Timer1"))->setInterval(200);
        QTRY_VERIFY_WITH_TIMEOUT(runningValues(device1) != before, 10000);
        QCOMPARE(boxes.count(), 0);

        // Pause: the server's row now reads paused. Then the summary of the experiment, as
        // its row holds it.
        QString summaryText;
        // The dialogs are expected in this order: the pause notice, then the summary. Each handler
        // closes its dialog so the click that opened it can return.
        DialogScript dialogs;
        dialogs.expect<TPauseInformForm>([](TPauseInformForm *notice) { notice->close(); })
            .expect<TSummaryForm>([&](TSummaryForm *summary) {
                summaryText = summary->summaryText();
                summary->close();
            });
        device1->findChild<QAbstractButton *>(QStringLiteral("btnPause"))->click();
        // The row already reads paused when the click returns, so the pause request finishes
        // inside the click.
        QCOMPARE(storedStatus(m_server.databasePath(), 1), QStringLiteral("paused"));
        QCOMPARE(label(device1, "ActivityLabel1"), QStringLiteral("paused"));

        // Stop: the server's row reads stopped, and so does the window after its double read.
        device1->setStoppedReadDelay(0);
        device1->findChild<QAbstractButton *>(QStringLiteral("btnStop"))->click();
        QCOMPARE(storedStatus(m_server.databasePath(), 1), QStringLiteral("stopped"));
        QCOMPARE(label(device1, "ActivityLabel1"), QStringLiteral("stopped"));
        // Once the experiment is stopped, the window stops polling.
        QVERIFY(!device1->findChild<QTimer *>(QStringLiteral("Timer1"))->isActive());

        device1->findChild<QAbstractButton *>(QStringLiteral("btnSummary"))->click();
        QVERIFY(summaryText.contains(QStringLiteral("VX-2026-0141")));
        QCOMPARE(boxes.count(), 0);
        // Checks that both scripted dialogs appeared.
        VERIFY_DIALOGS(dialogs);
        // The control windows go with their owner.
        for (auto &form : ControlForms)
            form = nullptr;
    }

private:
    // Shared by every slot, with the server started once for the whole test case.
    NetserverProcess m_server;
};

OBSERVER_TEST_MAIN(TestObserverDemo)
#include "tst_observer_demo.moc"
