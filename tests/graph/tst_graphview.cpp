/*
 * Drives the graph window against a scripted server and checks what it builds and how it reacts.
 * Each test scripts the server's replies on a GraphFixture before opening the form, because the
 * form asks for its record and rows while it opens; VERIFY_SCRIPT_PLAYED then confirms the
 * exchange went as scripted. MessageBoxRecorder and DialogScript capture boxes and dialogs so they
 * can be compared rather than shown. The helpers in the anonymous namespace read panel and curve
 * state by object name. Data-driven slots pair a `_data` table with a body that fetches one row at
 * a time.
 */
#include "observer/graphview.h"
#include "common/WellColors.h"
#include "observer/graphdata.h"
#include "platform/help/Help.h"
#include "platform/help/HelpWindow.h"
#include "platform/ExceptionLog.h"
#include "platform/connection/TcpClient.h"
#include "platform/chart/Chart.h"
#include "platform/chart/ChartCommander.h"
#include "platform/chart/ChartGridModel.h"
#include "platform/chart/ChartNavigators.h"
#include "platform/chart/ChartThemes.h"
#include "platform/chart/ChartTools.h"
#include "platform/chart/LineSeries.h"
#include "platform/widgets/CaptionPanel.h"
#include "tests/graph/GraphFixture.h"
#include "tests/graph/SeriesPoints.h"
#include "tests/support/DialogScript.h"
#include "tests/support/Drive.h"
#include "tests/support/TestFiles.h"
#include "windowkit/windowparts.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <cmath>
#include <memory>

// Registers the row-list type so QTest data columns such as `before` in
// refreshMatchesAFreshLoad_data can carry whole scripted row sets through QFETCH.
Q_DECLARE_METATYPE(QList<QList<QByteArray>>)

using namespace GraphScript;
using namespace GraphCheck;

namespace {

// Box and status texts the window is expected to show, compared character for character, so a
// change of wording in the window must be mirrored here.
const QString noRecords = QStringLiteral("Error during database operation or no records found!");
const QString loadingFailed = QStringLiteral("Error during loading...!");
const QString corruptedLegend =
    QStringLiteral("Graph View found a corrupted Custom Legend record.  Loading aborted...");
const QString rowFailed = QStringLiteral("Error while loading...");
// Always the text of the last box of a Refresh Now that fails, whatever boxes came before it.
const QString refreshFailed = QStringLiteral("Error during database operation!");

// Shorthands for component<T> with the type fixed, so the tests can name actions, panels and
// charts by their object names.
QAction *item(QObject *form, const char *name)
{
    return component<QAction>(form, name);
}

CaptionPanel *panel(TGraphForm *form, const char *name)
{
    return component<CaptionPanel>(form, name);
}

Chart *chartOf(TGraphForm *form, const char *name)
{
    return component<Chart>(form, name);
}

// The panels that show, by name, in table order.
QStringList shownPanels(TGraphForm *form)
{
    // Uses isHidden rather than isVisible, so the list reflects the panels the window hid itself
    // and does not depend on whether the form has been shown yet.
    QStringList names;
    for (int i = 0; i < PanelCount; ++i) {
        if (!panelAt(form, i)->isHidden())
            names << panelAt(form, i)->objectName();
    }
    return names;
}

// The area the panels lie in: the window below its menu bar.
QRect clientArea(TGraphForm *form)
{
    // The panels share one parent, and its rect starts at 0,0, so it compares directly with a
    // panel's geometry, which is in the same parent's coordinates.
    return panelAt(form, 0)->parentWidget()->rect();
}

// The panel drawn over its visible siblings.
QString topPanel(TGraphForm *form)
{
    // Qt keeps a parent's children in stacking order, and a raised widget moves to the end of the
    // list, so the last visible panel seen here is the one on top.
    QString top;
    for (QObject *sibling : panelAt(form, 0)->parentWidget()->children()) {
        auto *p = qobject_cast<CaptionPanel *>(sibling);
        if (p && !p->isHidden())
            top = p->objectName();
    }
    return top;
}

// Three rows of two wells at 10:00, 10:01 and 10:02, the second well's second value a gap.
QList<QList<QByteArray>> drawnRows()
{
    // The 0 in the second row is no point, so values() shows it as "-" in the second curve.
    return rowsAtMinutes({"0.1;0.2", "0.3;0", "0.5;0.6"});
}

// Every point of every curve of the window.
QStringList allPoints(TGraphForm *form)
{
    // Reads the window's series store through curves() and hands it to the store overload from
    // SeriesPoints.
    return allPoints(*curves(form));
}

// A series per well with the given titles (by default all "0" legend pieces).
QByteArray zeros(int wells)
{
    // For example, zeros(3) gives "0,0,0": every piece is "0", which adds no text, so each curve
    // is titled "Well N" alone.
    QList<QByteArray> pieces(wells, QByteArray("0"));
    return pieces.join(',');
}

} // namespace

// The graph window against a scripted server: its construction and every message of it, the
// wells, series, legend and points it builds, its views and panels, paging, themes, refresh
// and help.
class TestGraphView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Fixes the default locale for the whole run, so the date label check in
    // groupPanelGivesItsTimeLabelsRoom expects day/month/year digits whatever the machine's
    // settings are.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom)); }

    // Each row gives the filter, the secure flag, the no-refresh flag, the channel word the
    // measurement request must carry, and the caption the window must take.
    void constructionRequestsAndMenus_data()
    {
        QTest::addColumn<qint16>("filter");
        QTest::addColumn<bool>("secure");
        QTest::addColumn<bool>("noRefresh");
        QTest::addColumn<QByteArray>("channel");
        QTest::addColumn<QString>("caption");
        QTest::newRow("primary, no refresh") << qint16(0) << false << true << QByteArray("Primary")
                                             << "Graphs Primary Filter: 17   Device # 3";
        QTest::newRow("secondary, secure, refreshing")
            << qint16(1) << true << false << QByteArray("Secondary")
            << "Graphs Secondary Filter: 17   Device # 3";
        // A filter other than 0 or 1 gives no channel word and the plain "Graph View" caption.
        QTest::newRow("another filter value")
            << qint16(7) << false << false << QByteArray() << "Graph View";
    }
    void constructionRequestsAndMenus()
    {
        QFETCH(qint16, filter);
        QFETCH(bool, secure);
        QFETCH(bool, noRefresh);
        QFETCH(QByteArray, channel);
        QFETCH(QString, caption);
        // Used only by the secure row: it is sent to the server as a separate string and handed to
        // the form to open with.
        const QByteArray phrase = "a pass phrase of thirty-two chars!";
        GraphFixture fixture;
        // The record never carries the pass phrase; the rows follow their line with it.
        fixture.server.expectLine(recordLine).send(Wire::rowSet({record("1;2", settings("0,0"))}));
        // The measurement request depends on both the channel word and the secure flag, so every
        // data row scripts its own line.
        fixture.server.expectLine(measurementLine(channel, secure));
        // The pass phrase must follow the measurement line directly; the script expects the steps
        // in this order and would not play through otherwise.
        if (secure)
            fixture.server.expectString(phrase);
        // One two-well row is enough for the load to succeed, so no box should appear.
        fixture.server.send(Wire::rowSet({row("0.1;0.2")}));
        MessageBoxRecorder boxes;
        // The form loads while it opens; an empty phrase is passed when the window is not secure.
        auto form = fixture.open(noRefresh, filter, secure,
                                 secure ? QString::fromLatin1(phrase) : QString());
        VERIFY_SCRIPT_PLAYED(fixture.server);
        QCOMPARE(boxList(boxes), QStringList());
        QVERIFY(!form->LoadFailed);
        // GraphForm points at the live window while it exists; after the reset below it must be
        // null again, so destroying the form has to clear it.
        QCOMPARE(GraphForm, form.get());
        QCOMPARE(form->windowTitle(), caption);
        // The rows are asked for with the channel's word.
        QVERIFY(fixture.server.received().contains(measurementLine(channel, secure)));

        // The menus, captioned as the design has them (no mnemonics).
        QStringList menus;
        // Reads the captions of the top-level menus in bar order.
        for (QAction *menu : component<QMenuBar>(form.get(), "GraphViewMenu1")->actions())
            menus << menu->text();
        // Splitting on blanks gives the six expected captions; an ampersand mnemonic in any
        // caption would make the comparison fail.
        QCOMPARE(menus, QStringLiteral("File View Options Data Window Help").split(u' '));

        // The refresh commands and the Data menu exist only for a window that refreshes.
        for (const char *name : {"N2", "AutomaticRefresh1", "N4", "RefreshNow1"})
            QCOMPARE(item(form.get(), name)->isVisible(), !noRefresh);
        // A submenu is shown or hidden in its bar through its menuAction, so that is what is
        // checked for the Refresh Rate and Data menus.
        QCOMPARE(component<QMenu>(form.get(), "RefreshRate1")->menuAction()->isVisible(),
                 !noRefresh);
        QCOMPARE(component<QMenu>(form.get(), "Data1")->menuAction()->isVisible(), !noRefresh);
        // 300000 ms is five minutes, the same interval as the N5min1 rate item; the timer runs
        // from the start only in a refreshing window.
        QTimer *timer = component<QTimer>(form.get(), "RefreshTimer1");
        QCOMPARE(timer->interval(), 300000);
        QCOMPARE(timer->isActive(), !noRefresh);

        // The design: its size, its smallest size, and the panels' commanders.
        QCOMPARE(form->size(), QSize(1010, 556));
        // The window cannot be made smaller than this; theRefreshStatusFitsANarrowWindow resizes
        // it to exactly this size.
        QCOMPARE(form->minimumSize(), QSize(350, 200));
        // The group and custom bars turn and zoom their charts and show them in 3-D; the
        // single chart's bar has none of the three. Every chart starts flat.
        ChartCommander *groupBar = component<ChartCommander>(form.get(), "TC3");
        // The group and custom bars share the full button set and the single bar the compact one,
        // matching the three commands the comment above names.
        QCOMPARE(groupBar->buttons(), ChartCommander::fullButtons());
        QCOMPARE(groupBar->chart(), chartOf(form.get(), "Chart3"));
        ChartCommander *singleBar = component<ChartCommander>(form.get(), "TCSingle1");
        QCOMPARE(singleBar->buttons(), ChartCommander::compactButtons());
        QCOMPARE(component<ChartCommander>(form.get(), "TCCustom1")->buttons(),
                 ChartCommander::fullButtons());
        for (const char *name : {"Chart1", "ChartSingle1", "ChartCustom1"})
            QVERIFY(!chartOf(form.get(), name)->isView3D());
        // The chart tools are known by their design names, so a change of name in the form shows
        // up here.
        QCOMPARE(chartOf(form.get(), "Chart7")->marksTipTool()->objectName(),
                 QStringLiteral("ChartTool19"));
        QCOMPARE(chartOf(form.get(), "ChartSingle1")->pageNumberTool()->objectName(),
                 QStringLiteral("ChartTool13"));
        // Destroying the form must reset the GraphForm pointer, which the next line checks.
        form.reset();
        QCOMPARE(GraphForm, nullptr);
    }

    void chartTemplate()
    {
        GraphFixture fixture;
        // Scripts the record exchange and the measurement exchange together: one well, one "0"
        // legend piece and one row.
        fixture.scriptLoad("1", settings("0"), {row("0.1")});
        auto form = fixture.open();
        // Chart1's settings serve as the reference look that every other chart must equal.
        const ChartSettings look = chartOf(form.get(), "Chart1")->settings();
        QCOMPARE(look.title, QStringLiteral("Real-Time Graph"));
        QCOMPARE(look.titleColor, QColor(Qt::white));
        QCOMPARE(look.bottomAxis.title, QStringLiteral("Time"));
        QCOMPARE(look.leftAxis.title, QStringLiteral("Absorbance"));
        QVERIFY(look.bottomAxis.titleFont.bold() && look.leftAxis.titleFont.bold());
        QCOMPARE(look.bottomAxis.titleFont.pointSize(), 9);
        QCOMPARE(look.dateTimeFormat, QStringLiteral("hh:mm:ss"));
        QVERIFY(look.labelsMultiLine);
        QCOMPARE(look.legend.title, QStringLiteral("Wells"));
        QVERIFY(look.legend.checkBoxes);
        QCOMPARE(look.backgroundStart, QColor(188, 219, 255));
        QCOMPARE(look.backgroundEnd, QColor(128, 128, 128));
        // Every chart has the same look.
        for (int i = 1; i < PanelCount; ++i) {
            // Settings are compared as a whole through their equality operator, and the failing
            // chart's name goes into the message.
            QVERIFY2(chartAt(form.get(), i)->settings() == look,
                     qPrintable(chartAt(form.get(), i)->objectName()));
        }
        // No chart shows its page number until paging is turned on, as pagingTenPointsPerPage
        // does.
        for (int i = 0; i < PanelCount; ++i)
            QVERIFY(!chartAt(form.get(), i)->pageNumberTool()->isActive());
    }

    void menuBarHasTheProgramsLook()
    {
        // One look for every menu bar of the program: no sheet of the window's own.
        GraphFixture fixture;
        fixture.scriptLoad("1", settings("0"), {row("0.1")});
        auto form = fixture.open();
        // A throwaway menu bar styled by the shared ApplyMenuBarStyle function gives the sheet the
        // window's bar must carry.
        QMenuBar programs;
        ApplyMenuBarStyle(&programs);
        QCOMPARE(component<QMenuBar>(form.get(), "GraphViewMenu1")->styleSheet(),
                 programs.styleSheet());
    }

    void groupPanelGivesItsTimeLabelsRoom_data()
    {
        // The first row's hour, counted from the start of 19 January 2010: the labels' ticks
        // fall at the plot's left end, near it, in the middle and at its right end.
        QTest::addColumn<int>("firstHour");
        QTest::addColumn<bool>("cascaded");
        // Each starting hour is tried both at the design size and after a cascade, which makes ten
        // rows in all.
        for (const int hour : {72, 66, 60, 24, 0}) {
            // At the design size the legend leaves the panel to the plot; in a cascaded panel
            // it stands beside it.
            QTest::addRow("from hour %d, design size", hour) << hour << false;
            QTest::addRow("from hour %d, cascaded", hour) << hour << true;
        }
    }

    void groupPanelGivesItsTimeLabelsRoom()
    {
        // Three days of rows, one every six hours: the time labels are a day or more apart
        // and carry their date as a first line. At the panel's design size the turned title
        // of the value axis reaches down beside them.
        QFETCH(int, firstHour);
        QFETCH(bool, cascaded);
        QList<QList<QByteArray>> rows;
        // Thirteen rows, six hours apart: for firstHour 66 the first row is at hours % 24 = 18, so
        // "18:00:00", on day 40197 + 66 / 24 = 40199, and the last is at hour 138.
        for (int hours = firstHour; hours <= firstHour + 72; hours += 6) {
            rows.append(
                row("0.2;0.4",
                    QStringLiteral("%1:00:00").arg(hours % 24, 2, 10, QLatin1Char('0')).toLatin1(),
                    QByteArray::number(40197 + hours / 24)));
        }
        GraphFixture fixture;
        // After openShown the panel is laid out, so its size and the positions of its text can be
        // read.
        auto form = fixture.openShown("1;2", settings("0,0"), rows);
        const Chart *chart = chartOf(form.get(), "Chart1");
        // A cascade resizes every shown panel to 300 by 300, as cascadeAndGroup checks.
        if (cascaded)
            item(form.get(), "Cascade1")->trigger();
        QCOMPARE(panel(form.get(), "CP1")->size(), cascaded ? QSize(300, 300) : QSize(193, 209));
        // At 193 by 209 the chart shows no legend entries; at 300 by 300 it shows one per well.
        QCOMPARE(chart->legendEntries().size(), cascaded ? 2 : 0);
        const Chart::PlacedText title = chart->leftTitle();
        QCOMPARE(title.text, QStringLiteral("Absorbance"));
        const QList<Chart::PlacedText> labels = chart->bottomLabels();
        QVERIFY(!labels.isEmpty());
        const Chart::PlacedText &first = labels.first();
        // The first label has a date line and then a time line, because the rows span several days
        // and the template turns on multi-line labels.
        QVERIFY2(QRegularExpression(QStringLiteral("^\\d\\d/\\d\\d/2010\n\\d\\d:\\d\\d:\\d\\d$"))
                     .match(first.text)
                     .hasMatch(),
                 qPrintable(first.text));
        // At the design size the turned axis title reaches down to the first label's rows, which
        // is what makes the spacing checks below matter.
        if (!cascaded)
            QVERIFY(first.rect.top() <= title.rect.bottom());

        // Each label clear of the title, of the label before it and of the legend (whose
        // frame stands a few pixels left of its entries) or the chart's edge.
        int end = chart->canvas()->width();
        // The legend's frame begins 4 px left of its entries, so the labels must end before that;
        // with no legend, the canvas width is the limit.
        for (const LineSeries *entry : chart->legendEntries())
            end = std::min(end, chart->legendEntryRect(entry).left() - 4);
        const auto apart = [](const QRect &left, const QRect &right) {
            // Counts the blank columns between two rects: for a left rect ending at x 10 and a
            // right one starting at 15 it gives 4, columns 11 to 14.
            return right.left() - left.right() - 1;
        };
        for (qsizetype i = 0; i < labels.size(); ++i) {
            const Chart::PlacedText &label = labels.at(i);
            const QString said =
                QStringLiteral("\"%1\" at %2").arg(label.text).arg(label.rect.left());
            // A label needs the 4 px gap from the title only if it shares rows with it; every
            // label needs 4 px from the label before it and must end more than 2 px before the
            // legend or the edge.
            if (label.rect.top() <= title.rect.bottom())
                QVERIFY2(apart(title.rect, label.rect) >= 4, qPrintable(said));
            if (i > 0)
                QVERIFY2(apart(labels.at(i - 1).rect, label.rect) >= 4, qPrintable(said));
            QVERIFY2(label.rect.right() < end - 2, qPrintable(said));
        }
        // As drawn: no text between the title and the first label, in the rows they share.
        const QImage drawn = chart->canvas()->grab().toImage();
        // The rows the first label and the title share; if they share none, top exceeds bottom and
        // the pixel scan below does nothing.
        const int top = std::max(first.rect.top(), title.rect.top());
        const int bottom = std::min(first.rect.bottom(), title.rect.bottom());
        for (int y = top; y <= bottom; ++y) {
            // Scans the columns strictly between the title and the label, leaving a pixel of
            // margin on each side; a pixel whose brightest channel is 90 or less counts as text.
            for (int x = title.rect.right() + 2; x < first.rect.left() - 1; ++x) {
                const QColor c = drawn.pixelColor(x, y);
                QVERIFY2(std::max({c.red(), c.green(), c.blue()}) > 90,
                         qPrintable(QStringLiteral("text at %1, %2").arg(x).arg(y)));
            }
        }
    }

    void constructionFailures_data()
    {
        QTest::addColumn<QByteArray>("recordReply");
        QTest::addColumn<bool>("rowsAsked");
        QTest::addColumn<QByteArray>("rowsReply");
        QTest::addColumn<QStringList>("boxes");
        // Wraps one box titled "Error" with the given text and the flag value 0x30, the form most
        // failures here take.
        const auto one = [](const QString &text) {
            return QStringList{box(QStringLiteral("Error"), text, 0x30)};
        };
        // A valid record with two wells and two legend pieces, for the rows whose failure lies in
        // the measurement reply.
        const QByteArray good = Wire::rowSet({record("3;5", settings("A,B"))});
        // A record reply of 0 means no record came: the window gives up before it asks for rows.
        QTest::newRow("record without rows")
            << Wire::integer(0) << false << QByteArray() << one(noRecords);
        // A negative reply first brings a box carrying the server's message, then the same
        // no-records box as an empty reply.
        QTest::newRow("server error for the record")
            << Wire::integer(-203) << false << QByteArray()
            << QStringList{box(QStringLiteral("Network Database"),
                               QStringLiteral("Server error incorrect parameters in DBAPI call"),
                               0x30),
                           box(QStringLiteral("Error"), noRecords, 0x30)};
        // The record row must have a fixed number of cells; twelve is rejected as a loading
        // failure.
        QTest::newRow("record row of twelve cells") << Wire::rowSet({QList<QByteArray>(12, "x")})
                                                    << false << QByteArray() << one(loadingFailed);
        // The settings cell marked "[none]", a well that is not a number and a view setting that
        // is not a number all end the load with the same loading-failed box.
        QTest::newRow("settings marked empty") << Wire::rowSet({record("3;5", "[none]")}) << false
                                               << QByteArray() << one(loadingFailed);
        QTest::newRow("a well that is no number") << Wire::rowSet({record("3;x5", settings("A,B"))})
                                                  << false << QByteArray() << one(loadingFailed);
        QTest::newRow("a view setting that is no number")
            << Wire::rowSet({record("3;5", settings("A,B", "one"))}) << false << QByteArray()
            << one(loadingFailed);
        // More legend pieces than wells is reported separately, with its own text, and the load
        // stops.
        QTest::newRow("three legend pieces for two wells")
            << Wire::rowSet({record("3;5", settings("A,B,C"))}) << false << QByteArray()
            << one(corruptedLegend);
        // From here on the record is good and the rows are requested; the failures come from the
        // measurement reply.
        QTest::newRow("no measurement rows") << good << true << Wire::integer(0) << one(noRecords);
        // One row with "(NULL)" for its values fails the whole load, even after a good row.
        QTest::newRow("a row without values")
            << good << true << Wire::rowSet({row("0.1;0.2"), row("(NULL)")}) << one(noRecords);
        // A measurement row cut to eleven cells is a loading failure, not the no-records one.
        QTest::newRow("a measurement row of eleven cells")
            << good << true << Wire::rowSet({row("0.1;0.2").mid(0, 11)}) << one(loadingFailed);
    }
    void constructionFailures()
    {
        QFETCH(QByteArray, recordReply);
        QFETCH(bool, rowsAsked);
        QFETCH(QByteArray, rowsReply);
        QFETCH(QStringList, boxes);
        GraphFixture fixture;
        fixture.server.expectLine(recordLine).send(recordReply);
        // The measurement exchange is scripted only when the window is expected to ask; any
        // request it sent otherwise would not match the script.
        if (rowsAsked)
            fixture.server.expectLine(measurementLine()).send(rowsReply);
        MessageBoxRecorder recorder;
        auto form = fixture.open();
        VERIFY_SCRIPT_PLAYED(fixture.server);
        // Every data row must leave the form flagged as failed and show exactly the listed boxes,
        // in order.
        QVERIFY(form->LoadFailed);
        QCOMPARE(boxList(recorder), boxes);
    }

    void wellGroupsAndColours()
    {
        GraphFixture fixture;
        MessageBoxRecorder boxes;
        // Wells 1, 25 and 200 fall in groups; 250 and 0 fall outside 1 to 200, so no group panel
        // takes them.
        auto form =
            fixture.openShown("1;25;200;250;0", settings(zeros(5)), {row("0.1;0.2;0.3;0.4;0.5")});
        QVERIFY(!form->LoadFailed);
        QCOMPARE(curves(form.get())->count(), 5);
        QCOMPARE(curves(form.get())->wells(), textList({"1", "25", "200", "250", "0"}));
        // The groups' view shows the panel of each used group, with the group's wells.
        QCOMPARE(shownView(form.get()), int(TGraphForm::MultipleWindowsView));
        // Well 25 lands on CP2 and 200 on CP10; together with 61 → CP4 and 121 → CP7 in
        // cascadeAndGroup, the panels cover twenty wells each.
        for (int k = 0; k < 10; ++k)
            QCOMPARE(!panelAt(form.get(), k)->isHidden(), k == 0 || k == 1 || k == 9);
        QCOMPARE(wellsOn(form.get(), chartOf(form.get(), "Chart1")), textList({"1"}));
        QCOMPARE(wellsOn(form.get(), chartOf(form.get(), "Chart2")), textList({"25"}));
        QCOMPARE(wellsOn(form.get(), chartOf(form.get(), "Chart10")), textList({"200"}));
        // Colours by position in the list, not by well number.
        for (int i = 0; i < curves(form.get())->count(); ++i)
            QCOMPARE(curve(form.get(), i).color(), WellColor(i));

        // The groups' view: one panel per used group; the wells outside 1 ... 200 stay on the
        // all-wells chart.
        QCOMPARE(shownPanels(form.get()), textList({"CP1", "CP2", "CP10"}));
        QCOMPARE(titles(chartOf(form.get(), "Chart1")), textList({"Well 1"}));
        QCOMPARE(titles(chartOf(form.get(), "Chart2")), textList({"Well 25"}));
        QCOMPARE(titles(chartOf(form.get(), "Chart10")), textList({"Well 200"}));
        // In the groups' view the single chart carries only the wells no group took; in
        // viewsKeepEveryPoint the single view shows every well.
        QCOMPARE(titles(chartOf(form.get(), "ChartSingle1")), textList({"Well 250", "Well 0"}));
        QCOMPARE(boxes.count(), 0);
    }

    void legendPiecesTitleTheCurves_data()
    {
        QTest::addColumn<QByteArray>("legend");
        QTest::addColumn<QStringList>("titles");
        // Empty pieces are dropped before pieces are matched to wells, so "A,,B" still titles well
        // 3 with A and well 5 with B.
        QTest::newRow("an empty piece is skipped")
            << QByteArray("A,,B") << textList({"Well 3 - A", "Well 5 - B"});
        // A piece that is exactly "0" adds no suffix; with a leading blank, " 0" is text and
        // appears after the dash, giving two spaces.
        QTest::newRow("a zero piece adds nothing")
            << QByteArray("0,B") << textList({"Well 3", "Well 5 - B"});
        QTest::newRow("a blank and zero is a text")
            << QByteArray(" 0,0") << textList({"Well 3 -  0", "Well 5"});
        // The leading and trailing commas make empty pieces, which are dropped like the middle one
        // in "A,,B".
        QTest::newRow("leading and trailing commas")
            << QByteArray(",Blank,Sample 1,") << textList({"Well 3 - Blank", "Well 5 - Sample 1"});
    }
    void legendPiecesTitleTheCurves()
    {
        QFETCH(QByteArray, legend);
        QFETCH(QStringList, titles);
        GraphFixture fixture;
        // A legend piece with a blank is quoted in the settings list.
        fixture.scriptLoad("3;5", settings('"' + legend + '"'), {row("0.1;0.2")});
        MessageBoxRecorder boxes;
        auto form = fixture.open();
        VERIFY_SCRIPT_PLAYED(fixture.server);
        QVERIFY(!form->LoadFailed);
        // The titles are read from ChartSingle1 and must match the data row's list exactly, in
        // well order.
        QCOMPARE(GraphCheck::titles(chartOf(form.get(), "ChartSingle1")), titles);
    }

    void rowsBecomePoints()
    {
        GraphFixture fixture;
        // The values of the first row: one above 0, then 0, below 0, empty and a word.
        // The second row has one value too many, the third an unreadable time.
        fixture.scriptLoad("1;2;3;4;5", settings(zeros(5)),
                           {row("0.512;0;-0.003;;word"), row("0.1;0.2;0.3;0.4;0.5;0.6", "10:31:00"),
                            row("0.9;0.9;0.9;0.9;0.9", "25:99"),
                            row("0.7;0.7;0.7;0.7;0.7", "10:32:00")});
        MessageBoxRecorder boxes;
        auto form = fixture.open();
        VERIFY_SCRIPT_PLAYED(fixture.server);
        QVERIFY(!form->LoadFailed);
        // Each row that cannot be plotted is reported once, and the load goes on.
        QCOMPARE(boxList(boxes), QStringList(2, box(QStringLiteral("Error"), rowFailed, 0x10)));

        // The day of the date number with the time of day of the row: 10:30, not 12:00.
        const LineSeries &first = curve(form.get(), 0);
        // The default row time is 10:30, so x is day 40197 plus 10.5 / 24, not the half-day
        // fraction of the date number.
        QCOMPARE(first.x(0), 40197 + 10.5 / 24);
        // The row with too many values still plots its first five values, so 0.1 appears; the row
        // with the unreadable time adds nothing.
        QCOMPARE(values(first), textList({"0.512", "0.1", "0.7"}));
        for (int i = 1; i < 5; ++i) {
            const LineSeries &s = curve(form.get(), i);
            // Each other curve also has three points, the first a gap at the same x: a gap has no
            // label, a point is labelled with its well.
            QCOMPARE(s.count(), 3);
            QVERIFY(s.isNull(0));
            QCOMPARE(s.x(0), first.x(0));
            QCOMPARE(s.label(0), QString());
            QCOMPARE(s.label(1), QStringLiteral("Well %1").arg(i + 1));
        }
        // For the fifth well, "word" is a gap, the extra sixth value of the second row is dropped,
        // and 0.5 and 0.7 remain.
        QCOMPARE(values(curve(form.get(), 4)), textList({"-", "0.5", "0.7"}));
        // The third point comes from the fourth scripted row, as the unreadable row was skipped.
        QCOMPARE(first.x(2), at(32));
    }

    void firstViewFromTheSettings_data()
    {
        QTest::addColumn<QByteArray>("custom");
        QTest::addColumn<QByteArray>("view");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QStringList>("shown");
        // The mode is 1 for groups, 2 for all in one, 3 for custom; the custom flag decides before
        // the view setting.
        QTest::newRow("groups") << QByteArray("0") << QByteArray("0") << 1
                                << textList({"CP1", "CP2"});
        QTest::newRow("all in one")
            << QByteArray("0") << QByteArray("1") << 2 << textList({"CPSingle1"});
        QTest::newRow("custom wins over the view setting")
            << QByteArray("1") << QByteArray("0") << 3 << textList({"CPCustom1"});
        // The custom flag is compared as text: "01" is not "1", so the view setting chooses the
        // single view.
        QTest::newRow("custom flag other than 1")
            << QByteArray("01") << QByteArray("1") << 2 << textList({"CPSingle1"});
    }
    void firstViewFromTheSettings()
    {
        QFETCH(QByteArray, custom);
        QFETCH(QByteArray, view);
        QFETCH(int, mode);
        QFETCH(QStringList, shown);
        GraphFixture fixture;
        MessageBoxRecorder boxes;
        // Wells 3, 5 and 7 share the first group and 21 is in the second, which is why the groups'
        // view shows CP1 and CP2; the custom list is 3;5;7.
        auto form = fixture.openShown("3;5;7;21", settings(zeros(4), view, custom, "3;5;7"),
                                      {row("0.1;0.2;0.3;0.4")});
        QCOMPARE(shownView(form.get()), mode);
        QCOMPARE(shownPanels(form.get()), shown);
        const bool customOn = custom == "1";
        // The custom panel and its menu item exist only when the flag is exactly "1", and its
        // chart holds only the listed wells.
        QCOMPARE(!panel(form.get(), "CPCustom1")->isHidden(), customOn);
        QCOMPARE(item(form.get(), "CustomWindow1")->isEnabled(), customOn);
        QCOMPARE(wellsOn(form.get(), chartOf(form.get(), "ChartCustom1")),
                 customOn ? textList({"3", "5", "7"}) : QStringList());
        // Only the shown view's item is ticked; the points show, as the design has them.
        QCOMPARE(item(form.get(), "MultiWindowView1")->isChecked(), mode == 1);
        QCOMPARE(item(form.get(), "SingleWindow1")->isChecked(), mode == 2);
        QCOMPARE(item(form.get(), "CustomWindow1")->isChecked(), mode == 3);
        for (int i = 0; i < curves(form.get())->count(); ++i)
            QVERIFY(curve(form.get(), i).pointsVisible());
        // The single and custom views start filling the window.
        if (mode != 1)
            QCOMPARE(panelAt(form.get(), mode == 2 ? SinglePanel : CustomPanel)->geometry(),
                     clientArea(form.get()));
        QCOMPARE(boxes.count(), 0);
    }

    void viewsKeepEveryPoint()
    {
        GraphFixture fixture;
        // The legend pieces follow list order, so wells 1 and 2 in the first group get A and C,
        // well 21 gets B and well 45 gets D.
        auto form = fixture.openShown(
            "1;21;2;45", settings("A,B,C,D"),
            rowsAtMinutes({"0.1;0.2;0.3;0.4", "0.2;0.3;0;0.5", "0.3;0.4;0.5;0.6"}));
        // Lists every curve of the ten group charts as "index: title values", so whole views can
        // be compared before and after a switch.
        const auto picture = [&] {
            QStringList lines;
            for (int i = 0; i < 10; ++i) {
                for (const LineSeries *s : chartAt(form.get(), i)->series())
                    lines << QStringLiteral("%1: %2 %3")
                                 .arg(i)
                                 .arg(s->title(), values(*s).join(u' '));
            }
            return lines;
        };
        const QStringList groups = picture();
        // The 0 of well 2's second row shows as a gap, "-".
        QCOMPARE(groups, textList({"0: Well 1 - A 0.1 0.2 0.3", "0: Well 2 - C 0.3 - 0.5",
                                   "1: Well 21 - B 0.2 0.3 0.4", "2: Well 45 - D 0.4 0.5 0.6"}));

        item(form.get(), "SingleWindow1")->trigger();
        QCOMPARE(shownView(form.get()), 2);
        QCOMPARE(titles(chartOf(form.get(), "ChartSingle1")),
                 textList({"Well 1 - A", "Well 21 - B", "Well 2 - C", "Well 45 - D"}));
        QCOMPARE(shownPanels(form.get()), textList({"CPSingle1"}));
        // The single view shows every curve with all three points; none are dropped by the switch.
        for (int i = 0; i < curves(form.get())->count(); ++i)
            QCOMPARE(curve(form.get(), i).count(), 3);

        // Back in the groups' view the charts must look exactly as before, and choosing the ticked
        // item again changes nothing.
        item(form.get(), "MultiWindowView1")->trigger();
        QCOMPARE(picture(), groups);
        QCOMPARE(shownPanels(form.get()), textList({"CP1", "CP2", "CP3"}));
        // The ticked item chosen again stays ticked.
        item(form.get(), "MultiWindowView1")->trigger();
        QVERIFY(item(form.get(), "MultiWindowView1")->isChecked());
        QVERIFY(!item(form.get(), "SingleWindow1")->isChecked());
        QCOMPARE(picture(), groups);
    }

    void customView()
    {
        GraphFixture fixture;
        // Custom flag "1" and the custom list "7;3": the custom chart takes its wells in that
        // order, and well 3, second in the well list, gets the piece "c".
        auto form = fixture.openShown("1;3;5;7", settings("0,c,0,0", "0", "1", "7;3"),
                                      {row("0.1;0.2;0.3;0.4")});
        QCOMPARE(shownView(form.get()), 3);
        QCOMPARE(titles(chartOf(form.get(), "ChartCustom1")), textList({"Well 7", "Well 3 - c"}));
        QScrollBar *bar = component<QScrollBar>(form.get(), "LegendBar2");
        QCOMPARE(bar->minimum(), 0);
        // The legend scroll bar runs from 0 to 99; moving it to 1 makes the chart's legend start
        // at its second item.
        QCOMPARE(bar->maximum(), 99);
        QCOMPARE(bar->toolTip(), QStringLiteral("Scroll to view Legend items"));
        bar->setValue(1);
        QCOMPARE(chartOf(form.get(), "ChartCustom1")->legendFirstItem(), 1);

        // The data sheet lists every well, then the custom view comes back.
        int columns = 0;
        bool singleMeanwhile = false;
        DialogScript dialogs;
        // Runs while the data sheet is open: it notes the table's column count and whether the
        // single view is shown meanwhile, then closes the sheet.
        dialogs.expect<TGraphDataForm>([&](TGraphDataForm *sheet) {
            columns = component<QTableView>(sheet, "CG1")->model()->columnCount();
            singleMeanwhile =
                shownView(form.get()) == 2 && !panel(form.get(), "CPSingle1")->isHidden();
            sheet->reject();
        });
        // The Data menu exists only in a refreshing window; the command is the same.
        item(form.get(), "DataSheet1")->trigger();
        VERIFY_DIALOGS(dialogs);
        // Eight columns for the window's four wells; while the sheet was open the single view
        // showed, and afterwards the custom view, its tick and its titles come back.
        QCOMPARE(columns, 8);
        QVERIFY(singleMeanwhile);
        QCOMPARE(shownView(form.get()), 3);
        QVERIFY(item(form.get(), "CustomWindow1")->isChecked());
        QCOMPARE(titles(chartOf(form.get(), "ChartCustom1")), textList({"Well 7", "Well 3 - c"}));
    }

    void cascadeAndGroup()
    {
        GraphFixture fixture;
        // Wells 1, 61 and 121 fall in the first, fourth and seventh groups.
        auto form = fixture.openShown("1;61;121", settings(zeros(3)), {row("0.1;0.2;0.3")});
        QCOMPARE(shownPanels(form.get()), textList({"CP1", "CP4", "CP7"}));
        // In the design's two rows of five.
        QCOMPARE(panel(form.get(), "CP4")->geometry(), QRect(600, 8, 193, 209));
        QCOMPARE(panel(form.get(), "CP7")->geometry(), QRect(200, 256, 193, 209));

        item(form.get(), "Cascade1")->trigger();
        // A cascade puts the shown panels 20 px apart from 0, 8 in table order, each 300 by 300,
        // and the last one ends on top.
        QCOMPARE(panel(form.get(), "CP1")->geometry(), QRect(0, 8, 300, 300));
        QCOMPARE(panel(form.get(), "CP4")->geometry(), QRect(20, 28, 300, 300));
        QCOMPARE(panel(form.get(), "CP7")->geometry(), QRect(40, 48, 300, 300));
        QCOMPARE(topPanel(form.get()), QStringLiteral("CP7"));
        // Hidden panels do not move.
        QCOMPARE(panel(form.get(), "CP2")->geometry(), QRect(200, 8, 193, 209));

        // Group puts every panel, hidden or not, back at its design place, which
        // GraphPanelRestoreGeometry also returns.
        item(form.get(), "Group1")->trigger();
        for (int k = 0; k < 10; ++k) {
            QCOMPARE(panelAt(form.get(), k)->geometry(),
                     QRect(200 * (k % 5), k < 5 ? 8 : 256, 193, 209));
            QCOMPARE(panelAt(form.get(), k)->geometry(), GraphPanelRestoreGeometry(k));
        }

        // A maximised panel keeps filling the window through a cascade.
        panel(form.get(), "CP4")->button(CaptionPanel::Button::Max)->click();
        QCOMPARE(panel(form.get(), "CP4")->geometry(), clientArea(form.get()));
        QCOMPARE(topPanel(form.get()), QStringLiteral("CP4"));
        // A cascade leaves the maximised CP4 filling the window but still counts it, so CP7 keeps
        // the third place at 40, 48 and ends on top.
        item(form.get(), "Cascade1")->trigger();
        QCOMPARE(panel(form.get(), "CP4")->geometry(), clientArea(form.get()));
        QCOMPARE(panel(form.get(), "CP7")->geometry(), QRect(40, 48, 300, 300));
        QCOMPARE(topPanel(form.get()), QStringLiteral("CP7"));
    }

    void maximiseAndRestore()
    {
        GraphFixture fixture;
        // Two wells, view 1, custom on with well 2, so the custom view shows first.
        auto form = fixture.openShown("1;2", settings("0,0", "1", "1", "2"), {row("0.1;0.2")});
        CaptionPanel *custom = panel(form.get(), "CPCustom1");
        CaptionPanel *single = panel(form.get(), "CPSingle1");
        QCOMPARE(shownView(form.get()), 3);

        // The custom panel keeps the size it had when maximised.
        custom->button(CaptionPanel::Button::Restore)->click();
        // Restore puts a panel at 0, 0, 400 by 400.
        QCOMPARE(custom->geometry(), QRect(0, 0, 400, 400));
        custom->button(CaptionPanel::Button::Max)->click();
        const QRect full = clientArea(form.get());
        QCOMPARE(custom->geometry(), full);
        // The window grows, but the maximised custom panel keeps the rect it had when maximised;
        // QTRY waits for the resize to reach the client area.
        form->resize(form->size() + QSize(120, 60));
        QTRY_COMPARE(clientArea(form.get()).size(), full.size() + QSize(120, 60));
        QCOMPARE(custom->geometry(), full);

        // The single panel follows the window until it is restored.
        item(form.get(), "SingleWindow1")->trigger();
        // Switching to the single view fills the window; maximised, the single panel follows the
        // window as it shrinks.
        QCOMPARE(single->geometry(), clientArea(form.get()));
        single->button(CaptionPanel::Button::Max)->click();
        form->resize(form->size() - QSize(200, 100));
        QTRY_COMPARE(single->geometry(), clientArea(form.get()));
        single->button(CaptionPanel::Button::Restore)->click();
        QCOMPARE(single->geometry(), QRect(0, 0, 400, 400));
        form->resize(form->size() + QSize(50, 50));
        // The window has grown by 120, shrunk by 200 and grown by 50, a net change of -30 in
        // width; the restored panel stays at 400 by 400.
        QTRY_COMPARE(clientArea(form.get()).width(), full.width() - 30);
        QCOMPARE(single->geometry(), QRect(0, 0, 400, 400));
    }

    void pagingTenPointsPerPage()
    {
        GraphFixture fixture;
        QList<QByteArray> values;
        // 25 rows, minutes 0 to 24: well 1 climbs from 0.1 by 0.01 a row, well 2 stays at 0.5.
        for (int i = 0; i < 25; ++i)
            values << QByteArray::number(0.1 + i / 100.0) + ";0.5";
        auto form = fixture.openShown("1;2", settings("0,0"), rowsAtMinutes(values));
        QCOMPARE(chartOf(form.get(), "Chart1")->pointsPerPage(), 0);
        // Paging turns on ten points per page on every chart, with its page number tool and
        // navigator.
        item(form.get(), "Paging1")->trigger();
        QCOMPARE(chartOf(form.get(), "Chart1")->pointsPerPage(), 10);
        for (int i = 0; i < PanelCount; ++i) {
            Chart *chart = chartAt(form.get(), i);
            QCOMPARE(chart->pointsPerPage(), 10);
            QVERIFY(chart->pageNumberTool()->isActive());
            QVERIFY(!panelAt(form.get(), i)->findChild<ChartPageNavigator *>()->isHidden());
        }
        Chart *chart1 = chartOf(form.get(), "Chart1");
        // 25 rows at ten per page make three pages: 10, 10 and 5.
        QCOMPARE(chart1->pageCount(), 3);
        QCOMPARE(chart1->pageNumberTool()->text(), QStringLiteral("Page 1 of 3"));
        ChartPageNavigator *navigator = component<ChartPageNavigator>(form.get(), "CPN1");
        QVERIFY(navigator->isVisible());
        QVERIFY(!component<ChartPageNavigator>(form.get(), "CPNSingle1")->isHidden());
        navigator->findChild<QToolButton *>(QStringLiteral("btnNext"))->click();
        QCOMPARE(chart1->pageNumberTool()->text(), QStringLiteral("Page 2 of 3"));
        // One page shows at most ten points of a series.
        const auto [low, high] = chart1->xRange();
        int shown = 0;
        for (int i = 0; i < 25; ++i)
            shown += at(i) >= low && at(i) <= high;
        QCOMPARE(shown, 10);

        // A view change keeps paging on, on its charts too.
        item(form.get(), "SingleWindow1")->trigger();
        QCOMPARE(chartOf(form.get(), "ChartSingle1")->pageNumberTool()->text(),
                 QStringLiteral("Page 1 of 3"));
        QVERIFY(component<ChartPageNavigator>(form.get(), "CPNSingle1")->isVisible());

        // Triggered again, Paging turns off on every chart: one page, no page number, navigator
        // hidden.
        item(form.get(), "Paging1")->trigger();
        QCOMPARE(chartOf(form.get(), "Chart1")->pointsPerPage(), 0);
        for (int i = 0; i < PanelCount; ++i) {
            QCOMPARE(chartAt(form.get(), i)->pageCount(), 1);
            QVERIFY(!chartAt(form.get(), i)->pageNumberTool()->isActive());
        }
        QVERIFY(component<ChartPageNavigator>(form.get(), "CPNSingle1")->isHidden());
    }

    void marksAndPoints()
    {
        GraphFixture fixture;
        auto form = fixture.openShown("1;2;3", settings(zeros(3)), {row("0.1;0.2;0.3")});
        // Checks one on/off property of every curve through a member pointer, so the same loop
        // serves both points and marks.
        const auto all = [&](bool (LineSeries::*switched)() const, bool on) {
            for (int i = 0; i < curves(form.get())->count(); ++i) {
                if ((curve(form.get(), i).*switched)() != on)
                    return false;
            }
            return true;
        };
        QVERIFY(all(&LineSeries::pointsVisible, true));
        QVERIFY(all(&LineSeries::marksVisible, false));
        // Points start shown and marks hidden; each item flips its property on every curve, and
        // Show Marks turns it back off when triggered twice.
        item(form.get(), "ShowPoints1")->trigger();
        QVERIFY(all(&LineSeries::pointsVisible, false));
        item(form.get(), "ShowMarks1")->trigger();
        QVERIFY(all(&LineSeries::marksVisible, true));
        item(form.get(), "ShowMarks1")->trigger();
        QVERIFY(all(&LineSeries::marksVisible, false));
    }

    void selectTheme()
    {
        GraphFixture fixture;
        auto form = fixture.openShown("1;61", settings(zeros(2)), {row("0.1;0.2")});
        // The second theme of the list, so it differs from the starting look that Chart2 keeps.
        const ChartTheme &other = chartThemes().at(1);
        DialogScript dialogs;
        dialogs.expect<ChartThemeDialog>([&](ChartThemeDialog *d) {
            d->selectTheme(other.name);
            d->accept();
        });
        item(form.get(), "SelectTheme1")->trigger();
        VERIFY_DIALOGS(dialogs);
        // The charts of the used groups, the single and the custom chart take the theme;
        // the series keep their colours.
        for (const char *name : {"Chart1", "Chart4", "ChartSingle1", "ChartCustom1"})
            QCOMPARE(chartOf(form.get(), name)->settings().backgroundStart, other.backgroundStart);
        QCOMPARE(chartOf(form.get(), "Chart2")->settings().backgroundStart, QColor(188, 219, 255));
        QCOMPARE(curve(form.get(), 1).color(), WellColor(1));

        // Cancelled: nothing changes.
        DialogScript cancel;
        cancel.expect<ChartThemeDialog>([&](ChartThemeDialog *d) { d->reject(); });
        item(form.get(), "SelectTheme1")->trigger();
        VERIFY_DIALOGS(cancel);
        QCOMPARE(chartOf(form.get(), "Chart1")->settings().backgroundStart, other.backgroundStart);
    }

    void selectThemeWithoutAGroupDoesNothing()
    {
        GraphFixture fixture;
        // Wells 0 and 250 fall in no group, so the groups' view shows no panel and the theme
        // command opens no dialog.
        auto form = fixture.openShown("0;250", settings("0,0"), {row("0.1;0.2")});
        QCOMPARE(shownView(form.get()), 1);
        QCOMPARE(shownPanels(form.get()), QStringList());
        DialogScript none(2000);
        item(form.get(), "SelectTheme1")->trigger();
        QCOMPARE(none.shown(), 0);
        VERIFY_DIALOGS(none);
    }

    void refreshRateItems_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("interval");
        // Names and minutes pair by index; each interval is minutes × 60000 ms, e.g. N5min1 gives
        // 300000.
        const char *names[] = {"N1min1",  "N2min1",  "N5min1", "N10min1",
                               "N15min1", "N30min1", "N60min1"};
        const int minutes[] = {1, 2, 5, 10, 15, 30, 60};
        for (int i = 0; i < 7; ++i)
            QTest::newRow(names[i]) << QString::fromLatin1(names[i]) << minutes[i] * 60000;
    }
    void refreshRateItems()
    {
        QFETCH(QString, name);
        QFETCH(int, interval);
        GraphFixture fixture;
        // The trailing false opens a refreshing window: Automatic Refresh starts ticked and the
        // timer running, as checked next.
        auto form = fixture.openShown("1", settings("0"), {row("0.1")}, false);
        QTimer *timer = component<QTimer>(form.get(), "RefreshTimer1");
        QAction *automatic = item(form.get(), "AutomaticRefresh1");
        QVERIFY(automatic->isChecked());
        QVERIFY(timer->isActive());

        // With Automatic Refresh off, a rate changes the interval only.
        automatic->trigger();
        QVERIFY(!timer->isActive());
        QAction *rate = component<QAction>(form.get(), name.toLatin1().constData());
        rate->trigger();
        QCOMPARE(timer->interval(), interval);
        QVERIFY(!timer->isActive());
        // The rate items are exclusive: only the chosen one is ticked.
        for (QAction *other : component<QMenu>(form.get(), "RefreshRate1")->actions())
            QCOMPARE(other->isChecked(), other == rate);
        // Chosen again, it stays ticked.
        rate->trigger();
        QVERIFY(rate->isChecked());
        // Automatic Refresh back on starts the timer with the chosen interval.
        automatic->trigger();
        QVERIFY(timer->isActive());
        QCOMPARE(timer->interval(), interval);
    }

    void refreshTicks()
    {
        GraphFixture fixture;
        // The refresh of the second tick: one row more than at the start.
        fixture.scriptLoad("1;2", settings("0,0"), rowsAtMinutes({"0.1;0.2"}));
        // The refresh's reply has one row more than the load, so its second value shows up in the
        // second curve.
        fixture.server.expectLine(measurementLine())
            .send(Wire::rowSet(rowsAtMinutes({"0.1;0.2", "0.3;0.4"})));
        auto form = fixture.open(false);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QTimer *timer = component<QTimer>(form.get(), "RefreshTimer1");
        fixture.session.alerts.clear();
        MessageBoxRecorder boxes;
        {
            // While another window's exchange is open the tick skips its turn: no alert, no
            // request (the script would close the connection on one).
            TcpExchange other(fixture.session.client);
            fireTimer(timer);
        }
        QCOMPARE(fixture.session.lastAlert(), QString());
        fireTimer(timer);
        VERIFY_SCRIPT_PLAYED(fixture.server);
        // The good tick shows the refreshing alert and brings the new row; no box appears.
        QCOMPARE(fixture.session.lastAlert(), QStringLiteral("Refreshing Real-Time Graphs..."));
        QCOMPARE(values(curve(form.get(), 1)), textList({"0.2", "0.4"}));
        QCOMPARE(boxes.count(), 0);
    }

    void aTickDuringTheWindowsOwnRefreshSkips()
    {
        GraphFixture fixture;
        const QByteArray reply = Wire::rowSet(rowsAtMinutes({"0.1", "0.2", "0.3"}));
        fixture.scriptLoad("1", settings("0"), rowsAtMinutes({"0.1"}));
        // The refresh reply stops after 40 bytes for 300 ms, so the tick fired at 100 ms lands
        // while Refresh Now is still reading.
        fixture.server.expectLine(measurementLine())
            .send(reply.left(40))
            .stall(300)
            .send(reply.mid(40));
        auto form = fixture.open(false);
        QTimer *timer = component<QTimer>(form.get(), "RefreshTimer1");
        // A tick comes while the reply of Refresh Now is read.
        QTimer::singleShot(100, timer, [timer] { fireTimer(timer); });
        item(form.get(), "RefreshNow1")->trigger();
        VERIFY_SCRIPT_PLAYED(fixture.server);
        // Only two measurement requests, the load's and Refresh Now's: the tick sent none of its
        // own.
        QCOMPARE(fixture.server.received().count("MEASUREMENT_RECORDS"), 2);
        QCOMPARE(values(curve(form.get(), 0)), textList({"0.1", "0.2", "0.3"}));
    }

    void aRefreshKeepsTheCurvesWhileItReads()
    {
        GraphFixture fixture;
        const QList<QByteArray> before = {"0.1", "0.2", "0.3"};
        const QByteArray reply = Wire::rowSet(rowsAtMinutes(before + QList<QByteArray>{"0.4"}));
        fixture.scriptLoad("1", settings("0"), rowsAtMinutes(before));
        // The reply stops for a while after its first row.
        const qsizetype firstRow = Wire::rowSet(rowsAtMinutes({"0.1"})).size();
        fixture.server.expectLine(measurementLine())
            .send(reply.left(firstRow))
            .stall(400)
            .send(reply.mid(firstRow));
        auto form = fixture.open(false);
        QStringList meanwhile;
        // Samples the curve at 200 ms, in the middle of the 400 ms stall, while the refresh has
        // read only one row.
        QTimer::singleShot(200, form.get(), [&] { meanwhile = values(curve(form.get(), 0)); });
        item(form.get(), "RefreshNow1")->trigger();
        VERIFY_SCRIPT_PLAYED(fixture.server);
        // The rows drawn before stay drawn while the same rows come again.
        QCOMPARE(meanwhile, textList({"0.1", "0.2", "0.3"}));
        // Once the reply is whole, the curve ends with the fourth row added.
        QCOMPARE(values(curve(form.get(), 0)), textList({"0.1", "0.2", "0.3", "0.4"}));
    }

    // A refresh ends with what a fresh load of its reply would show, but draws only what
    // differs from the rows already drawn.
    void refreshMatchesAFreshLoad_data()
    {
        QTest::addColumn<QList<QList<QByteArray>>>("before");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QStringList>("first");  // the first series after the refresh
        QTest::addColumn<QStringList>("second"); // the second
        QTest::addColumn<QStringList>("boxes");
        QTest::addColumn<bool>("kept"); // the rows drawn before stay as they were
        const QList<QList<QByteArray>> abc = drawnRows();
        // Kept is true only where the rows drawn before come back unchanged and in order at the
        // front of the reply.
        QTest::newRow("one row more")
            << abc << Wire::rowSet(rowsAtMinutes({"0.1;0.2", "0.3;0", "0.5;0.6", "0.7;0.8"}))
            << textList({"0.1", "0.3", "0.5", "0.7"}) << textList({"0.2", "-", "0.6", "0.8"})
            << QStringList() << true;
        QTest::newRow("the same rows")
            << abc << Wire::rowSet(abc) << textList({"0.1", "0.3", "0.5"})
            << textList({"0.2", "-", "0.6"}) << QStringList() << true;
        QTest::newRow("an earlier row changed")
            << abc << Wire::rowSet(rowsAtMinutes({"0.1;0.2", "0.35;0.45", "0.5;0.6"}))
            << textList({"0.1", "0.35", "0.5"}) << textList({"0.2", "0.45", "0.6"}) << QStringList()
            << false;
        QTest::newRow("fewer rows")
            << abc << Wire::rowSet(rowsAtMinutes({"0.1;0.2", "0.3;0"})) << textList({"0.1", "0.3"})
            << textList({"0.2", "-"}) << QStringList() << false;
        // Two wells but three values: the row is plotted with its first two values and still
        // reported, again on the refresh.
        QTest::newRow("a row that cannot be plotted is reported again")
            << QList<QList<QByteArray>>{abc[0], row("0.9;0.9;0.9", "10:01:00")}
            << Wire::rowSet({abc[0], row("0.9;0.9;0.9", "10:01:00"), abc[2]})
            << textList({"0.1", "0.9", "0.5"}) << textList({"0.2", "0.9", "0.6"})
            << QStringList{box(QStringLiteral("Error"), rowFailed, 0x10)} << true;
        // Drawn out of order (10:02, then 10:00) and refreshed in another order, the curves end
        // sorted by time, so the rows drawn before are not kept.
        QTest::newRow("rows that came out of time order")
            << QList<QList<QByteArray>>{abc[2], abc[0]} << Wire::rowSet({abc[2], abc[0], abc[1]})
            << textList({"0.1", "0.3", "0.5"}) << textList({"0.2", "-", "0.6"}) << QStringList()
            << false;
    }
    void refreshMatchesAFreshLoad()
    {
        QFETCH(QList<QList<QByteArray>>, before);
        QFETCH(QByteArray, reply);
        QFETCH(QStringList, first);
        QFETCH(QStringList, second);
        QFETCH(QStringList, boxes);
        QFETCH(bool, kept);
        GraphFixture fixture;
        fixture.scriptLoad("1;2", settings("0,0"), before);
        fixture.server.expectLine(measurementLine()).send(reply);
        MessageBoxRecorder construction;
        auto form = fixture.open(false);
        QVERIFY(!form->LoadFailed);
        // A grid model over the single chart shows how the data sheet would follow; a model reset
        // means rows were drawn anew rather than added.
        ChartGridModel sheet(chartOf(form.get(), "ChartSingle1"));
        QSignalSpy resets(&sheet, &QAbstractItemModel::modelReset);
        MessageBoxRecorder recorder;
        item(form.get(), "RefreshNow1")->trigger();
        VERIFY_SCRIPT_PLAYED(fixture.server);
        QCOMPARE(values(curve(form.get(), 0)), first);
        QCOMPARE(values(curve(form.get(), 1)), second);
        QCOMPARE(boxList(recorder), boxes);
        QVERIFY(!form->LoadFailed);
        // The data sheet's table follows; rows drawn before that came again unchanged are
        // not drawn anew, so the table only gains rows.
        QTRY_COMPARE(sheet.rowCount(), int(first.size()));
        if (kept)
            QVERIFY(resets.isEmpty());
        // The x of each point is its row's time.
        for (int i = 0; i < curve(form.get(), 0).count(); ++i)
            QCOMPARE(curve(form.get(), 0).x(i), at(i));
    }

    // A refresh that fails changes no point of any curve, however far its reply came; Refresh
    // Now says so by its boxes, and the window by its refresh status.
    void aFailedRefreshChangesNoPoint_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("ending");    // "close" or "reset" after the reply, or nothing
        QTest::addColumn<QStringList>("boxes"); // their titles
        QTest::addColumn<QString>("reason");    // what the refresh status names
        // The drawn rows, a changed one, then one more: a reply that breaks off has already
        // brought rows that differ from those drawn.
        const QList<QList<QByteArray>> changed = {drawnRows()[0], row("0.35;0.45", "10:01:00"),
                                                  drawnRows()[2], rowsAtMinutes({"0.7;0.8"}, 3)[0]};
        const QByteArray whole = Wire::rowSet(changed);
        // Dropping the last twelve bytes makes the reply stop inside its last row.
        const QByteArray broken = whole.left(whole.size() - 12);
        QTest::newRow("connection closed in the last row")
            << broken << QStringLiteral("close") << textList({"Error"})
            << QStringLiteral("Connection Closed Gracefully.");
        QTest::newRow("connection reset in the last row")
            << broken << QStringLiteral("reset") << textList({"Socket Error", "Error"})
            << QStringLiteral("(WSAECONNRESET)");
        QList<QList<QByteArray>> withoutValues = changed;
        // The third row's values become "(NULL)", which fails the whole refresh after two good
        // rows.
        withoutValues[2] = row("(NULL)", "10:02:00");
        QTest::newRow("a row without values")
            << Wire::rowSet(withoutValues) << QString() << textList({"Error"})
            << QStringLiteral("a measurement without values");
        // A negative reply or a reply of 0 fails before any row arrives.
        QTest::newRow("a server error")
            << Wire::integer(-201) << QString() << textList({"Network Database", "Error"})
            << QStringLiteral("Server error database query");
        QTest::newRow("no rows") << Wire::integer(0) << QString() << textList({"Error"})
                                 << QStringLiteral("no records found");
    }
    void aFailedRefreshChangesNoPoint()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QString, ending);
        QFETCH(QStringList, boxes);
        QFETCH(QString, reason);
        GraphFixture fixture;
        fixture.scriptLoad("1;2", settings("0,0"), drawnRows());
        fixture.server.expectLine(measurementLine()).send(reply);
        // The server closes or resets the connection after sending the reply, which ends the
        // refresh before its last row is whole.
        if (ending == u"close")
            fixture.server.close();
        else if (ending == u"reset")
            fixture.server.reset();
        auto form = fixture.openScriptedShown(false);
        QVERIFY(!form->LoadFailed);
        QTemporaryDir dir;
        // Sends the exception log into a temporary directory for this refresh and clears it again
        // afterwards.
        ExceptionLog::instance()->setLogFile(dir.filePath(QStringLiteral("ZelException.txt")));
        const QStringList before = allPoints(form.get());
        ChartGridModel sheet(chartOf(form.get(), "ChartSingle1"));
        QSignalSpy resets(&sheet, &QAbstractItemModel::modelReset);
        MessageBoxRecorder recorder;
        item(form.get(), "RefreshNow1")->trigger();
        VERIFY_SCRIPT_PLAYED(fixture.server);
        ExceptionLog::instance()->setLogFile(QString());
        // Every point is as before, and the titles of the boxes come in the data row's order.
        QCOMPARE(allPoints(form.get()), before);
        QStringList titles;
        for (const MessageBoxCall &call : recorder.calls())
            titles << call.title;
        QCOMPARE(titles, boxes);
        QCOMPARE(recorder.calls().last().text, refreshFailed);
        // The refresh status label names why the refresh failed, and the data sheet model was
        // never reset.
        const QLabel *status = component<QLabel>(form.get(), "RefreshStatus1");
        QVERIFY(status->isVisible());
        QVERIFY2(status->text().contains(reason), qPrintable(status->text()));
        QVERIFY(resets.isEmpty());
    }

    // Timer ticks that fail are told once in the window, never by a box; a tick without a
    // connection asks nothing; the next good refresh draws the new rows and clears the status.
    void failedTicksAreToldInTheWindow()
    {
        GraphFixture fixture;
        const QByteArray more = Wire::rowSet(drawnRows() + rowsAtMinutes({"0.7;0.8"}, 3));
        // The first tick's reply breaks off as the server goes; after the client has connected
        // again, a server error, then the whole reply.
        fixture.server.expectLine(recordLine)
            .send(Wire::rowSet({record("1;2", settings("0,0"))}))
            .expectLine(measurementLine())
            .send(Wire::rowSet(drawnRows()))
            .expectLine(measurementLine())
            .send(more.left(more.size() - 12))
            .close()
            .acceptNext()
            .expectLine(measurementLine())
            .send(Wire::integer(-204))
            .expectLine(measurementLine())
            .send(more);
        auto form = fixture.openScriptedShown(false);
        QVERIFY(!form->LoadFailed);
        QTemporaryDir dir;
        const QString log = dir.filePath(QStringLiteral("ZelException.txt"));
        ExceptionLog::instance()->setLogFile(log);
        QTimer *timer = component<QTimer>(form.get(), "RefreshTimer1");
        const QStringList before = allPoints(form.get());
        MessageBoxRecorder boxes;

        // The first tick's reply breaks off: the points stay, and the status and the log both name
        // the closed connection.
        fireTimer(timer);
        QCOMPARE(allPoints(form.get()), before);
        const auto *status = form->findChild<QLabel *>(QStringLiteral("RefreshStatus1"));
        QVERIFY(status && status->isVisible());
        QVERIFY2(status->text().contains(QStringLiteral("Connection Closed Gracefully.")),
                 qPrintable(status->text()));
        QVERIFY(readFile(log).contains("Connection Closed Gracefully."));

        fixture.session.alerts.clear();
        // With no connection the tick sends nothing and raises no alert; the status now says "No
        // Connection".
        fireTimer(timer);
        QCOMPARE(fixture.session.lastAlert(), QString());
        QVERIFY2(status->text().contains(QStringLiteral("No Connection")),
                 qPrintable(status->text()));
        QCOMPARE(allPoints(form.get()), before);

        // Once reconnected, the tick meets the server error; its longer text must widen the status
        // label, which QTRY waits for.
        fixture.session.client.connectToServer(2000);
        fireTimer(timer);
        QVERIFY2(
            status->text().contains(QStringLiteral("Server error exception raised during call")),
            qPrintable(status->text()));
        // A longer status than the one before is not cut to the old one's width.
        QTRY_VERIFY2(
            status->width() >= status->sizeHint().width(),
            qPrintable(
                QStringLiteral("%1 < %2").arg(status->width()).arg(status->sizeHint().width())));
        QCOMPARE(allPoints(form.get()), before);
        QCOMPARE(boxes.count(), 0);

        // The last tick gets the whole reply: the status hides, no box has appeared, and both
        // curves gain the row at minute 3.
        fireTimer(timer);
        VERIFY_SCRIPT_PLAYED(fixture.server);
        ExceptionLog::instance()->setLogFile(QString());
        QVERIFY(status->isHidden());
        QCOMPARE(boxes.count(), 0);
        QCOMPARE(values(curve(form.get(), 0)), textList({"0.1", "0.3", "0.5", "0.7"}));
        QCOMPARE(values(curve(form.get(), 1)), textList({"0.2", "-", "0.6", "0.8"}));
    }

    // In a window at its smallest, the refresh status leaves the first menu in view and ends
    // its text in an ellipsis; the tool tip has it whole. Wide again, it shows whole.
    void theRefreshStatusFitsANarrowWindow()
    {
        GraphFixture fixture;
        auto form = fixture.openShown("1", settings("0"), {row("0.1")}, false);
        // With the connection closed, a tick puts "No Connection" in the status, giving a text to
        // squeeze.
        fixture.session.client.closeConnection();
        fireTimer(component<QTimer>(form.get(), "RefreshTimer1"));
        const QLabel *status = component<QLabel>(form.get(), "RefreshStatus1");
        QVERIFY(status->isVisible());
        const QString whole = status->text();
        QVERIFY2(whole.endsWith(QStringLiteral("No Connection")), qPrintable(whole));
        const QMenuBar *bar = component<QMenuBar>(form.get(), "GraphViewMenu1");
        // The File menu's place in the bar, which the squeezed status must stay right of.
        const QRect file = bar->actionGeometry(component<QMenu>(form.get(), "File1")->menuAction());

        form->resize(form->minimumSize());
        // QTRY waits for the menu bar to take the new width before the status is measured.
        QTRY_COMPARE(bar->width(), form->minimumWidth());
        // U+2026 is the ellipsis character, so the shown text must be shorter than the whole one
        // while the tool tip keeps it whole.
        QTRY_VERIFY(status->text().endsWith(QChar(0x2026)));
        QVERIFY(status->geometry().right() <= bar->rect().right());
        QVERIFY(status->geometry().left() > file.right());
        QVERIFY(status->fontMetrics().horizontalAdvance(status->text()) <
                status->fontMetrics().horizontalAdvance(whole));
        QVERIFY(status->toolTip().startsWith(whole));

        // Back at the design size the status shows its whole text again.
        form->resize(1010, 556);
        QTRY_COMPARE(status->text(), whole);
    }

    void helpAndExit()
    {
        GraphFixture fixture;
        fixture.scriptLoad("1", settings("0"), {row("0.1")});
        auto form = fixture.open();
        HelpWindow *help = nullptr;
        DialogScript dialogs;
        // Runs while the form is shown by exec below: it opens help, finds the help window among
        // the top-level widgets, and tests Esc and Exit.
        dialogs.expect<TGraphForm>([&](TGraphForm *shown) {
            item(shown, "Help2")->trigger();
            for (QWidget *w : QApplication::topLevelWidgets()) {
                if (auto *window = qobject_cast<HelpWindow *>(w))
                    help = window;
            }
            // Esc leaves the window open; Exit closes it.
            QTest::keyClick(shown, Qt::Key_Escape);
            QVERIFY(shown->isVisible());
            item(shown, "Exit1")->trigger();
        });
        // exec runs the form's modal loop until Exit closes it, so the checks after it see the
        // closed window.
        form->exec();
        VERIFY_DIALOGS(dialogs);
        QVERIFY(!form->isVisible());
        // Closing stops the refresh timer, while the help window stays open and on top, showing
        // graphs.html.
        QVERIFY(!component<QTimer>(form.get(), "RefreshTimer1")->isActive());
        QVERIFY(help && help->isVisible());
        QVERIFY2(help->browser()->source().path().endsWith(QStringLiteral("graphs.html")),
                 qPrintable(help->browser()->source().toString()));
        QVERIFY(help->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        // Closes the help windows so none outlive this test.
        Help::closeAll();
    }

    void clickFocusesTheChart()
    {
        GraphFixture fixture;
        auto form = fixture.openShown("1;21", settings("0,0"), {row("0.1;0.2")});
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        // A click on the caption strip of panel index 1, which holds Chart2, gives that chart
        // focus.
        QTest::mouseClick(panelAt(form.get(), 1), Qt::LeftButton, {}, QPoint(20, 8));
        QTRY_VERIFY(chartOf(form.get(), "Chart2")->hasFocus());
        // A click on a chart's canvas focuses that chart too.
        QTest::mouseClick(chartOf(form.get(), "Chart1")->canvas(), Qt::LeftButton, {},
                          QPoint(60, 60));
        QTRY_VERIFY(chartOf(form.get(), "Chart1")->hasFocus());
    }
};

OBSERVER_TEST_MAIN(TestGraphView)

#include "tst_graphview.moc"
