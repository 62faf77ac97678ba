/*
 * Drives the main window's Workshop command against a scripted server, in three Qt test cases.
 * Each case builds a MainWindowFixture and queues the server lines it expects together with their
 * replies before it connects. It then arms a DialogScript whose callbacks act on each dialog as it
 * appears, and fires the command. Afterwards it checks the dialogs that were seen, the recorded
 * message boxes, the status label and any alert, and it checks that the whole server script was
 * played. The callbacks have to be armed before the command is fired, because they act on dialogs
 * that the command opens.
 */
#include "platform/DesktopAlert.h"
#include "tests/support/Component.h"
#include "tests/support/DialogScript.h"
#include "tests/support/MainWindowFixture.h"
#include "tests/support/MessageBoxRecorder.h"
#include "tests/support/ProgramTestMain.h"
#include "tests/workshop/PickerScript.h"
#include "tests/workshop/WorkshopFixture.h"
#include "workshop/openworkshop.h"
#include "workshop/workshop.h"

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

using namespace PickerScript;
using namespace WorkshopLook;
using namespace WorkshopScript;

// The main window's Workshop command against a scripted server: the picker, the alert that
// names the experiment chosen, and the workshop of that experiment.
class TestWorkshopCommand : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Pins the default locale so that formatted text, such as the day-first date compared
        // below, comes out the same on every machine.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
        // Scales the alerts' timing down to a hundredth, so their timers do not hold the tests up.
        DesktopAlert::setTimeScale(0.01);
    }

    // The main window's Workshop command: the picker, then the workshop of the experiment
    // chosen, after the alert.
    void workshopCommandOpensTheChosenExperiment()
    {
        MainWindowFixture fixture;
        // The picker's list request is answered first, and scriptOpen then queues the exchanges
        // the workshop makes as it opens, in the order the command makes them.
        fixture.server.expectLine(ListLine).send(Record().reply());
        scriptOpen(fixture.server);
        fixture.connect();
        QString shownRow;
        DialogScript dialogs;
        // The first callback accepts any widget (the picker), makes its first row current and
        // presses OK. The second callback reads the workshop's first data row and then closes the
        // workshop with Cancel.
        dialogs
            .expectAny([](QWidget *picker) {
                auto *list = picker->findChild<QTreeWidget *>(QStringLiteral("OpenEditView1"));
                list->setCurrentItem(list->topLevelItem(0));
                picker->findChild<QPushButton *>(QStringLiteral("btnOk"))->click();
            })
            .expect<TWorkshopForm>([&](TWorkshopForm *workshop) {
                // Row 0's cells are joined with single spaces into the string that is compared
                // after the command.
                shownRow = rowTexts(dataSheet(workshop), 0).join(u' ');
                component<QPushButton>(workshop, "btnCancel")->click();
            });
        fixture.zel->findChild<QAction *>(QStringLiteral("GraphsChartsWorkshop1"))->trigger();
        VERIFY_DIALOGS(dialogs);
        QCOMPARE(shownRow, QStringLiteral("19/01/2010 12:30:00 0.100 0.200 0.300"));
        QCOMPARE(fixture.zel->findChild<QLabel *>(QStringLiteral("StatusLabel1"))->text(),
                 QStringLiteral("Experiment ID: VX-7"));
        // Once the workshop has closed through Cancel, the global WorkshopForm pointer is back to
        // null.
        QCOMPARE(WorkshopForm, nullptr);
        VERIFY_SCRIPT_PLAYED(fixture.server);
    }

    void workshopCommandAlertsTheChosenExperiment()
    {
        MainWindowFixture fixture;
        // The list holds a single row, VX-7, so selectExperiment has exactly one row to choose.
        fixture.server.expectLine(ListLine).send(Wire::rowSet({experimentRow("VX-7", "7")}));
        // Then the workshop of the experiment asks for its record; without one it is not shown.
        fixture.server.expectLine(recordLine()).send(Wire::integer(0));
        fixture.connect();
        MessageBoxRecorder boxes;
        DialogScript dialogs;
        dialogs.expect<TOpenWorkshopForm>([](TOpenWorkshopForm *form) {
            // LoadFailed is false here, which shows the list reply was read before the choice is
            // made.
            QVERIFY(!form->LoadFailed);
            selectExperiment(form, QStringLiteral("VX-7"));
            button(form, "btnOk")->click();
        });
        // The panel button reaches the same command as the menu action, and it is the button that
        // is tested here.
        fixture.zel->findChild<QAbstractButton *>(QStringLiteral("WorkshopPanelButton1"))->click();
        VERIFY_DIALOGS(dialogs);
        // The zero reply to the record request yields exactly this one box. The alert and the
        // status label still name the chosen experiment even though the workshop never opens.
        verifyBoxes(boxes, {QStringLiteral(
                               "Error|48|Error during database operation or no records found!")});
        QCOMPARE(fixture.zel->findChild<QLabel *>(QStringLiteral("StatusLabel1"))->text(),
                 QStringLiteral("Experiment ID: VX-7"));
        auto alert = fixture.zel->findChild<DesktopAlert *>();
        QVERIFY(alert);
        QCOMPARE(alert->findChild<QLabel *>(QStringLiteral("MessageText"))->text(),
                 QStringLiteral("Experiment ID: VX-7"));
        // The picker is gone with its command.
        QTRY_VERIFY(!fixture.zel->findChild<TOpenWorkshopForm *>());
        VERIFY_SCRIPT_PLAYED(fixture.server);
    }

    void workshopCommandEndsWithoutAChoice()
    {
        MainWindowFixture fixture;
        // Two list requests are queued, one for each run: the first succeeds, and the second is
        // answered with an error code so that the load fails.
        fixture.server.expectLine(ListLine).send(Wire::rowSet({experimentRow("VX-7", "7")}));
        fixture.server.expectLine(ListLine).send(Wire::integer(-201));
        fixture.connect();
        auto status = fixture.zel->findChild<QLabel *>(QStringLiteral("StatusLabel1"));
        // The label's text is kept, so the end of the test can show that neither run changed it.
        const QString before = status->text();
        MessageBoxRecorder boxes;
        auto command = fixture.zel->findChild<QAction *>(QStringLiteral("GraphsChartsWorkshop1"));
        {
            // Closed with Esc: no alert.
            DialogScript dialogs;
            dialogs.expect<TOpenWorkshopForm>([](TOpenWorkshopForm *form) {
                selectExperiment(form, QStringLiteral("VX-7"));
                QTest::keyClick(form, Qt::Key_Escape);
            });
            command->trigger();
            VERIFY_DIALOGS(dialogs);
        }
        {
            // A list that fails to load: its messages, and no picker to be seen.
            DialogScript dialogs;
            command->trigger();
            VERIFY_DIALOGS(dialogs);
            // A list that fails to load opens no dialog at all, so the script saw nothing.
            QCOMPARE(dialogs.shown(), 0);
        }
        // Both boxes come from the failing run and arrive in this order. The run closed with Esc
        // adds none.
        verifyBoxes(boxes, {QStringLiteral("Network Database|48|Server error database query"),
                            DatabaseError});
        QCOMPARE(status->text(), before);
        QVERIFY(!fixture.zel->findChild<DesktopAlert *>());
        // QTRY_VERIFY keeps processing events until the check holds or the wait times out, which
        // gives a deferred removal of the picker time to happen.
        QTRY_VERIFY(!fixture.zel->findChild<TOpenWorkshopForm *>());
        VERIFY_SCRIPT_PLAYED(fixture.server);
    }
};

PROGRAM_TEST_MAIN(TestWorkshopCommand)
#include "tst_workshopcommand.moc"
