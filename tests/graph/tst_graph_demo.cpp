#include "net/securebf.h"
#include "observer/graphview.h"
#include "observer/observer.h"
#include "platform/ExceptionLog.h"
#include "platform/connection/TcpClient.h"
#include "platform/chart/Chart.h"
#include "platform/chart/LineSeries.h"
#include "platform/widgets/CaptionPanel.h"
#include "tests/graph/GraphFixture.h"
#include "tests/support/DialogScript.h"
#include "tests/support/MessageBoxRecorder.h"
#include "tests/support/NetserverProcess.h"
#include "tests/support/TestSession.h"
#include "tests/support/PassPhraseDialog.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QMenu>
#include <QTest>
#include <QTimer>

namespace {

// What the graph window showed, taken while it was open.
struct Shown
{
    QString caption;
    int mode = 0;
    QStringList panels;
    int series = 0;
    int pointsLow = -1;  // the fewest points of a series
    int pointsHigh = -1; // the most
    QStringList firstTitles;
    bool refreshCommands = false;
    bool timerRunning = false;
    // Stays -1 unless the row asks for a refresh and Refresh Now was triggered.
    int pointsAfterRefresh = -1;
};

// Must run while the form is still open, so it is called from inside the dialog script before
// Exit1 is triggered.
Shown takeShown(TGraphForm *form)
{
    Shown shown;
    shown.caption = form->windowTitle();
    shown.mode = GraphCheck::shownView(form);
    for (int i = 0; i < GraphCheck::PanelCount; ++i) {
        if (!GraphCheck::panelAt(form, i)->isHidden())
            shown.panels << QLatin1String(GraphCheck::PanelNames[i]);
    }
    const GraphSeriesStore *store = GraphCheck::curves(form);
    shown.series = store->count();
    for (int i = 0; i < store->count(); ++i) {
        const int n = store->series(i)->count();
        // -1 means no series seen yet, so the first count is taken as is and later ones are folded
        // in with min. With no series at all, both stay -1, and the test's check that pointsLow is
        // above zero fails.
        shown.pointsLow = shown.pointsLow < 0 ? n : std::min(shown.pointsLow, n);
        shown.pointsHigh = std::max(shown.pointsHigh, n);
    }
    // Up to two titles; fewer if the store holds fewer series.
    for (int i = 0; i < 2 && i < store->count(); ++i)
        shown.firstTitles << store->series(i)->title();
    // True only when both the Refresh Now action and the Data menu are visible.
    shown.refreshCommands =
        form->findChild<QAction *>(QStringLiteral("RefreshNow1"))->isVisible() &&
        form->findChild<QMenu *>(QStringLiteral("Data1"))->menuAction()->isVisible();
    shown.timerRunning = form->findChild<QTimer *>(QStringLiteral("RefreshTimer1"))->isActive();
    return shown;
}

} // namespace

// From a control window's Graphs items to the graph window, against the stand-in server's
// demo: the whole plate of 200 wells and 10,000 rows, a secondary filter with a custom view,
// a secure experiment, and an experiment whose legend misses a piece.
class TestGraphDemo : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Fixes the default QLocale so that any text formatted through it comes out the same on
        // every workstation.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
        // The server's error output becomes the failure message if it does not start.
        QVERIFY2(m_server.start(), m_server.errorOutput().constData());
    }

    void cleanupTestCase() { m_server.stop(); }

    void fromTheGraphsItem_data()
    {
        QTest::addColumn<int>("device");
        QTest::addColumn<QString>("item");
        QTest::addColumn<bool>("secure");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QStringList>("panels");
        QTest::addColumn<int>("series");
        QTest::addColumn<int>("points"); // -1: whatever the demo holds
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<bool>("refreshing");
        QStringList groups;
        for (int k = 1; k <= 10; ++k)
            groups << QStringLiteral("CP%1").arg(k);
        // Ten group panels CP1 to CP10, each of the 200 series with exactly 10,000 points, and no
        // refresh commands or running timer.
        QTest::newRow("whole plate, primary filter")
            << 5 << "GraphFilter1" << false << "Graphs Primary Filter: VX-2026-0137   Device # 5"
            << 1 << groups << 200 << 10000 << textList({"Well 1 - Control 1", "Well 2"}) << false;
        // Points -1 skips the exact count, but every series must still hold the same nonzero
        // count.
        QTest::newRow("secondary filter, custom view")
            << 1 << "GraphFilter2" << false << "Graphs Secondary Filter: VX-2026-0141   Device # 1"
            << 3 << textList({"CPCustom1"}) << 96 << -1 << textList({"Well 1", "Well 2"}) << true;
        QTest::newRow("secure experiment, all wells in one")
            << 2 << "GraphFilter1" << true << "Graphs Primary Filter: VX-2026-0142   Device # 2"
            << 2 << textList({"CPSingle1"}) << 24 << -1
            << textList({"Well 1 - Strain A1", "Well 2 - Strain A2"}) << false;
    }
    void fromTheGraphsItem()
    {
        QFETCH(int, device);
        QFETCH(QString, item);
        QFETCH(bool, secure);
        QFETCH(QString, caption);
        QFETCH(int, mode);
        QFETCH(QStringList, panels);
        QFETCH(int, series);
        QFETCH(int, points);
        QFETCH(QStringList, titles);
        QFETCH(bool, refreshing);

        MessageBoxRecorder boxes;
        TestSession session;
        QWidget owner;
        QVERIFY(m_server.connectAndLogOn(session.client));
        // Parented to owner, so it is deleted when owner leaves scope at the end of the test.
        auto *control = new TControlForm(&owner, qint16(device));
        QVERIFY(!control->LoadFailed);

        DialogScript dialogs(60000);
        // The pass phrase dialog is expected before the graph window, in the order it opens.
        if (secure) {
            dialogs.expect<TSecureForm>([](TSecureForm *d) {
                typePassPhrase(d, QString::fromLatin1(NetserverProcess::passPhrase()));
            });
        }
        Shown shown;
        // Captures by reference: shown is filled in during the modal loop and read after it ends.
        dialogs.expect<TGraphForm>([&](TGraphForm *form) {
            shown = takeShown(form);
            // The refreshing window reads its rows again and draws the same curves.
            if (refreshing) {
                form->findChild<QAction *>(QStringLiteral("RefreshNow1"))->trigger();
                shown.pointsAfterRefresh = GraphCheck::curves(form)->series(0)->count();
            }
            form->findChild<QAction *>(QStringLiteral("Exit1"))->trigger();
        });
        // Raises aboutToShow by hand, as opening the popup would, before its item is triggered.
        Q_EMIT control->findChild<QMenu *>(QStringLiteral("GraphPop1"))->aboutToShow();
        control->findChild<QAction *>(item)->trigger();
        VERIFY_DIALOGS(dialogs);
        // Clears every ControlForms entry, so that none points at the control window once owner
        // deletes it.
        for (auto &form : ControlForms)
            form = nullptr;

        QCOMPARE(boxes.count(), 0);
        QCOMPARE(shown.caption, caption);
        QCOMPARE(shown.mode, mode);
        QCOMPARE(shown.panels, panels);
        QCOMPARE(shown.series, series);
        QVERIFY(shown.pointsLow > 0);
        // Every series of the window must have the same number of points.
        QCOMPARE(shown.pointsLow, shown.pointsHigh);
        if (points >= 0)
            QCOMPARE(shown.pointsLow, points);
        QCOMPARE(shown.firstTitles, titles);
        QCOMPARE(shown.refreshCommands, refreshing);
        QCOMPARE(shown.timerRunning, refreshing);
        if (refreshing)
            QCOMPARE(shown.pointsAfterRefresh, shown.pointsLow);
    }

    void aLegendThatMissesAPieceIsRefused()
    {
        MessageBoxRecorder boxes;
        TestSession session;
        QVERIFY(m_server.connectAndLogOn(session.client));
        TGraphForm form(nullptr,
                        MeasurementQuery::forChannel(QStringLiteral("VX-2026-0106"),
                                                     QStringLiteral("4"), 0, false, QString()),
                        true);
        // The corrupt legend fails the load with exactly one message box, whose text is checked
        // next.
        QVERIFY(form.LoadFailed);
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.last().text, QStringLiteral("Graph View found a corrupted Custom Legend "
                                                   "record.  Loading aborted..."));
        // The connection is free and in step for the next request.
        QVERIFY(!session.client.busy());
        // Uses the same session client right after the refusal, for a second experiment on the
        // same device that must load all 24 curves.
        TGraphForm next(nullptr,
                        MeasurementQuery::forChannel(QStringLiteral("VX-2026-0131"),
                                                     QStringLiteral("4"), 0, false, QString()),
                        true);
        QVERIFY(!next.LoadFailed);
        QCOMPARE(GraphCheck::curves(&next)->count(), 24);
    }

private:
    NetserverProcess m_server;
};

int main(int argc, char **argv)
{
    // Built before the test object, as the application object that the widgets need.
    ExceptionLog app(argc, argv);
    TestGraphDemo test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_graph_demo.moc"
