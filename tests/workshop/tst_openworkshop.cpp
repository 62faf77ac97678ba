/*
 * Drives the experiment picker TOpenWorkshopForm against a scripted server. PickerFixture
 * connects, builds the picker, and owns the three variables the picker writes back: experiment id,
 * secure flag and pass phrase. Each test first queues the request lines and replies the server
 * expects, then builds the picker; the constructor sends the list request. DialogScript then acts
 * in each modal window as exec or a button opens it, in the order the script lists them. The
 * checks cover column layout, sorting, button states, load and summary failures with their boxes
 * and log, and the pass-phrase loop for secure rows.
 */
#include "workshop/openworkshop.h"
#include "net/securebf.h"
#include "observer/labsummary.h"
#include "platform/DesktopAlert.h"
#include "platform/connection/TcpClient.h"
#include "tests/dialogs/DialogsTestSupport.h"
#include "tests/observer/ObserverFixture.h"
#include "tests/support/DialogScript.h"
#include "tests/support/Component.h"
#include "tests/support/MessageBoxRecorder.h"
#include "tests/support/TextList.h"
#include "tests/support/PassPhraseDialog.h"
#include "tests/workshop/PickerScript.h"

#include <QAbstractButton>
#include <QFile>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <numeric>

using namespace PickerScript;

namespace {

// Both phrases are over 32 characters long. The server script expects each one's exact bytes after
// a PASS line: the wrong one is answered with -102 and the right one with 0.
const QByteArray RightPhrase = "the right pass phrase of 32 or more chars";
const QByteArray WrongPhrase = "a wrong pass phrase, also 32 chars long";

// A picker's caller: its three variables, on a connection to the scripted server.
class PickerFixture : public ObserverFixture
{
public:
    // Connects and builds the picker; the script must hold the list request.
    TOpenWorkshopForm *open()
    {
        // The connection must exist before build, because the picker's constructor loads the list
        // from the server.
        connect();
        return build();
    }
    // Kept apart from open so loadOutcomes can build a picker that has never connected.
    TOpenWorkshopForm *build()
    {
        // The picker writes its choice through these pointers. Each test declares its picker after
        // the fixture, so the picker is destroyed first.
        return new TOpenWorkshopForm(owner.get(), &experimentId, &secure, &passPhrase);
    }

    // These stay empty and false unless the picker accepts a choice; tests read them to see what
    // was handed back.
    QString experimentId;
    bool secure = false;
    QString passPhrase;
};

QStringList rowTexts(const TOpenWorkshopForm *picker, int row)
{
    QStringList texts;
    // Rows are taken in the order shown, so after a sort row 0 is the first row on screen.
    const QTreeWidgetItem *item = list(picker)->topLevelItem(row);
    for (int c = 0; c < TOpenWorkshopForm::ColumnCount; ++c)
        texts << item->text(c);
    return texts;
}

QStringList devices(const TOpenWorkshopForm *picker)
{
    QStringList texts;
    for (int r = 0; r < list(picker)->topLevelItemCount(); ++r)
        texts << list(picker)->topLevelItem(r)->text(0);
    return texts;
}

// Clicks a row as the user would.
void clickRow(TOpenWorkshopForm *picker, int row)
{
    QTreeWidget *view = list(picker);
    // The click goes to the centre of the row on the viewport, so selection runs through the
    // view's own mouse handling. Tests show the picker first so the row has a place on screen.
    const QRect rect = view->visualItemRect(view->topLevelItem(row));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
}

// Open and View Summary are both enabled, or both disabled.
bool bothEnabled(const TOpenWorkshopForm *picker)
{
    return button(picker, "btnOk")->isEnabled() && button(picker, "btnSummary")->isEnabled();
}
bool bothDisabled(const TOpenWorkshopForm *picker)
{
    return !button(picker, "btnOk")->isEnabled() && !button(picker, "btnSummary")->isEnabled();
}

const QString LoadingError = QStringLiteral("Error|0|Error during loading...");
// Because this text ends in ": ", verifyBoxes checks only its start; the rest is the socket
// error's own text.
const QString ResetError =
    QStringLiteral("Socket Error|48|Exception while communicating (WSAECONNRESET): ");

// How a scripted reply ends.
enum Ending { Replied, Reset, Closed, NotConnected };

void playReply(ScriptedServer &server, const QByteArray &line, const QByteArray &reply, int ending)
{
    // No request will arrive without a connection, so nothing is queued.
    if (ending == NotConnected)
        return;
    // The reply goes out before a reset or close. The 50 ms stall lets the client read what was
    // sent before the link drops.
    server.expectLine(line).send(reply);
    if (ending == Reset)
        server.stall(50).reset();
    else if (ending == Closed)
        server.stall(50).close();
}

void typePhrase(TSecureForm *dialog, const QByteArray &phrase)
{
    // The phrase is typed as Latin-1, so the characters typed match the bytes the server script
    // expects.
    typePassPhrase(dialog, QString::fromLatin1(phrase));
}

} // namespace

// The experiment picker against a scripted server: its request bytes, its list, the pass-phrase
// loop, the summary and every failure of its load. (The Workshop command that opens it:
// tst_workshopcommand.)
class TestOpenWorkshop : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
        // Desktop alert times are scaled to a hundredth, so any alert shown during a test ends
        // quickly.
        DesktopAlert::setTimeScale(0.01);
    }

    void listShowsEachRowInItsColumns()
    {
        PickerFixture fixture;
        // The four rows vary the secure cell, status and date marks. Only VX-A's exact "1" is
        // secure. 40197,5 and 40197.5 show the same day, 40198 the next day, and "(NULL)" shows
        // day number 0.
        fixture.server.expectLine(ListLine).send(Wire::rowSet({
            experimentRow("VX-A", "3", "1", "finished", "40197,5", "Growth curves"),
            experimentRow("VX-B", "1", "(NULL)", "stopped", "40197.5"),
            experimentRow("VX-C", "2", "0", "finished", "40198"),
            experimentRow("VX-D", "4", "yes", "finished", "(NULL)"),
        }));
        MessageBoxRecorder boxes;
        std::unique_ptr<TOpenWorkshopForm> picker(fixture.open());
        QVERIFY(!picker->LoadFailed);
        QCOMPARE(boxes.count(), 0);
        VERIFY_SCRIPT_PLAYED(fixture.server);
        // The load must not leave a wait cursor behind.
        QVERIFY(!QGuiApplication::overrideCursor());

        QCOMPARE(picker->windowTitle(), QStringLiteral("Select Experiment"));
        picker->show();
        QVERIFY(QTest::qWaitForWindowExposed(picker.get()));
        const QTreeWidgetItem *header = list(picker.get())->headerItem();
        QStringList captions;
        QList<int> widths;
        QList<int> pictures;
        for (int c = 0; c < TOpenWorkshopForm::ColumnCount; ++c) {
            captions << header->text(c);
            widths << list(picker.get())->columnWidth(c);
            if (!header->icon(c).isNull())
                pictures << c;
        }
        QCOMPARE(captions, textList({"Device #", "Experiment ID", "Experiment Name", "Secure",
                                    "Status", "Date created", "Time created"}));
        // At least as wide as designed, and wide enough for each caption and text.
        const QList<int> designed = {95, 140, 100, 82, 80, 80, 80};
        const QFontMetrics metrics(list(picker.get())->font());
        for (int c = 0; c < TOpenWorkshopForm::ColumnCount; ++c) {
            QVERIFY(widths.at(c) >= designed.at(c));
            QVERIFY(widths.at(c) > metrics.horizontalAdvance(captions.at(c)));
        }
        // All columns together fit in the viewport, so the list needs no horizontal scrolling.
        QVERIFY(std::accumulate(widths.begin(), widths.end(), 0) <=
                list(picker.get())->viewport()->width());
        // Only the Device #, Secure and Status headers carry an icon.
        QCOMPARE(pictures, (QList<int>{0, 3, 4}));

        // In the server's order; only the exact "1" is secure; the status is the state the
        // experiment ended in; the date is the day of the day number, whatever its mark.
        QCOMPARE(rowTexts(picker.get(), 0), textList({"3", "VX-A", "Growth curves", "Yes",
                                                     "finished", "19/01/2010", "12:30:00"}));
        QCOMPARE(rowTexts(picker.get(), 1),
                 textList({"1", "VX-B", "Growth", "No", "stopped", "19/01/2010", "12:30:00"}));
        // From the Secure column on: "0", "yes" and the device defaults only change cells already
        // checked above.
        QCOMPARE(rowTexts(picker.get(), 2).mid(3),
                 textList({"No", "finished", "20/01/2010", "12:30:00"}));
        QCOMPARE(rowTexts(picker.get(), 3).mid(3),
                 textList({"No", "finished", "30/12/1899", "12:30:00"}));
        for (int r = 0; r < 4; ++r)
            QVERIFY(!list(picker.get())->topLevelItem(r)->icon(0).isNull());
        // Loading selects nothing, so Open and View Summary both start disabled.
        QVERIFY(bothDisabled(picker.get()));
    }

    void anyHeaderSortsByDeviceAndKeepsTheSelection()
    {
        PickerFixture fixture;
        // The rows arrive out of device order.
        fixture.server.expectLine(ListLine).send(Wire::rowSet(
            {experimentRow("VX-3", "3"), experimentRow("VX-1", "1"), experimentRow("VX-2", "2")}));
        std::unique_ptr<TOpenWorkshopForm> picker(fixture.open());
        picker->show();
        QVERIFY(QTest::qWaitForWindowExposed(picker.get()));
        // This selects VX-3, which is row 0 as sent, before any sort.
        clickRow(picker.get(), 0);
        QHeaderView *header = list(picker.get())->header();
        // Clicking Status twice, then Time, checks that neither a repeated click nor another
        // column changes the order: it stays ascending by device.
        for (const int column : {TOpenWorkshopForm::StatusColumn, TOpenWorkshopForm::StatusColumn,
                                 TOpenWorkshopForm::TimeColumn}) {
            // The click lands 10 pixels inside the section's left edge and halfway down the
            // header.
            const QPoint at(header->sectionViewportPosition(column) + 10, header->height() / 2);
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
            QCOMPARE(devices(picker.get()), textList({"1", "2", "3"}));
            const auto selected = list(picker.get())->selectedItems();
            QCOMPARE(selected.size(), 1);
            QCOMPARE(selected.first()->text(TOpenWorkshopForm::ExperimentIdColumn),
                     QStringLiteral("VX-3"));
        }
        VERIFY_SCRIPT_PLAYED(fixture.server);
    }

    void openAndSummaryNeedASelection()
    {
        PickerFixture fixture;
        fixture.server.expectLine(ListLine).send(Wire::rowSet({experimentRow("VX-1", "1")}));
        std::unique_ptr<TOpenWorkshopForm> picker(fixture.open());
        picker->show();
        QVERIFY(QTest::qWaitForWindowExposed(picker.get()));
        QVERIFY(bothDisabled(picker.get()));
        clickRow(picker.get(), 0);
        QVERIFY(bothEnabled(picker.get()));
        // A click on the empty part of the list clears the selection.
        QWidget *viewport = list(picker.get())->viewport();
        // A point five pixels above the viewport's bottom lies below the only row, so the click
        // hits no item.
        QTest::mouseClick(viewport, Qt::LeftButton, {},
                          QPoint(viewport->width() / 2, viewport->height() - 5));
        QVERIFY(list(picker.get())->selectedItems().isEmpty());
        QVERIFY(bothDisabled(picker.get()));
        VERIFY_SCRIPT_PLAYED(fixture.server);
    }

    void loadOutcomes_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("ending");
        QTest::addColumn<QStringList>("boxes");
        QTest::addColumn<bool>("loadFailed");
        // A reply that starts a set of one row with 21 cells and sends only its first cell, so the
        // link fails partway through a row.
        const QByteArray rowHead = Wire::integer(1) + Wire::integer(21) + Wire::string("x");
        QTest::newRow("no rows") << Wire::integer(0) << int(Replied) << QStringList() << false;
        // A negative count that is not an error code counts as no rows: no box is shown and the
        // load does not fail.
        QTest::newRow("a negative count outside the error codes")
            << Wire::integer(-7) << int(Replied) << QStringList() << false;
        // A server error code shows the server's message first, then the general database error,
        // and the load fails.
        QTest::newRow("server error code")
            << Wire::integer(-203) << int(Replied)
            << QStringList{QStringLiteral("Network Database|48|Server error incorrect parameters "
                                          "in DBAPI call"),
                           DatabaseError}
            << true;
        // An error code may also stand where the column count goes; it is handled as above.
        QTest::newRow("server error code for the column count")
            << Wire::integer(2) + Wire::integer(-205) << int(Replied)
            << QStringList{QStringLiteral(
                               "Network Database|48|Server error password can not be empty"),
                           DatabaseError}
            << true;
        // A reset partway through a row shows the socket error and then the database error.
        QTest::newRow("connection reset in a row")
            << rowHead << int(Reset) << QStringList{ResetError, DatabaseError} << true;
        // A graceful close partway through a row shows only the loading error.
        QTest::newRow("connection closed in a row")
            << rowHead << int(Closed) << QStringList{LoadingError} << true;
        // Twenty cells is one short of the 21 the picker reads, which counts as a loading error.
        QTest::newRow("a row of twenty cells")
            << Wire::rowSet({QList<QByteArray>(20, QByteArray("1"))}) << int(Replied)
            << QStringList{LoadingError} << true;
        QTest::newRow("not connected")
            << QByteArray() << int(NotConnected) << QStringList{LoadingError} << true;
    }

    void loadOutcomes()
    {
        QFETCH(QByteArray, reply);
        QFETCH(int, ending);
        QFETCH(QStringList, boxes);
        QFETCH(bool, loadFailed);
        PickerFixture fixture;
        // The script is queued before connecting, so the server has its lines ready when the
        // constructor's request arrives.
        playReply(fixture.server, ListLine, reply, ending);
        MessageBoxRecorder shown;
        if (ending != NotConnected)
            fixture.connect();
        std::unique_ptr<TOpenWorkshopForm> picker(fixture.build());
        // The boxes are compared in the order they were shown.
        verifyBoxes(shown, boxes);
        QCOMPARE(picker->LoadFailed, loadFailed);
        // Every outcome in this table leaves the list empty and both buttons disabled.
        QCOMPARE(list(picker.get())->topLevelItemCount(), 0);
        QVERIFY(bothDisabled(picker.get()));
        QVERIFY(!QGuiApplication::overrideCursor());
        // The server script is checked only when a connection was made.
        if (ending != NotConnected)
            VERIFY_SCRIPT_PLAYED(fixture.server);
    }

    void secureRowAsksUntilAcceptedOrCancelled()
    {
        PickerFixture fixture;
        fixture.server.expectLine(ListLine).send(
            Wire::rowSet({experimentRow("VX-8", "1"), experimentRow("VX-9", "2", "1")}));
        // The first Open sends the wrong phrase and gets -102, after which the picker asks again;
        // the second Open sends the right phrase and gets 0.
        fixture.server.expectLine("PASS ID=VX-9")
            .expectString(WrongPhrase)
            .send(Wire::integer(-102));
        fixture.server.expectLine("PASS ID=VX-9").expectString(RightPhrase).send(Wire::integer(0));
        MessageBoxRecorder boxes;
        std::unique_ptr<TOpenWorkshopForm> picker(fixture.open());

        DialogScript dialogs;
        // The dialogs come in this order. The first Open click opens two secure dialogs within
        // that click: one for the wrong phrase and one that is cancelled. The second Open click
        // opens the third secure dialog, where the right phrase is typed.
        dialogs
            .expect<TOpenWorkshopForm>([&](TOpenWorkshopForm *form) {
                selectExperiment(form, QStringLiteral("VX-9"));
                // A wrong phrase brings the dialog back, where Cancel gives up: the picker
                // stays, with its selection, and nothing is handed back.
                button(form, "btnOk")->click();
                QVERIFY(form->isVisible());
                QCOMPARE(list(form)->currentItem()->text(1), QStringLiteral("VX-9"));
                QVERIFY(fixture.experimentId.isEmpty() && !fixture.secure &&
                        fixture.passPhrase.isEmpty());
                // The right one closes the picker.
                button(form, "btnOk")->click();
            })
            .expect<TSecureForm>([](TSecureForm *dialog) {
                // The pass-phrase dialog must not be set to stay on top.
                QVERIFY(!dialog->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
                typePhrase(dialog, WrongPhrase);
            })
            .expect<TSecureForm>(cancelPassPhrase)
            .expect<TSecureForm>([](TSecureForm *dialog) { typePhrase(dialog, RightPhrase); });
        QCOMPARE(picker->exec(), int(QDialog::Accepted));
        VERIFY_DIALOGS(dialogs);
        // The accepted choice is written to all three variables, including the phrase that was
        // typed.
        QCOMPARE(fixture.experimentId, QStringLiteral("VX-9"));
        QVERIFY(fixture.secure);
        QCOMPARE(fixture.passPhrase, QString::fromLatin1(RightPhrase));
        QCOMPARE(boxes.count(), 0);
        VERIFY_SCRIPT_PLAYED(fixture.server);
    }

    void rowThatIsNotSecureOpensAtOnce()
    {
        PickerFixture fixture;
        // "yes" is not the secure flag: no pass phrase is asked for or sent.
        fixture.server.expectLine(ListLine).send(Wire::rowSet({experimentRow("VX-5", "5", "yes")}));
        // A phrase already in the variable must survive when the chosen row is not secure.
        fixture.passPhrase = QStringLiteral("left alone");
        std::unique_ptr<TOpenWorkshopForm> picker(fixture.open());
        DialogScript dialogs;
        dialogs.expect<TOpenWorkshopForm>([](TOpenWorkshopForm *form) {
            selectExperiment(form, QStringLiteral("VX-5"));
            button(form, "btnOk")->click();
        });
        QCOMPARE(picker->exec(), int(QDialog::Accepted));
        VERIFY_DIALOGS(dialogs);
        QCOMPARE(fixture.experimentId, QStringLiteral("VX-5"));
        QVERIFY(!fixture.secure);
        QCOMPARE(fixture.passPhrase, QStringLiteral("left alone"));
        VERIFY_SCRIPT_PLAYED(fixture.server);
        // The server received only the list request, so no PASS line was sent.
        QCOMPARE(fixture.server.received(), Wire::line(ListLine));
    }

    void summaryOpensTheViewerAndThePickerStays()
    {
        PickerFixture fixture;
        fixture.server.expectLine(ListLine).send(Wire::rowSet({experimentRow("VX-1", "1")}));
        // The summary reply is a 0 code followed by the text.
        fixture.server.expectLine(summaryLine("VX-1"))
            .send(Wire::integer(0) + Wire::string("Plate read every hour."));
        std::unique_ptr<TOpenWorkshopForm> picker(fixture.open());
        QString shownText;
        DialogScript dialogs;
        // View Summary opens the viewer modally within the click; the picker stays shown, and
        // Cancel then ends exec as Rejected.
        dialogs
            .expect<TOpenWorkshopForm>([](TOpenWorkshopForm *form) {
                selectExperiment(form, QStringLiteral("VX-1"));
                button(form, "btnSummary")->click();
                QVERIFY(form->isVisible());
                button(form, "btnCancel")->click();
            })
            .expect<TSummaryForm>([&](TSummaryForm *viewer) {
                shownText = viewer->summaryText();
                viewer->close();
            });
        QCOMPARE(picker->exec(), int(QDialog::Rejected));
        VERIFY_DIALOGS(dialogs);
        QCOMPARE(shownText, QStringLiteral("Plate read every hour."));
        // The picker keeps the last summary it fetched.
        QCOMPARE(picker->lastSummary(), shownText);
        QVERIFY(fixture.experimentId.isEmpty());
        VERIFY_SCRIPT_PLAYED(fixture.server);
    }

    void secureSummaryAsksForThePassPhraseEachTime()
    {
        PickerFixture fixture;
        fixture.server.expectLine(ListLine).send(Wire::rowSet({experimentRow("VX-9", "2", "1")}));
        // The summary request carries no pass phrase: the next line follows it at once.
        for (int i = 0; i < 2; ++i) {
            fixture.server.expectLine("PASS ID=VX-9")
                .expectString(RightPhrase)
                .send(Wire::integer(0));
            fixture.server.expectLine(summaryLine("VX-9"))
                .send(Wire::integer(0) + Wire::string("Protected run"));
        }
        std::unique_ptr<TOpenWorkshopForm> picker(fixture.open());
        DialogScript dialogs;
        dialogs.expect<TOpenWorkshopForm>([](TOpenWorkshopForm *form) {
            selectExperiment(form, QStringLiteral("VX-9"));
            button(form, "btnSummary")->click();
            button(form, "btnSummary")->click();
            button(form, "btnCancel")->click();
        });
        for (int i = 0; i < 2; ++i) {
            dialogs
                .expect<TSecureForm>([](TSecureForm *dialog) { typePhrase(dialog, RightPhrase); })
                .expect<TSummaryForm>([](TSummaryForm *viewer) { viewer->close(); });
        }
        QCOMPARE(picker->exec(), int(QDialog::Rejected));
        VERIFY_DIALOGS(dialogs);
        // A summary never hands the secure flag or the phrase back to the caller.
        QVERIFY(!fixture.secure && fixture.passPhrase.isEmpty());
        VERIFY_SCRIPT_PLAYED(fixture.server);
    }

    void summaryFailures_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("ending");
        QTest::addColumn<QStringList>("boxes");
        // The viewer column says whether a second viewer opens for VX-2; logged is the text
        // expected in the exception log, and empty means no log file is written.
        QTest::addColumn<bool>("viewer");
        QTest::addColumn<QString>("logged");
        QTest::newRow("server error code")
            << Wire::integer(-204) << int(Replied)
            << QStringList{QStringLiteral(
                               "Network Database|48|Server error exception raised during call"),
                           DatabaseError}
            << false << QString();
        // Nothing to show, but never the summary of the experiment asked about before.
        QTest::newRow("a code outside the error codes")
            << Wire::integer(-7) << int(Replied) << QStringList() << true << QString();
        QTest::newRow("connection reset")
            << Wire::integer(0) << int(Reset) << QStringList{ResetError, DatabaseError} << false
            << QString();
        // A graceful close shows no box and only writes the log.
        QTest::newRow("connection closed") << Wire::integer(0) << int(Closed) << QStringList()
                                           << false << "Connection Closed Gracefully.";
        QTest::newRow("not connected")
            << QByteArray() << int(NotConnected) << QStringList() << false << "No Connection";
    }

    void summaryFailures()
    {
        QFETCH(QByteArray, reply);
        QFETCH(int, ending);
        QFETCH(QStringList, boxes);
        QFETCH(bool, viewer);
        QFETCH(QString, logged);
        PickerFixture fixture;
        // After the main window, which names the program's own log.
        QTemporaryDir folder;
        const QString logFile = folder.filePath(QStringLiteral("ZelException.txt"));
        ExceptionLog::instance()->setLogFile(logFile);
        fixture.server.expectLine(ListLine).send(
            Wire::rowSet({experimentRow("VX-1", "1"), experimentRow("VX-2", "2")}));
        // VX-1's summary always succeeds first, so lastSummary holds text before VX-2's request
        // fails.
        fixture.server.expectLine(summaryLine("VX-1"))
            .send(Wire::integer(0) + Wire::string("Summary of VX-1"));
        playReply(fixture.server, summaryLine("VX-2"), reply, ending);
        std::unique_ptr<TOpenWorkshopForm> picker(fixture.open());

        MessageBoxRecorder shown;
        QStringList viewed;
        DialogScript dialogs;
        dialogs.expect<TOpenWorkshopForm>([&](TOpenWorkshopForm *form) {
            selectExperiment(form, QStringLiteral("VX-1"));
            button(form, "btnSummary")->click();
            // For NotConnected the client drops the link after the first summary, so the second
            // request never leaves.
            if (ending == NotConnected)
                fixture.session.client.closeConnection();
            selectExperiment(form, QStringLiteral("VX-2"));
            button(form, "btnSummary")->click();
            QVERIFY(form->isVisible());
            // A failed summary clears lastSummary rather than leaving VX-1's text in it.
            QVERIFY(form->lastSummary().isEmpty());
            button(form, "btnCancel")->click();
        });
        const auto view = [&](TSummaryForm *summary) {
            viewed << summary->summaryText();
            summary->close();
        };
        // The first viewer always shows VX-1.
        dialogs.expect<TSummaryForm>(view);
        if (viewer)
            dialogs.expect<TSummaryForm>(view);
        // The result of exec is not checked; the boxes, views and log below are.
        picker->exec();
        VERIFY_DIALOGS(dialogs);
        verifyBoxes(shown, boxes);
        QStringList expectedViews = {QStringLiteral("Summary of VX-1")};
        if (viewer)
            expectedViews << QString();
        QCOMPARE(viewed, expectedViews);
        QFile log(logFile);
        if (logged.isEmpty()) {
            // When nothing is logged, the log file must not even be created.
            QVERIFY(!log.exists());
        } else {
            QVERIFY(log.open(QIODevice::ReadOnly));
            QVERIFY(QString::fromLatin1(log.readAll()).contains(logged));
        }
        // The log setting is cleared before the folder is removed, so later tests do not write
        // into a deleted path.
        ExceptionLog::instance()->setLogFile(QString());
        QVERIFY(!QGuiApplication::overrideCursor());
        VERIFY_SCRIPT_PLAYED(fixture.server);
    }

    void closedWhileItsRequestRunsChoosesNothing_data()
    {
        QTest::addColumn<bool>("open");
        QTest::newRow("View Summary") << false;
        QTest::newRow("Open of a secure row") << true;
    }

    void closedWhileItsRequestRunsChoosesNothing()
    {
        QFETCH(bool, open);
        PickerFixture fixture;
        // The user closes the picker while the server has its request: the summary of a plain
        // row, or the pass-phrase check of a secure one.
        fixture.server.expectLine(ListLine).send(
            Wire::rowSet({experimentRow("VX-1", "1"), experimentRow("VX-9", "9", "1")}));
        // For Open the server takes the PASS line and the phrase; for View Summary it takes the
        // summary line. Either way it stalls 200 ms before replying.
        if (open)
            fixture.server.expectLine("PASS ID=VX-9").expectString(RightPhrase);
        else
            fixture.server.expectLine(summaryLine("VX-1"));
        fixture.server.stall(200).send(Wire::integer(0) + Wire::string("Too late"));
        std::unique_ptr<TOpenWorkshopForm> picker(fixture.open());
        // The Cancel click is queued on the event loop, so it runs while the request waits for the
        // stalled reply, not at once.
        const auto closeSoon = [form = picker.get()] {
            QTimer::singleShot(0, form, [form] { button(form, "btnCancel")->click(); });
        };
        // No viewer: it would be a window nobody expected.
        DialogScript dialogs;
        dialogs.expect<TOpenWorkshopForm>([&](TOpenWorkshopForm *form) {
            if (open) {
                selectExperiment(form, QStringLiteral("VX-9"));
                button(form, "btnOk")->click();
            } else {
                selectExperiment(form, QStringLiteral("VX-1"));
                // The close is queued before the summary click, so it is pending when the request
                // starts waiting.
                closeSoon();
                button(form, "btnSummary")->click();
            }
        });
        if (open) {
            dialogs.expect<TSecureForm>([&](TSecureForm *dialog) {
                // The close is queued before typing, so it runs during the PASS exchange that the
                // typed phrase starts.
                closeSoon();
                typePhrase(dialog, RightPhrase);
            });
        }
        QCOMPARE(picker->exec(), int(QDialog::Rejected));
        VERIFY_DIALOGS(dialogs);
        // Closing during the request hands nothing back, even though the late reply reports
        // success.
        QVERIFY(fixture.experimentId.isEmpty() && !fixture.secure && fixture.passPhrase.isEmpty());
        VERIFY_SCRIPT_PLAYED(fixture.server);
    }

    void helpShowsItsTopic()
    {
        PickerFixture fixture;
        fixture.server.expectLine(ListLine).send(Wire::integer(0));
        std::unique_ptr<TOpenWorkshopForm> picker(fixture.open());
        picker->show();
        button(picker.get(), "btnHelp")->click();
        // The click on Help is checked through the dialogs test support.
        verifyHelpTopic(52, false);
    }
};

OBSERVER_TEST_MAIN(TestOpenWorkshop)
#include "tst_openworkshop.moc"
