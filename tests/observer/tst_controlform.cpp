/*
 * Tests the control window for one device against a scripted server that expects request lines in
 * a fixed order and plays back the replies queued for them. Each test queues the replies for
 * construction and for every later refresh or command before it opens the form, because
 * construction reads its rows at once and each press or timer tick takes the next queued reply.
 * The test then presses buttons or fires the poll timer and checks widgets by object name, the
 * texts caught by MessageBoxRecorder, the windows handled by DialogScript, and that the whole
 * script was played.
 */
#include "observer/observer.h"
#include "windowkit/singlewindow.h"
#include "net/securebf.h"
#include "observer/graphview.h"
#include "observer/labsummary.h"
#include "observer/pauseinfo.h"
#include "observer/results.h"
#include "platform/Errors.h"
#include "platform/connection/TcpClient.h"
#include "platform/widgets/CollapsiblePanel.h"
#include "platform/widgets/LedDigits.h"
#include "platform/widgets/LedLamp.h"
#include "platform/widgets/LedMatrix.h"
#include "platform/widgets/SimScope.h"
#include "tests/observer/ObserverFixture.h"
#include "tests/support/Drive.h"
#include "tests/support/MessageBoxRecorder.h"
#include "tests/support/DialogScript.h"
#include "tests/support/TestFiles.h"
#include "tests/support/Component.h"
#include "tests/support/PassPhraseDialog.h"

#include <QAbstractButton>
#include <QAction>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace DeviceScript;

namespace {

// Text of the named label on the form.
QString label(QObject *form, const char *name)
{
    return component<QLabel>(form, name)->text();
}

// "On" here means enabled, not checked or visible.
bool on(QObject *form, const char *name)
{
    return component<QAbstractButton>(form, name)->isEnabled();
}

// Timer1 is the poll that runs a status refresh on each tick; its interval follows the delay
// slider.
QTimer *poll(QObject *form)
{
    return component<QTimer>(form, "Timer1");
}

// Presses Details: the panel opens or closes, and the status is read.
void pressDetails(QObject *form)
{
    component<QAbstractButton>(form, "btnDetails")->click();
}

bool detailsShown(QObject *form)
{
    // The details are shown when Panel3 is not hidden.
    return !component<QWidget>(form, "Panel3")->isHidden();
}

bool secure(QObject *form)
{
    // The window counts as secure when its key image is not hidden.
    return !component<QLabel>(form, "KeyImage1")->isHidden();
}

// The pop-ups of the viewer buttons, as they make themselves ready to show.
void preparePopups(QObject *form)
{
    // The filter actions get their enabled state only while their menu prepares to show, so tests
    // emit aboutToShow before reading them.
    Q_EMIT component<QMenu>(form, "GraphPop1")->aboutToShow();
    Q_EMIT component<QMenu>(form, "ResultPop1")->aboutToShow();
}

// The texts of the message boxes shown, in order.
QStringList boxTexts(const MessageBoxRecorder &boxes)
{
    QStringList texts;
    for (const auto &call : boxes.calls())
        texts << call.text;
    return texts;
}

// The construction's requests for a device with a set-up row.
void constructFromSetupRow(ScriptedServer &server, int device, const QList<QByteArray> &row)
{
    // Construction reads the set-up row twice, so the same reply is queued twice; a test that
    // breaks only the second read sees the failure path.
    server.expectLine(deviceRow("xpsetup_tbl", device)).send(rows({row}));
    server.expectLine(deviceRow("xpsetup_tbl", device)).send(rows({row}));
}

void statusRead(ScriptedServer &server, int device, const QList<QByteArray> &row)
{
    // Queues one refresh: the next status read of this device gets this row.
    server.expectLine(deviceRow("xpstatus_tbl", device)).send(rows({row}));
}

// The window most tests use: its server first answers the construction from a set-up row
// (experiment 17 running, unless told otherwise); a test adds what follows, then opens it.
class ControlFixture : public ObserverFixture
{
public:
    // Device 3 unless told otherwise; the construction replies are queued here, so anything a test
    // adds with statusRead follows them in script order.
    explicit ControlFixture(const QList<QByteArray> &setup = setupRow("17", "running"),
                            int device = 3)
        : m_device(device)
    {
        constructFromSetupRow(server, device, setup);
    }

    // The next refresh reads this status row.
    void statusRead(const QList<QByteArray> &row) { ::statusRead(server, m_device, row); }

    // Connects to the server and builds the window.
    TControlForm *open()
    {
        // connect() must come after every reply is queued, since the form built by controlForm
        // reads its rows straight away.
        connect();
        return controlForm(m_device);
    }

private:
    int m_device;
};

// Closes the pause notice as soon as it shows.
void closeTheNotice(DialogScript &script)
{
    // Pause shows this notice; closing it lets the click that showed it return.
    script.expect<TPauseInformForm>([](TPauseInformForm *notice) { notice->close(); });
}

} // namespace

class TestControlForm : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // UK English fixes the date order ("19/01/2010") and the decimal point the expected texts use.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom)); }

    void constructionSetsButtonsAndLamp_data()
    {
        QTest::addColumn<QByteArray>("status");
        QTest::addColumn<QString>("buttons"); // pause stop graph results details summary
        QTest::addColumn<bool>("lit");
        QTest::addColumn<bool>("blinking");
        // One character per button in the order noted above. Pause is off in every row: the set-up
        // row leaves it off, and only a later status refresh turns it on, as the details test
        // shows. "paused" gives "011101": Stop, Graph, Results and Summary on, Pause and Details
        // off; an unknown status such as "finished" leaves only Summary.
        QTest::newRow("running") << QByteArray("running") << "011111" << true << false;
        QTest::newRow("paused") << QByteArray("paused") << "011101" << false << true;
        QTest::newRow("stopped") << QByteArray("stopped") << "001101" << false << false;
        QTest::newRow("other") << QByteArray("finished") << "000001" << false << false;
    }
    void constructionSetsButtonsAndLamp()
    {
        QFETCH(QByteArray, status);
        QFETCH(QString, buttons);
        QFETCH(bool, lit);
        QFETCH(bool, blinking);
        // The fourth cell is "(NULL)" and the fifth "0", which keeps the window not secure.
        ControlFixture fixture(setupRow("17", status, "Growth", "(NULL)", "0"));
        MessageBoxRecorder boxes;
        TControlForm *form = fixture.open();
        QVERIFY(!form->LoadFailed);
        QCOMPARE(boxes.count(), 0);
        QString actual;
        for (const char *name :
             {"btnPause", "btnStop", "btnViewGraph", "btnResults", "btnDetails", "btnSummary"})
            actual += on(form, name) ? u'1' : u'0';
        QCOMPARE(actual, buttons);
        QCOMPARE(component<LedLamp>(form, "ActiveLED1")->isLit(), lit);
        QCOMPARE(component<LedLamp>(form, "ActiveLED1")->isBlinking(), blinking);
        QCOMPARE(label(form, "ExperimentLabel1"), QStringLiteral("17"));
        QCOMPARE(label(form, "ActivityLabel1"), QString::fromLatin1(status));
        QCOMPARE(component<QLineEdit>(form, "NameEdit1")->text(), QStringLiteral("Growth"));
        QCOMPARE(component<QLineEdit>(form, "NameEdit1")->toolTip(), QStringLiteral("Growth"));
        // A set-up row carries no running values: those labels are emptied.
        QCOMPARE(label(form, "StartedLabel1"), QString());
        QCOMPARE(component<LedMatrix>(form, "MachineLabel1")->text(), QString());
        QCOMPARE(component<LedDigits>(form, "CassetteLED1")->caption(), QStringLiteral("37"));
        QCOMPARE(component<LedDigits>(form, "CoverLED1")->caption(), QStringLiteral("38"));
        // Set-up cells are taken as sent: "(NULL)" counts as a secondary filter.
        preparePopups(form);
        QVERIFY(component<QAction>(form, "GraphFilter2")->isEnabled());
        QVERIFY(!secure(form));
        QVERIFY(component<QLabel>(form, "KeyImage1")->isHidden());
        // Construction starts no polling; the first Details press does.
        QVERIFY(!poll(form)->isActive());
        VERIFY_SCRIPT_PLAYED(fixture.server);
    }

    void deviceWithNeitherRow()
    {
        ObserverFixture fixture;
        // With no set-up row, construction turns to the status table, read twice here, and both
        // come back empty too.
        fixture.server.expectLine(deviceRow("xpsetup_tbl", 4)).send(rows({}));
        fixture.server.expectLine(deviceRow("xpstatus_tbl", 4)).send(rows({}));
        fixture.server.expectLine(deviceRow("xpstatus_tbl", 4)).send(rows({}));
        fixture.connect();
        MessageBoxRecorder boxes;
        TControlForm *form = fixture.controlForm(4);
        QVERIFY(!form->LoadFailed);
        QCOMPARE(boxes.count(), 0);
        // An undefined device can only show its summary, and the window counts as secure.
        for (const char *name : {"btnPause", "btnStop", "btnViewGraph", "btnResults", "btnDetails"})
            QVERIFY2(!on(form, name), name);
        QVERIFY(on(form, "btnSummary"));
        QVERIFY(!component<QLabel>(form, "KeyImage1")->isHidden());
        QVERIFY(secure(form));
        QCOMPARE(label(form, "ExperimentLabel1"), QStringLiteral("[not defined]"));
        VERIFY_SCRIPT_PLAYED(fixture.server);
    }

    void constructionFailures_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QStringList>("texts");
        // A server error code on the second set-up read gives two boxes: the server's own text,
        // then the load failure.
        QTest::newRow("server error")
            << Wire::integer(-201)
            << QStringList{QStringLiteral("Server error database query"),
                           QStringLiteral("Error during database operation!")};
        // A three-cell row is too short and gives a single "loading" box.
        QTest::newRow("short row")
            << rows({{"1", "2", "3"}}) << QStringList{QStringLiteral("Error during loading...")};
    }
    void constructionFailures()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QStringList, texts);
        ObserverFixture fixture;
        // The first set-up read gets a one-cell row and goes through; the failure is met on the
        // second.
        fixture.server.expectLine(deviceRow("xpsetup_tbl", 2)).send(rows({{"1"}}));
        fixture.server.expectLine(deviceRow("xpsetup_tbl", 2)).send(reply);
        fixture.connect();
        MessageBoxRecorder boxes;
        // The failed form is deleted by the test when unique_ptr goes out of scope.
        std::unique_ptr<TControlForm> form(fixture.controlForm(2));
        QVERIFY(form->LoadFailed);
        QCOMPARE(boxTexts(boxes), texts);
    }

    void detailsRefreshAndPollShowNewValues()
    {
        ControlFixture fixture;
        // Three reads are queued: the first Details press, the timer tick, and the second press
        // that closes the panel.
        fixture.statusRead(statusRow("18", "running"));
        auto next = statusRow("18", "running");
        // Cell 10 holds the percent, cell 13 the cover temperature and cell 14 the machine text.
        next[10] = "30";
        next[13] = "40.0";
        next[14] = "Shaking";
        fixture.statusRead(next);
        fixture.statusRead(next);
        MessageBoxRecorder boxes;
        TControlForm *form = fixture.open();
        form->show();
        const int closedHeight = form->height();
        QVERIFY(component<QWidget>(form, "Panel3")->isHidden());

        component<QAbstractButton>(form, "btnDetails")->click();
        QVERIFY(detailsShown(form));
        QVERIFY(!component<QWidget>(form, "Panel3")->isHidden());
        QCOMPARE(component<QAbstractButton>(form, "btnDetails")->text(),
                 QStringLiteral("Details <<"));
        // Opening the details grows the window by more than 100 pixels; closing them must give
        // back exactly the first height.
        QVERIFY(form->height() > closedHeight + 100);
        // The first refresh shows the status row, not the set-up row read at construction.
        QCOMPARE(label(form, "ExperimentLabel1"), QStringLiteral("18"));
        QCOMPARE(component<QLineEdit>(form, "NameEdit1")->text(), QStringLiteral("Status name"));
        QCOMPARE(label(form, "StartedLabel1"), QStringLiteral("19/01/2010 12:00:00"));
        QCOMPARE(label(form, "EndLabel1"), QStringLiteral("-"));
        QCOMPARE(label(form, "NextIntervalLabel1"), QStringLiteral("19/01/2010 18:00:00"));
        QCOMPARE(label(form, "VariationAtLabel1"), QStringLiteral("-"));
        QCOMPARE(component<LedDigits>(form, "CassetteLED1")->caption(), QStringLiteral("37.5"));
        QCOMPARE(component<LedDigits>(form, "CoverLED1")->caption(), QStringLiteral("38.1"));
        // Fahrenheit is C × 9 / 5 + 32: 38.1 gives 100.58 and 37.5 gives 99.5.
        QCOMPARE(label(form, "CoverFahrenheitLabel1"), QStringLiteral("100.58°F"));
        QCOMPARE(label(form, "CassetteFahrenheitLabel1"), QStringLiteral("99.5°F"));
        QCOMPARE(label(form, "CompletedLabel1"), QStringLiteral("25% Completed"));
        QCOMPARE(component<QProgressBar>(form, "OverallBar1")->value(), 25);
        // The scope lines take whole numbers: 38.1 lands at 38 and 37.5 at 37, so the fraction is
        // not rounded up.
        QCOMPARE(component<SimScope>(form, "HeatScope1")->linePosition(QStringLiteral("Cover")),
                 38);
        QCOMPARE(component<SimScope>(form, "HeatScope1")->linePosition(QStringLiteral("Cassette")),
                 37);
        QCOMPARE(component<LedMatrix>(form, "MachineLabel1")->text(), QStringLiteral("Measuring"));
        QVERIFY(on(form, "btnPause"));
        QVERIFY(poll(form)->isActive());
        // The slider's default of 10 is turned into milliseconds.
        QCOMPARE(poll(form)->interval(), 10000);

        // A tick shows the next values; another activity leaves Pause as it was.
        fireTimer(poll(form));
        QCOMPARE(label(form, "CompletedLabel1"), QStringLiteral("30% Completed"));
        QCOMPARE(component<LedDigits>(form, "CoverLED1")->caption(), QStringLiteral("40.0"));
        // 40 × 9 / 5 + 32 = 104, shown without decimals.
        QCOMPARE(label(form, "CoverFahrenheitLabel1"), QStringLiteral("104°F"));
        QCOMPARE(component<SimScope>(form, "HeatScope1")->linePosition(QStringLiteral("Cover")),
                 40);
        QVERIFY(on(form, "btnPause"));
        QVERIFY(poll(form)->isActive());

        // Details again: the panel closes, the window shrinks, one more refresh runs.
        component<QAbstractButton>(form, "btnDetails")->click();
        QVERIFY(component<QWidget>(form, "Panel3")->isHidden());
        QCOMPARE(component<QAbstractButton>(form, "btnDetails")->text(),
                 QStringLiteral("Details >>"));
        QCOMPARE(form->height(), closedHeight);
        QVERIFY(poll(form)->isActive());
        QCOMPARE(boxes.count(), 0);
        VERIFY_SCRIPT_PLAYED(fixture.server);
    }

    void measurementDetailsPanelGrowsTheWindow()
    {
        ControlFixture fixture;
        fixture.statusRead(statusRow("17", "running"));
        TControlForm *form = fixture.open();
        form->show();
        pressDetails(form);
        auto panel = component<CollapsiblePanel>(form, "DataPanel1");
        // The measurement panel opens collapsed inside the details, so its labels are hidden until
        // it is expanded.
        QVERIFY(panel->isCollapsed());
        QVERIFY(!component<QLabel>(form, "IntervalLabel1")->isVisible());
        const int height = form->height();
        panel->expand();
        QVERIFY(form->height() > height + 80);
        QVERIFY(component<QLabel>(form, "IntervalLabel1")->isVisible());
        QCOMPARE(label(form, "IntervalLabel1"), QStringLiteral("00:10:00"));
        panel->collapse();
        QCOMPARE(form->height(), height);
        // The ticker has the room its dots ask for, one pixel each.
        auto ticker = component<LedMatrix>(form, "MachineLabel1");
        // The ticker's size must equal its size hint, so expanding and collapsing leave it
        // unchanged.
        QCOMPARE(ticker->size(), ticker->sizeHint());
    }

    void delayTrackBarSetsTheInterval()
    {
        // Device 1 here; this test queues no status reads and presses nothing that reads.
        ControlFixture fixture(setupRow("17", "running"), 1);
        TControlForm *form = fixture.open();
        auto bar = component<QSlider>(form, "DelayTrackBar1");
        QCOMPARE(bar->minimum(), 5);
        QCOMPARE(bar->maximum(), 30);
        QCOMPARE(bar->value(), 10);
        // The interval is the slider value × 1000 ms: 30 gives 30000.
        bar->setValue(30);
        QCOMPARE(label(form, "DelayCountLabel1"), QStringLiteral("30"));
        QCOMPARE(poll(form)->interval(), 30000);
    }

    void refreshFailures_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QStringList>("texts");
        auto nullPercent = statusRow("17", "running");
        // A percent of "(NULL)" cannot be read as a number and makes the refresh fail.
        nullPercent[10] = "(NULL)";
        QTest::newRow("percent (NULL)")
            << rows({nullPercent})
            << QStringList{QStringLiteral("Exception during network database operation!")};
        // A row cut to its first 25 cells is too short for a refresh.
        QTest::newRow("row of 25 cells")
            << rows({statusRow("17", "running").mid(0, 25)})
            << QStringList{QStringLiteral("Exception during network database operation!")};
        QTest::newRow("server error")
            << Wire::integer(-203)
            << QStringList{QStringLiteral("Server error incorrect parameters in DBAPI call"),
                           QStringLiteral("Error during network database operation LoadFromXDB!")};
    }
    void refreshFailures()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QStringList, texts);
        ControlFixture fixture;
        // The first read serves the Details press; the failing reply is kept for the timer's tick.
        fixture.statusRead(statusRow("17", "running"));
        fixture.server.expectLine(deviceRow("xpstatus_tbl", 3)).send(reply);
        MessageBoxRecorder boxes;
        TControlForm *form = fixture.open();
        pressDetails(form);
        QVERIFY(poll(form)->isActive());
        fireTimer(poll(form));
        // Any failed refresh stops the polling.
        QVERIFY(!poll(form)->isActive());
        QCOMPARE(boxTexts(boxes), texts);
        QCOMPARE(boxes.last().title, QStringLiteral("Error"));
        QCOMPARE(boxes.last().flags, 0x30u);
        VERIFY_SCRIPT_PLAYED(fixture.server);
    }

    void noReadingTemperature()
    {
        ControlFixture fixture;
        fixture.statusRead(statusRow("17", "running"));
        auto noReading = statusRow("17", "running");
        // "--.-" is a cover reading that is missing; the cassette gets a new value, 36.0.
        noReading[13] = "--.-";
        noReading[12] = "36.0";
        fixture.statusRead(noReading);
        TControlForm *form = fixture.open();
        pressDetails(form);
        fireTimer(poll(form));
        auto scope = component<SimScope>(form, "HeatScope1");
        // With one reading missing, both scope lines drop to 0.
        QCOMPARE(scope->linePosition(QStringLiteral("Cover")), 0);
        QCOMPARE(scope->linePosition(QStringLiteral("Cassette")), 0);
        QCOMPARE(component<LedDigits>(form, "CoverLED1")->caption(), QStringLiteral("--.-"));
        QCOMPARE(component<LedDigits>(form, "CassetteLED1")->caption(), QStringLiteral("36.0"));
        // Both Fahrenheit labels and the stored cover value keep the previous row's numbers (38.1
        // °C is 100.58 °F), and the cassette's 36.0 is not converted, while the LED shows the new
        // captions as sent.
        QCOMPARE(label(form, "CoverFahrenheitLabel1"), QStringLiteral("100.58°F"));
        QCOMPARE(label(form, "CassetteFahrenheitLabel1"), QStringLiteral("99.5°F"));
        QCOMPARE(form->deviceValues().coverCelsius, 38.1);
        // A missing reading is not a failure, so polling goes on.
        QVERIFY(poll(form)->isActive());
    }

    void stoppedOrFailingDeviceIsReadTwice_data()
    {
        QTest::addColumn<QByteArray>("status");
        QTest::addColumn<QByteArray>("errorFlag");
        QTest::addColumn<bool>("secondReadFails");
        QTest::addColumn<QString>("message");
        // A "stopped" status or an "error" flag in cell 7 makes the tick read the row again; the
        // second read then works or fails.
        QTest::newRow("stopped") << QByteArray("stopped") << QByteArray("ok") << false << QString();
        QTest::newRow("stopped, second read fails")
            << QByteArray("stopped") << QByteArray("ok") << true
            << "Error during network database operation Status:stopped!";
        QTest::newRow("device error, second read fails")
            << QByteArray("running") << QByteArray("error") << true
            << "Error during network database operation Status:error!";
    }
    void stoppedOrFailingDeviceIsReadTwice()
    {
        QFETCH(QByteArray, status);
        QFETCH(QByteArray, errorFlag);
        QFETCH(bool, secondReadFails);
        QFETCH(QString, message);
        ControlFixture fixture;
        fixture.statusRead(statusRow("17", "running"));
        auto first = statusRow("17", status);
        // Cell 7 is the device's error flag; "error" leads to a second read even when the status
        // is still running.
        first[7] = errorFlag;
        first[14] = "Cooling down";
        fixture.statusRead(first);
        if (secondReadFails) {
            fixture.server.expectLine(deviceRow("xpstatus_tbl", 3)).send(Wire::integer(-201));
        } else {
            auto second = first;
            second[14] = "Idle";
            fixture.statusRead(second);
        }
        MessageBoxRecorder boxes;
        TControlForm *form = fixture.open();
        // Zero delay, so the second read runs straight away in the test.
        form->setStoppedReadDelay(0);
        pressDetails(form);
        QVERIFY(poll(form)->isActive());
        fireTimer(poll(form));
        // Whatever the second read gives, polling ends and Pause, Stop and the lamp go off.
        QVERIFY(!poll(form)->isActive());
        QVERIFY(!on(form, "btnPause"));
        QVERIFY(!on(form, "btnStop"));
        QVERIFY(!component<LedLamp>(form, "ActiveLED1")->isLit());
        QVERIFY(!component<LedLamp>(form, "ActiveLED1")->isBlinking());
        if (secondReadFails) {
            QCOMPARE(boxes.count(), 2);
            QCOMPARE(boxes.last().text, message);
            // When the second read fails, the activity keeps the first read's status, and the last
            // box names the status the code met ("stopped" or "error").
            QCOMPARE(label(form, "ActivityLabel1"), QString::fromLatin1(status));
        } else {
            QCOMPARE(boxes.count(), 0);
            QCOMPARE(label(form, "ActivityLabel1"), QStringLiteral("stopped"));
            QCOMPARE(component<LedMatrix>(form, "MachineLabel1")->text(), QStringLiteral("Idle"));
        }
        VERIFY_SCRIPT_PLAYED(fixture.server);
    }

    void pausedStatusClosesTheDetails()
    {
        ControlFixture fixture;
        fixture.statusRead(statusRow("17", "paused"));
        // Both reads are queued and the script must play out, so this single press leads to two
        // refreshes.
        fixture.statusRead(statusRow("17", "paused"));
        TControlForm *form = fixture.open();
        // A paused experiment's Details is disabled; pressed all the same, the refresh it
        // runs closes the details again.
        component<QAbstractButton>(form, "btnDetails")->setEnabled(true);
        pressDetails(form);
        QVERIFY(!detailsShown(form));
        QVERIFY(!on(form, "btnDetails"));
        QVERIFY(!on(form, "btnPause"));
        QVERIFY(on(form, "btnStop"));
        QVERIFY(component<LedLamp>(form, "ActiveLED1")->isBlinking());
        // A paused experiment keeps polling, unlike a stopped one.
        QVERIFY(poll(form)->isActive());
        VERIFY_SCRIPT_PLAYED(fixture.server);
    }

    void pauseSendsTheStatusWithOneRetry_data()
    {
        QTest::addColumn<QList<qint32>>("codes");
        QTest::addColumn<int>("boxCount");
        QTest::newRow("done") << QList<qint32>{0} << 0;
        // Only the negative code counts as a failure here; 5 is taken as done, the same as 0.
        QTest::newRow("other code counts as done") << QList<qint32>{5} << 0;
        QTest::newRow("retry succeeds") << QList<qint32>{-201, 0} << 1;
        // A failure brings a box and one retry after the retry delay, set to zero below. After a
        // second failure nothing more is sent, since the script holds exactly two requests.
        QTest::newRow("retry fails too") << QList<qint32>{-201, -201} << 2;
    }
    void pauseSendsTheStatusWithOneRetry()
    {
        QFETCH(QList<qint32>, codes);
        QFETCH(int, boxCount);
        ControlFixture fixture;
        for (qint32 code : codes)
            fixture.server.expectLine(statusChange("17", "paused")).send(Wire::integer(code));
        MessageBoxRecorder boxes;
        TControlForm *form = fixture.open();
        form->setRetryDelay(0);
        DialogScript dialogs;
        closeTheNotice(dialogs);
        // Pause is off after construction, so it is enabled by hand before the click.
        component<QAbstractButton>(form, "btnPause")->setEnabled(true);
        component<QAbstractButton>(form, "btnPause")->click();
        QCOMPARE(boxes.count(), boxCount);
        for (const auto &call : boxes.calls()) {
            QCOMPARE(call.text, QStringLiteral("Server error database query"));
            QCOMPARE(call.title, QStringLiteral("Network Database"));
        }
        // In every row, both failures included, the window ends up showing the paused state.
        QCOMPARE(label(form, "ActivityLabel1"), QStringLiteral("paused"));
        QVERIFY(!on(form, "btnPause"));
        QVERIFY(on(form, "btnStop"));
        QVERIFY(!on(form, "btnDetails"));
        QVERIFY(component<LedLamp>(form, "ActiveLED1")->isBlinking());
        // The poll was never started, so it stays off.
        QVERIFY(!poll(form)->isActive());
        VERIFY_SCRIPT_PLAYED(fixture.server);
        VERIFY_DIALOGS(dialogs);
    }

    void pauseWithDetailsOpenRefreshesAndPolls()
    {
        ControlFixture fixture;
        fixture.statusRead(statusRow("17", "running"));
        // One read for the Details press and one for the refresh that Pause runs while the details
        // are open.
        fixture.statusRead(statusRow("17", "running"));
        fixture.server.expectLine(statusChange("17", "paused")).send(Wire::integer(0));
        TControlForm *form = fixture.open();
        pressDetails(form);
        QVERIFY(detailsShown(form));
        DialogScript dialogs;
        closeTheNotice(dialogs);
        component<QAbstractButton>(form, "btnPause")->click();
        QVERIFY(!detailsShown(form));
        // Pause closes the details, but polling keeps running because a paused experiment is still
        // polled.
        QVERIFY(poll(form)->isActive());
        VERIFY_SCRIPT_PLAYED(fixture.server);
        VERIFY_DIALOGS(dialogs);
    }

    void stopSendsTheStatusAndRefreshes()
    {
        // Starting from a paused set-up row, Stop is enabled at construction.
        ControlFixture fixture(setupRow("17", "paused"));
        fixture.server.expectLine(statusChange("17", "stopped")).send(Wire::integer(0));
        // A stopped status is read twice, the same as the stopped tick above, with no delay
        // between the reads.
        fixture.statusRead(statusRow("17", "stopped"));
        fixture.statusRead(statusRow("17", "stopped"));
        MessageBoxRecorder boxes;
        TControlForm *form = fixture.open();
        form->setStoppedReadDelay(0);
        QVERIFY(on(form, "btnStop"));
        component<QAbstractButton>(form, "btnStop")->click();
        QCOMPARE(boxes.count(), 0);
        QCOMPARE(label(form, "ActivityLabel1"), QStringLiteral("stopped"));
        QVERIFY(!on(form, "btnPause"));
        QVERIFY(!on(form, "btnStop"));
        QVERIFY(!on(form, "btnDetails"));
        // A stopped experiment can still be viewed: Graph and Results stay on.
        QVERIFY(on(form, "btnViewGraph"));
        QVERIFY(on(form, "btnResults"));
        QVERIFY(!poll(form)->isActive());
        VERIFY_SCRIPT_PLAYED(fixture.server);
    }

    void experimentIdWithALineBreakIsNeverSent()
    {
        // The experiment id carries CR LF and a second request line; no status change may be sent
        // for it.
        ControlFixture fixture(setupRow("17\r\nPUT DBAPI=UPDATE_STATUS ID=18", "running"));
        TControlForm *form = fixture.open();
        // The request is refused before anything is sent; the program's log has why.
        QTemporaryDir dir;
        const QString log = dir.filePath(QStringLiteral("ZelException.txt"));
        // The log goes to a temporary file for this one click and is then set back to an empty
        // path.
        ExceptionLog::instance()->setLogFile(log);
        component<QAbstractButton>(form, "btnStop")->click();
        ExceptionLog::instance()->setLogFile(QString());
        QVERIFY(!readFile(log).isEmpty());
        // waitFinished must return true before received() is checked for the status change.
        QVERIFY(fixture.server.waitFinished());
        QVERIFY(!fixture.server.received().contains("UPDATE_STATUS"));
    }

    void secondaryFilterItems_data()
    {
        QTest::addColumn<QByteArray>("secondary");
        QTest::addColumn<bool>("enabled");
        // Only "0" in the secondary cell turns the secondary items off; "(NULL)" earlier counted
        // as present.
        QTest::newRow("no secondary filter") << QByteArray("0") << false;
        QTest::newRow("secondary filter") << QByteArray("1") << true;
    }
    void secondaryFilterItems()
    {
        QFETCH(QByteArray, secondary);
        QFETCH(bool, enabled);
        ControlFixture fixture(setupRow("17", "running", "x", secondary));
        TControlForm *form = fixture.open();
        preparePopups(form);
        // The primary items are on whether or not a secondary filter is set.
        QVERIFY(component<QAction>(form, "GraphFilter1")->isEnabled());
        QVERIFY(component<QAction>(form, "ResultFilter1")->isEnabled());
        QCOMPARE(component<QAction>(form, "GraphFilter2")->isEnabled(), enabled);
        QCOMPARE(component<QAction>(form, "ResultFilter2")->isEnabled(), enabled);
        QCOMPARE(component<QAction>(form, "GraphFilter2")->text(),
                 QStringLiteral("Graphs Secondary Filter"));
        QCOMPARE(component<QAction>(form, "ResultFilter1")->text(),
                 QStringLiteral("Results Primary Filter"));
    }

    void summaryOpensTheViewerWithTheRowsSummary()
    {
        // No reads are queued: the summary comes from the set-up row already loaded, with no
        // request.
        ControlFixture fixture;
        TControlForm *form = fixture.open();
        QString shownText;
        DialogScript dialogs;
        dialogs.expect<TSummaryForm>([&](TSummaryForm *summary) {
            shownText = summary->summaryText();
            summary->close();
        });
        component<QAbstractButton>(form, "btnSummary")->click();
        QCOMPARE(shownText, QStringLiteral("Summary of 17"));
        VERIFY_SCRIPT_PLAYED(fixture.server);
        VERIFY_DIALOGS(dialogs);
    }

    void secureSummaryAsksForThePassPhraseEachTime()
    {
        const QByteArray phrase = "a pass phrase of thirty-two chars!";
        // The fifth set-up cell "1" makes the window secure, so each summary asks for the pass
        // phrase first.
        ControlFixture fixture(setupRow("17", "running", "x", "0", "1"));
        // First command: one rejected phrase, then Cancel. Second command: accepted.
        fixture.server.expectLine("PASS ID=17").expectString(phrase).send(Wire::integer(-102));
        fixture.server.expectLine("PASS ID=17").expectString(phrase).send(Wire::integer(0));
        MessageBoxRecorder boxes;
        TControlForm *form = fixture.open();
        QVERIFY(secure(form));
        QVERIFY(!component<QLabel>(form, "KeyImage1")->isHidden());

        const auto typePhrase = [&](TSecureForm *d) {
            typePassPhrase(d, QString::fromLatin1(phrase));
        };
        // The rejected phrase brings the same dialog back, where Cancel gives up.
        DialogScript first;
        first.expect<TSecureForm>(typePhrase).expect<TSecureForm>([](TSecureForm *d) {
            cancelPassPhrase(d);
        });
        component<QAbstractButton>(form, "btnSummary")->click();
        // Two dialogs for the first command: the refused phrase brings the same dialog back, where
        // Cancel ends it without a box.
        QCOMPARE(first.shown(), 2);
        VERIFY_DIALOGS(first);

        // Nothing is remembered: the next command asks again.
        DialogScript second;
        second.expect<TSecureForm>(typePhrase).expect<TSummaryForm>([](TSummaryForm *summary) {
            summary->close();
        });
        // The second click asks again, since an accepted phrase is kept for no later command.
        component<QAbstractButton>(form, "btnSummary")->click();
        QCOMPARE(second.shown(), 2);
        VERIFY_DIALOGS(second);
        QCOMPARE(boxes.count(), 0);
        VERIFY_SCRIPT_PLAYED(fixture.server);
    }

    void commandsWaitForTheOpenExchange()
    {
        ControlFixture fixture;
        fixture.statusRead(statusRow("17", "running"));
        TControlForm *form = fixture.open();
        {
            // Another window's reply is being read: Details is only queued.
            TcpExchange other(fixture.session.client);
            component<QAbstractButton>(form, "btnDetails")->click();
            QVERIFY(!detailsShown(form));
        }
        // QTRY_VERIFY lets the event loop run until the held command has run.
        QTRY_VERIFY(detailsShown(form));
        VERIFY_SCRIPT_PLAYED(fixture.server);
    }

    void aWaitingCommandWhoseButtonWasDisabledIsDropped()
    {
        ControlFixture fixture;
        // Should a status change be sent after all, the peer ends it instead of answering.
        fixture.server.stall(300).close();
        MessageBoxRecorder boxes;
        TControlForm *form = fixture.open();
        auto pause = component<QAbstractButton>(form, "btnPause");
        pause->setEnabled(true);
        // Should the command run after all, its notice would be met as unexpected.
        DialogScript dialogs;
        {
            // Pause is pressed while another window's reply is read; before it is free, a
            // refresh finds the experiment stopped and disables Pause.
            TcpExchange other(fixture.session.client);
            pause->click();
            // Pause is disabled while its command is still held; when its turn comes, the command
            // finds its button disabled and is dropped.
            pause->setEnabled(false);
        }
        QVERIFY(fixture.server.waitFinished());
        // No pause notice is shown, the activity stays "running" and no status change reaches the
        // server.
        QCOMPARE(dialogs.shown(), 0);
        QCOMPARE(label(form, "ActivityLabel1"), QStringLiteral("running"));
        QVERIFY(!fixture.server.received().contains("UPDATE_STATUS"));
    }

    void viewerItemsRunTheGateAndTheirAlerts_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("alert");
        QTest::addColumn<QByteArray>("channel");
        QTest::addColumn<bool>("graph");
        QTest::newRow("graphs, primary")
            << "GraphFilter1"
            << "Use the Workshop selection from the main menu if you want to work with the data "
               "after the experiment has finished"
            << QByteArray("Primary") << true;
        QTest::newRow("graphs, secondary")
            << "GraphFilter2"
            << "Use the Workshop selection from the main menu if you want to create great "
               "graphs or export data"
            << QByteArray("Secondary") << true;
        // The results items raise no alert; only the graph items do, each with its own text.
        QTest::newRow("results, primary")
            << "ResultFilter1" << QString() << QByteArray("Primary") << false;
        QTest::newRow("results, secondary")
            << "ResultFilter2" << QString() << QByteArray("Secondary") << false;
    }
    void viewerItemsRunTheGateAndTheirAlerts()
    {
        QFETCH(QString, item);
        QFETCH(QString, alert);
        QFETCH(QByteArray, channel);
        QFETCH(bool, graph);
        const QByteArray phrase = "a pass phrase of thirty-two chars!";
        // The fourth and fifth cells are both "1": a secondary filter is set and the window is
        // secure.
        ControlFixture fixture(setupRow("17", "running", "x", "1", "1"));
        fixture.server.expectLine("PASS ID=17").expectString(phrase).send(Wire::integer(0));
        // The graph window reads the experiment's record first (never with the pass phrase).
        if (graph) {
            // A record of 21 cells, "-" except cells 13 and 17.
            QList<QByteArray> record(21, QByteArray("-"));
            record[13] = "1";
            record[17] = "0;;0;0;0;0;0;0;0;0";
            fixture.server.expectLine("GET DBAPI=EXPERIMENT_RECORD ID=17 PW= XTRA1= XTRA2= ")
                .send(rows({record}));
        }
        // The viewer loads its rows with the accepted pass phrase.
        fixture.server
            .expectLine("GET DBAPI=MEASUREMENT_RECORDS ID=17 PW=YES XTRA1=3 XTRA2=" + channel)
            .expectString(phrase)
            .send(rows({{"1", "17", "3", "3", channel, "40197.5", "10:30:00", "37", "38", "0.04",
                         "101", "0.5"}}));
        MessageBoxRecorder boxes;
        TControlForm *form = fixture.open();
        // Alerts raised during construction are cleared so that only the items' own alerts are
        // compared.
        fixture.session.alerts.clear();
        // Cancel at the gate abandons the item: no alert, no request. An accepted pass phrase
        // lets the item go on.
        DialogScript dialogs;
        dialogs.expect<TSecureForm>([](TSecureForm *d) { cancelPassPhrase(d); })
            .expect<TSecureForm>(
                [&](TSecureForm *d) { typePassPhrase(d, QString::fromLatin1(phrase)); });
        if (graph)
            dialogs.expect<TGraphForm>([](TGraphForm *window) { window->close(); });
        else
            dialogs.expect<TResultForm>([](TResultForm *table) { table->close(); });
        preparePopups(form);
        component<QAction>(form, item.toLatin1().constData())->trigger();
        // The first trigger is cancelled at the gate: no alert and no request.
        QCOMPARE(fixture.session.lastAlert(), QString());
        component<QAction>(form, item.toLatin1().constData())->trigger();
        // The second trigger gets past the gate with the accepted phrase, opens the viewer, and
        // raises the item's alert if it has one.
        QCOMPARE(fixture.session.lastAlert(), alert);
        QCOMPARE(boxes.count(), 0);
        VERIFY_SCRIPT_PLAYED(fixture.server);
        VERIFY_DIALOGS(dialogs);
    }

    void percentPastTheRangeFillsTheBar()
    {
        ControlFixture fixture;
        auto row = statusRow("17", "running");
        row[10] = "104";
        fixture.statusRead(row);
        MessageBoxRecorder boxes;
        TControlForm *form = fixture.open();
        pressDetails(form);
        // The bar is held at its maximum of 100, while the label shows the 104 that was sent.
        QCOMPARE(component<QProgressBar>(form, "OverallBar1")->value(), 100);
        QCOMPARE(label(form, "CompletedLabel1"), QStringLiteral("104% Completed"));
        QCOMPARE(boxes.count(), 0);
    }

    void aWaitingCommandThatFailsLetsTheNextOneRun()
    {
        ControlFixture fixture;
        // The steps of open() done by hand, so that the log file is switched between connecting
        // and building the form.
        fixture.connect();
        QTemporaryDir folder;
        ExceptionLog::instance()->setLogFile(folder.filePath(QStringLiteral("ZelException.txt")));
        TControlForm *form = fixture.controlForm(3);
        bool summaryShown = false;
        DialogScript dialogs;
        dialogs.expect<TSummaryForm>([&](TSummaryForm *summary) {
            summaryShown = true;
            summary->close();
        });
        {
            // Stop and the summary wait for another window's reply, after which the
            // connection is gone: Stop fails with "No Connection", the summary still opens.
            TcpExchange other(fixture.session.client);
            component<QAbstractButton>(form, "btnStop")->click();
            component<QAbstractButton>(form, "btnSummary")->click();
            // The connection is closed while both commands are still held back, so they run
            // against no connection.
            fixture.session.client.closeConnection();
        }
        // Stop fails and logs "No Connection", yet the summary opens after it, because a failed
        // held command does not stop the next one.
        QTRY_VERIFY(summaryShown);
        QFile log(ExceptionLog::instance()->logFile());
        QVERIFY(log.open(QIODevice::ReadOnly));
        QVERIFY(log.readAll().contains("No Connection"));
        ExceptionLog::instance()->setLogFile(QString());
        VERIFY_DIALOGS(dialogs);
    }

    void closingDuringItsOwnRefreshHidesAfterIt_data()
    {
        QTest::addColumn<bool>("deleteToo");
        QTest::newRow("closed") << false;
        QTest::newRow("closed and deleted later") << true;
    }
    void closingDuringItsOwnRefreshHidesAfterIt()
    {
        QFETCH(bool, deleteToo);
        ControlFixture fixture;
        const QByteArray reply = rows({statusRow("17", "running")});
        // The reply is cut after 20 bytes and the rest follows 400 ms later, so the 50 ms timer
        // below closes the window in the middle of its refresh.
        fixture.server.expectLine(deviceRow("xpstatus_tbl", 3))
            .send(reply.left(20))
            .stall(400)
            .send(reply.mid(20));
        TControlForm *form = fixture.open();
        form->show();
        QPointer<TControlForm> alive(form);
        bool visibleWhileReading = false;
        QTimer::singleShot(50, form, [&] {
            form->close();
            if (deleteToo)
                form->deleteLater();
            // Checked right after close(): the window is still visible, because hiding waits until
            // the running refresh ends.
            visibleWhileReading = form->isVisible();
        });
        component<QAbstractButton>(form, "btnDetails")->click();
        // The refresh ran to its end on a live window, which then hid (and went).
        QVERIFY(visibleWhileReading);
        // The refresh runs to its end on a window that still exists, and its row is shown before
        // the window hides.
        QVERIFY(alive);
        QVERIFY(form->isHidden());
        QCOMPARE(label(form, "ExperimentLabel1"), QStringLiteral("17"));
        if (deleteToo)
            QTRY_VERIFY(alive.isNull());
    }

    void theStatusReadLeavesTheCursorAlone()
    {
        // The status row is read on a timer in the background: no hourglass over the user's
        // work while it comes in.
        ControlFixture fixture;
        const QByteArray reply = rows({statusRow("17", "running")});
        // The reply is split and stalled the same way, so the 50 ms timer fires while the row is
        // still coming in.
        fixture.server.expectLine(deviceRow("xpstatus_tbl", 3))
            .send(reply.left(20))
            .stall(300)
            .send(reply.mid(20));
        TControlForm *form = fixture.open();
        bool looked = false;
        const QCursor *cursorWhileReading = nullptr;
        QTimer::singleShot(50, form, [&] {
            looked = true;
            cursorWhileReading = QGuiApplication::overrideCursor();
        });
        component<QAbstractButton>(form, "btnDetails")->click();
        QVERIFY(looked);
        // No override cursor is set during the read.
        QCOMPARE(cursorWhileReading, nullptr);
        VERIFY_SCRIPT_PLAYED(fixture.server);
    }

    void closedAndDeletedWhileItLoads()
    {
        // The window is closed and deleted later while its constructor still reads its row:
        // the load ends on a live window, which is then neither shown nor kept.
        ObserverFixture fixture;
        const QByteArray reply = rows({setupRow("17", "running")});
        // The first set-up read is split and stalled; the constructor still makes its second read
        // after the window has been closed.
        fixture.server.expectLine(deviceRow("xpsetup_tbl", 3))
            .send(reply.left(10))
            .stall(400)
            .send(reply.mid(10))
            .expectLine(deviceRow("xpsetup_tbl", 3))
            .send(reply);
        fixture.connect();
        QPointer<TControlForm> seen;
        QTimer::singleShot(50, fixture.owner.get(), [&] {
            // At 50 ms the constructor is still reading, yet the form can already be found as a
            // child of the owner.
            seen = fixture.owner->findChild<TControlForm *>();
            seen->close();
            seen->deleteLater();
        });
        // Device 3 is kept in slot 2 of ControlForms.
        showSingleWindow(ControlForms[2],
                         [&] { return new TControlForm(fixture.owner.get(), qint16(3)); });
        QVERIFY(seen);
        // Right after the load the window still exists, but showSingleWindow leaves the slot
        // empty.
        QCOMPARE(ControlForms[2], nullptr);
        QTRY_VERIFY(seen.isNull());
        VERIFY_SCRIPT_PLAYED(fixture.server);
    }

    void aClosedWindowPollsNoMore()
    {
        ControlFixture fixture;
        fixture.statusRead(statusRow("17", "running"));
        // Should the tick send its request after all, the peer ends it instead of answering.
        fixture.server.stall(300).close();
        MessageBoxRecorder boxes;
        TControlForm *form = fixture.open();
        form->show();
        pressDetails(form);
        QVERIFY(poll(form)->isActive());
        form->close();
        // Its tick finds it closed, waiting for the idle pass to free it: nothing is sent.
        fireTimer(poll(form));
        QVERIFY(fixture.server.waitFinished());
        // (A refresh would have met the peer's close and reported it.)
        QCOMPARE(boxes.count(), 0);
    }

    void pollSkipsItsTickWhileAnotherReplyIsRead()
    {
        ObserverFixture fixture;
        auto &server = fixture.server;
        // Two windows, devices 1 and 2, each built from its own set-up row.
        constructFromSetupRow(server, 1, setupRow("11", "running"));
        constructFromSetupRow(server, 2, setupRow("12", "running"));
        // Window 1's refresh: the reply arrives slowly, one row every 150 ms.
        const QByteArray reply = rows(
            {statusRow("11", "running"), statusRow("11", "running"), statusRow("11", "running")});
        // Thirds of the reply: for a 100-byte reply, 33 and 33 bytes, then mid(66) takes the last
        // 34, so no byte is lost when the size is not a multiple of 3.
        const int third = int(reply.size() / 3);
        server.expectLine(deviceRow("xpstatus_tbl", 1))
            .send(reply.left(third))
            .stall(150)
            .send(reply.mid(third, third))
            .stall(150)
            .send(reply.mid(2 * third));
        // Window 2's poll comes only after that reply; its percent ends its polling.
        auto last = statusRow("12", "running");
        last[10] = "(NULL)";
        statusRead(server, 2, last);
        fixture.connect();
        MessageBoxRecorder boxes;
        TControlForm *first = fixture.controlForm(1);
        TControlForm *second = fixture.controlForm(2);
        // A 5 ms poll ticks many times during window 1's slow reply; each of those ticks is
        // skipped.
        poll(second)->setInterval(5);
        poll(second)->start();
        pressDetails(first);
        // Window 2's first real read gets the "(NULL)" percent, which gives the single error box
        // and stops its poll.
        QTRY_VERIFY(!poll(second)->isActive());
        VERIFY_SCRIPT_PLAYED(server);
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(label(first, "ExperimentLabel1"), QStringLiteral("11"));
    }
};

OBSERVER_TEST_MAIN(TestControlForm)
#include "tst_controlform.moc"
