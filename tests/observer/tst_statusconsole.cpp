/*
 * Tests the selection window TObserverForm against a ScriptedServer that expects each request line
 * in order and answers with scripted bytes, so every database exchange is pinned down. Exchanges
 * happen when the window is built, on Open, and on its timers. Each test queues a script, calls
 * fixture.connect(), and then constructs the form, whose constructor runs the build. The scripts
 * encode the build order: row counts of xpsetup_tbl, then xpstatus_tbl, then the configuration row
 * with devicedata, then a set-up row request and a status row request for each available device.
 * Message boxes are captured and checked by text, title and flags, and VERIFY_SCRIPT_PLAYED
 * confirms that every expected line arrived.
 */
#include "observer/statusconsole.h"
#include "platform/Errors.h"
#include "platform/connection/TcpClient.h"
#include "tests/observer/ObserverFixture.h"
#include "tests/support/Drive.h"
#include "tests/support/MessageBoxRecorder.h"
#include "tests/support/TestFiles.h"

#include <QAbstractButton>
#include <QLabel>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace DeviceScript;

namespace {

QListWidget *list(TObserverForm &form)
{
    return form.findChild<QListWidget *>(QStringLiteral("DeviceListBox1"));
}

QAbstractButton *openButton(TObserverForm &form)
{
    return form.findChild<QAbstractButton *>(QStringLiteral("btnOk"));
}

bool enabled(TObserverForm &form, int device)
{
    // Devices are numbered from 1 and list items from 0.
    return list(form)->item(device - 1)->flags() & Qt::ItemIsEnabled;
}

QString text(TObserverForm &form, int device)
{
    return list(form)->item(device - 1)->text();
}

// The two emptiness tests, both tables holding rows.
void bothTablesHaveRows(ScriptedServer &server)
{
    // Non-empty answers to both row-count requests, so the build goes on to the configuration
    // request.
    server.expectLine(tableRows("xpsetup_tbl")).send(rows({{"1"}, {"2"}}));
    server.expectLine(tableRows("xpstatus_tbl")).send(rows({{"1"}}));
}

// A build in which the listed devices are available, each with a set-up row only.
void buildWithSetupRows(ScriptedServer &server,
                        const QByteArray &devicedata,
                        const QList<int> &devices)
{
    // The devices must be listed in ascending order and match the available ones in devicedata,
    // because their requests are expected in that order. Device d's set-up row carries the id 10 +
    // d, for example "11" for device 1.
    bothTablesHaveRows(server);
    server.expectLine(config()).send(rows({configRow(devicedata)}));
    for (int d : devices) {
        server.expectLine(deviceRow("xpsetup_tbl", d))
            .send(rows({setupRow(QByteArray::number(10 + d), "running")}));
        server.expectLine(deviceRow("xpstatus_tbl", d)).send(rows({}));
    }
}

} // namespace

class TestStatusConsole : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void bothTablesEmptyShowOnlyTheInformation()
    {
        ObserverFixture fixture;
        // With both tables empty, the build stops here and sends no configuration request.
        fixture.server.expectLine(tableRows("xpsetup_tbl")).send(rows({}));
        fixture.server.expectLine(tableRows("xpstatus_tbl")).send(rows({}));
        fixture.connect();
        MessageBoxRecorder boxes;
        TObserverForm form(fixture.owner.get());
        // The script must have been played to the end, and failures() is empty only if no
        // unexpected line arrived.
        QVERIFY(fixture.server.waitFinished());
        QVERIFY(form.LoadFailed);
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(
            boxes.last().text,
            QStringLiteral("No Experiment found! Please define Experiment first and try again!"));
        QCOMPARE(boxes.last().title, QStringLiteral("Information"));
        QCOMPARE(boxes.last().flags, 0x40u);
        QVERIFY(!openButton(form)->isEnabled());
        QVERIFY(fixture.server.failures().isEmpty());
    }

    void noDefaultRowLeavesEveryItemAsDesigned()
    {
        ObserverFixture fixture;
        bothTablesHaveRows(fixture.server);
        // No configuration row means there is no devicedata, so all eight items stay disabled with
        // the not-available text and no box appears.
        fixture.server.expectLine(config()).send(rows({}));
        fixture.connect();
        MessageBoxRecorder boxes;
        TObserverForm form(fixture.owner.get());
        QVERIFY(!form.LoadFailed);
        QCOMPARE(boxes.count(), 0);
        for (int d = 1; d <= 8; ++d) {
            QVERIFY(!enabled(form, d));
            QCOMPARE(text(form, d), QStringLiteral("Vessalyte C Device %1 - not available").arg(d));
        }
        QVERIFY(!openButton(form)->isEnabled());
        VERIFY_SCRIPT_PLAYED(fixture.server);
    }

    void pairsOfDeviceDataAndBothSuffixes()
    {
        ObserverFixture fixture;
        auto &server = fixture.server;
        bothTablesHaveRows(server);
        server.expectLine(config()).send(rows({configRow("1:1:2:0:3:1")}));
        // Device 1 has rows in both tables (the status reply repeats its row: the last wins);
        // device 3 in neither. Device 2 is not available and sends no request.
        server.expectLine(deviceRow("xpsetup_tbl", 1)).send(rows({setupRow("17", "paused")}));
        // Two status rows come back for one device. The expected text shows only the last one, 17
        // running.
        server.expectLine(deviceRow("xpstatus_tbl", 1))
            .send(rows({statusRow("16", "stopped"), statusRow("17", "running")}));
        server.expectLine(deviceRow("xpsetup_tbl", 3)).send(rows({}));
        server.expectLine(deviceRow("xpstatus_tbl", 3)).send(rows({}));
        fixture.connect();
        MessageBoxRecorder boxes;
        TObserverForm form(fixture.owner.get());
        VERIFY_SCRIPT_PLAYED(server);
        QVERIFY(!form.LoadFailed);
        QCOMPARE(boxes.count(), 0);
        // The set-up row adds its suffix first and the status row adds a second one after it.
        QCOMPARE(text(form, 1), QStringLiteral("Vessalyte C Device 1      17          paused"
                                               "      17          running"));
        QVERIFY(enabled(form, 1));
        QCOMPARE(text(form, 2), QStringLiteral("Vessalyte C Device 2 - not available"));
        QVERIFY(!enabled(form, 2));
        // Device 3 is available but has no rows, so it gets the plain text and stays disabled.
        QCOMPARE(text(form, 3), QStringLiteral("Vessalyte C Device 3"));
        QVERIFY(!enabled(form, 3));
        for (int d = 4; d <= 8; ++d) {
            QCOMPARE(text(form, d), QStringLiteral("Vessalyte C Device %1 - not available").arg(d));
            QVERIFY(!enabled(form, d));
        }
    }

    void noDeviceAvailableShowsItsMessageAndTheWindow()
    {
        ObserverFixture fixture;
        bothTablesHaveRows(fixture.server);
        // No device is available, so a warning box appears, but the load still counts as
        // successful.
        fixture.server.expectLine(config()).send(rows({configRow("1:0:2:0")}));
        fixture.connect();
        MessageBoxRecorder boxes;
        TObserverForm form(fixture.owner.get());
        QVERIFY(!form.LoadFailed);
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(
            boxes.last().text,
            QStringLiteral("No device found in the database!\n\nPlease go to the Configuration "
                           "menu and select Devices... and configure attached devices!"));
        QCOMPARE(boxes.last().flags, 0x30u);
        VERIFY_SCRIPT_PLAYED(fixture.server);
    }

    void failuresOfTheBuild_data()
    {
        // failingStep picks which of the three build requests gets an error reply.
        QTest::addColumn<int>("failingStep");
        QTest::newRow("set-up emptiness test") << 0;
        QTest::newRow("status emptiness test") << 1;
        QTest::newRow("configuration") << 2;
    }
    void failuresOfTheBuild()
    {
        QFETCH(int, failingStep);
        ObserverFixture fixture;
        auto &server = fixture.server;
        server.expectLine(tableRows("xpsetup_tbl"))
            .send(failingStep == 0 ? Wire::integer(-201) : rows({{"1"}}));
        // Later requests are queued only when the build reaches them, because it stops at the
        // first failing step.
        if (failingStep >= 1)
            server.expectLine(tableRows("xpstatus_tbl"))
                .send(failingStep == 1 ? Wire::integer(-201) : rows({{"1"}}));
        if (failingStep >= 2)
            server.expectLine(config()).send(Wire::integer(1) + Wire::integer(-203));
        fixture.connect();
        MessageBoxRecorder boxes;
        TObserverForm form(fixture.owner.get());
        QVERIFY(form.LoadFailed);
        // Each failure gives two boxes: the server's error under the Network Database title, then
        // the general database-operation message.
        QCOMPARE(boxes.count(), 2);
        QCOMPARE(boxes.calls().at(0).title, QStringLiteral("Network Database"));
        QCOMPARE(boxes.calls().at(1).text, QStringLiteral("Error during database operation!"));
        QCOMPARE(boxes.calls().at(1).flags, 0x30u);
        VERIFY_SCRIPT_PLAYED(server);
    }

    void exceptionInTheConstructorFailsTheLoad()
    {
        ObserverFixture fixture;
        bothTablesHaveRows(fixture.server);
        // A configuration row with too few cells for devicedata.
        fixture.server.expectLine(config()).send(rows({{"1", "DEFAULT"}}));
        fixture.connect();
        MessageBoxRecorder boxes;
        TObserverForm form(fixture.owner.get());
        QVERIFY(form.LoadFailed);
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.last().text, QStringLiteral("Error during loading..."));
        QCOMPARE(boxes.last().flags, 0u);
    }

    void openCreatesRaisesAndSkipsFailedWindows()
    {
        ObserverFixture fixture;
        auto &server = fixture.server;
        // Devices 1, 2, 5 and 7 are available. Devices 3, 4 and 6 are not.
        buildWithSetupRows(server, "1:1:2:1:3:0:4:0:5:1:6:0:7:1", {1, 2, 5, 7});
        // Open: device 2 has a set-up row, device 5 only a status row, device 7 fails.
        server.expectLine(deviceRow("xpsetup_tbl", 2)).send(rows({setupRow("12", "running")}));
        server.expectLine(deviceRow("xpsetup_tbl", 2)).send(rows({setupRow("12", "running")}));
        server.expectLine(deviceRow("xpsetup_tbl", 5)).send(rows({}));
        server.expectLine(deviceRow("xpstatus_tbl", 5)).send(rows({statusRow("15", "paused")}));
        server.expectLine(deviceRow("xpstatus_tbl", 5)).send(rows({statusRow("15", "paused")}));
        // The error reply for device 7 means no window is created for it, and its two boxes
        // appear.
        server.expectLine(deviceRow("xpsetup_tbl", 7)).send(Wire::integer(-201));
        // The second selection window: a fresh build; Open then sends nothing for device 2.
        buildWithSetupRows(server, "1:1:2:1:3:0:4:0:5:1:6:0:7:1", {1, 2, 5, 7});
        fixture.connect();
        MessageBoxRecorder boxes;

        // The form is created with new so that it lives under owner after it hides itself on Open.
        auto form = new TObserverForm(fixture.owner.get());
        form->show();
        // Open stays disabled until an item is checked.
        QVERIFY(!openButton(*form)->isEnabled());
        list(*form)->item(1)->setCheckState(Qt::Checked);
        list(*form)->item(4)->setCheckState(Qt::Checked);
        list(*form)->item(6)->setCheckState(Qt::Checked);
        QVERIFY(openButton(*form)->isEnabled());
        openButton(*form)->click();

        QVERIFY(form->isHidden());
        QVERIFY(ControlForms[1]);
        QVERIFY(ControlForms[4]);
        QVERIFY(!ControlForms[6]);
        QCOMPARE(ControlForms[1]->windowTitle(),
                 QStringLiteral("Network Experiment Observer:  Device #2"));
        QCOMPARE(ControlForms[4]->windowTitle(),
                 QStringLiteral("Network Experiment Observer:  Device #5"));
        // Windows are placed at (51, 113) plus 20 pixels per item index: index 1 gives +20 and
        // index 4 gives +80.
        QCOMPARE(ControlForms[1]->pos(), QPoint(51 + 20, 113 + 20));
        QCOMPARE(ControlForms[4]->pos(), QPoint(51 + 80, 113 + 80));
        QVERIFY(ControlForms[1]->isVisible());
        QVERIFY(ControlForms[4]->isVisible());
        QCOMPARE(boxes.count(), 2);
        QCOMPARE(boxes.calls().at(0).text, QStringLiteral("Server error database query"));
        QCOMPARE(boxes.calls().at(1).text, QStringLiteral("Error during database operation!"));

        // Reopening device 2: the window that exists is raised, unchanged. (A hidden one
        // would be freed by the main window's idle pass before it could be reopened.)
        TControlForm *existing = ControlForms[1];
        // A position no new window would get, so an unchanged position proves the window was not
        // rebuilt.
        existing->move(300, 300);
        auto again = new TObserverForm(fixture.owner.get());
        list(*again)->item(1)->setCheckState(Qt::Checked);
        // Device 2's window already exists, so Open sends no request for it.
        openButton(*again)->click();
        QCOMPARE(ControlForms[1], existing);
        QVERIFY(existing->isVisible());
        QCOMPARE(existing->pos(), QPoint(300, 300));
        VERIFY_SCRIPT_PLAYED(server);
    }

    void aSecondOpenWhileTheFirstBuildsItsWindowsDoesNothing()
    {
        ObserverFixture fixture;
        auto &server = fixture.server;
        buildWithSetupRows(server, "1:1", {1});
        const QByteArray reply = rows({setupRow("11", "running")});
        // The reply is split after 10 bytes with a 300 ms stall, so the first Open is still
        // reading while the event loop runs.
        server.expectLine(deviceRow("xpsetup_tbl", 1))
            .send(reply.left(10))
            .stall(300)
            .send(reply.mid(10));
        // The second read of device 1's set-up row that every Open makes for a device with a
        // set-up row.
        server.expectLine(deviceRow("xpsetup_tbl", 1)).send(reply);
        fixture.connect();
        MessageBoxRecorder boxes;
        auto form = new TObserverForm(fixture.owner.get());
        form->show();
        list(*form)->item(0)->setCheckState(Qt::Checked);
        // The second press comes while the first one's control window reads its rows.
        QTimer::singleShot(100, form, [form] { openButton(*form)->click(); });
        openButton(*form)->click();
        QCOMPARE(boxes.count(), 0);
        QVERIFY(ControlForms[0]);
        QVERIFY(!ControlForms[0]->LoadFailed);
        // Counts windows under owner, so a duplicate window would show up even if ControlForms
        // were overwritten.
        QCOMPARE(fixture.owner->findChildren<TControlForm *>().size(), 1);
        VERIFY_SCRIPT_PLAYED(server);
    }

    void ticksSwapTheTimers()
    {
        ObserverFixture fixture;
        buildWithSetupRows(fixture.server, "1:1:2:1", {1, 2});
        fixture.connect();
        TObserverForm form(fixture.owner.get());
        auto timer2 = form.findChild<QTimer *>(QStringLiteral("Timer2"));
        auto timer3 = form.findChild<QTimer *>(QStringLiteral("Timer3"));
        // With nothing checked, the 10 s refresh timer runs and the 30 s timer is idle.
        QVERIFY(timer2->isActive());
        QVERIFY(!timer3->isActive());
        QCOMPARE(timer2->interval(), 10000);
        QCOMPARE(timer3->interval(), 30000);

        list(form)->item(0)->setCheckState(Qt::Checked);
        // Checking an item suspends the refresh by swapping the two timers.
        QVERIFY(!timer2->isActive());
        QVERIFY(timer3->isActive());
        // A second tick leaves the suspension counting from the first one.
        timer3->setInterval(5000);
        timer3->start();
        // Waits until at least 20 ms of the shortened 5 s interval have passed, so a restart would
        // show up as a larger remaining time.
        QTRY_VERIFY(timer3->remainingTime() < 4980);
        list(form)->item(1)->setCheckState(Qt::Checked);
        QVERIFY(timer3->remainingTime() < 4980);

        // Unchecking one of two checked items keeps the suspension. Unchecking the last one brings
        // back the refresh timer and disables Open.
        list(form)->item(0)->setCheckState(Qt::Unchecked);
        QVERIFY(timer3->isActive());
        list(form)->item(1)->setCheckState(Qt::Unchecked);
        QVERIFY(timer2->isActive());
        QVERIFY(!timer3->isActive());
        QVERIFY(!openButton(form)->isEnabled());

        list(form)->item(0)->setCheckState(Qt::Checked);
        // When the suspension runs out with an item still checked, the refresh timer resumes
        // anyway.
        fireTimer(timer3);
        QVERIFY(timer2->isActive());
        QVERIFY(!timer3->isActive());
    }

    void refreshClearsTicksAndSkipsWhileAnExchangeIsOpen()
    {
        ObserverFixture fixture;
        // Two builds are queued: one for the constructor and one for the refresh tick that runs
        // later.
        buildWithSetupRows(fixture.server, "1:1", {1});
        buildWithSetupRows(fixture.server, "1:1", {1});
        fixture.connect();
        TObserverForm form(fixture.owner.get());
        list(form)->item(0)->setCheckState(Qt::Checked);
        QVERIFY(openButton(form)->isEnabled());
        {
            // Another window's exchange holds the connection: the tick sends nothing.
            TcpExchange other(fixture.session.client);
            fireTimer(form.findChild<QTimer *>(QStringLiteral("Timer2")));
        }
        QCOMPARE(list(form)->item(0)->checkState(), Qt::Checked);
        // This tick rebuilds from the second script: it posts the alert, clears the check,
        // disables Open and enables device 1 again.
        fireTimer(form.findChild<QTimer *>(QStringLiteral("Timer2")));
        QCOMPARE(fixture.session.lastAlert(),
                 QStringLiteral("Updating available selection and status every 10s"));
        QCOMPARE(list(form)->item(0)->checkState(), Qt::Unchecked);
        QVERIFY(!openButton(form)->isEnabled());
        QVERIFY(enabled(form, 1));
        VERIFY_SCRIPT_PLAYED(fixture.server);
    }

    void refreshWithoutConnectionRaisesNoConnection()
    {
        ObserverFixture fixture;
        buildWithSetupRows(fixture.server, "1:1", {1});
        fixture.connect();
        TObserverForm form(fixture.owner.get());
        QVERIFY(enabled(form, 1));
        // With no connection, the next tick's request throws NoConnectionError.
        fixture.session.client.closeConnection();
        // The tick's failure reaches the program's exception log.
        QTemporaryDir dir;
        const QString log = dir.filePath(QStringLiteral("ZelException.txt"));
        // Sends the exception log to a temporary file. Setting an empty name afterwards stops the
        // log from writing there.
        ExceptionLog::instance()->setLogFile(log);
        fireTimer(form.findChild<QTimer *>(QStringLiteral("Timer2")));
        ExceptionLog::instance()->setLogFile(QString());
        QVERIFY(readFile(log).contains(NoConnectionError().message().toUtf8()));
        // The failed tick leaves device 1 disabled and unchecked.
        QVERIFY(!enabled(form, 1));
        QCOMPARE(list(form)->item(0)->checkState(), Qt::Unchecked);
    }
};

OBSERVER_TEST_MAIN(TestStatusConsole)
#include "tst_statusconsole.moc"
