#pragma once

#include "observer/graphseries.h"
#include "observer/graphview.h"
#include "platform/MessageBox.h"
#include "platform/chart/Chart.h"
#include "platform/chart/LineSeries.h"
#include "platform/widgets/CaptionPanel.h"
#include "tests/observer/ObserverFixture.h"
#include "tests/support/MessageBoxRecorder.h"
#include "tests/support/Component.h"
#include "tests/support/TextList.h"

#include <QAction>
#include <QLocale>
#include <QStringList>
#include <QTest>

#include <cmath>
#include <initializer_list>
#include <memory>

// Requests and replies of the graph window for a scripted server: experiment 17 on device 3.
namespace GraphScript {

inline const QByteArray recordLine = "GET DBAPI=EXPERIMENT_RECORD ID=17 PW= XTRA1= XTRA2= ";

inline QByteArray measurementLine(const QByteArray &channel = "Primary", bool secure = false)
{
    return "GET DBAPI=MEASUREMENT_RECORDS ID=17 PW=" + QByteArray(secure ? "YES" : "") +
           " XTRA1=3 XTRA2=" + channel;
}

// GraphSettings: custom view flag, custom wells (quoted), view setting, legend.
inline QByteArray settings(const QByteArray &legend,
                           const QByteArray &view = "0",
                           const QByteArray &custom = "0",
                           const QByteArray &customWells = "")
{
    return custom + ";\"" + customWells + "\";" + view + ";0;0.050;0;0.045;0;0.047;" + legend;
}

// An experiment record row of 21 cells with the wells and the graph settings.
inline QList<QByteArray> record(const QByteArray &wells, const QByteArray &graphSettings)
{
    QList<QByteArray> cells(21, QByteArray("-"));
    cells[1] = "17";
    cells[2] = "3";
    cells[13] = wells;
    cells[17] = graphSettings;
    return cells;
}

// A measurement row of filter 3 with the day number, time of day and values.
inline QList<QByteArray> row(const QByteArray &values,
                             const QByteArray &time = "10:30:00",
                             const QByteArray &date = "40197,5")
{
    return {"71", "17", "3", "3", "Primary", date, time, "37", "38", "0.04", "101;102", values};
}

// Rows at 10:00, 10:01, ... with the values given per row.
inline QList<QList<QByteArray>> rowsAtMinutes(const QList<QByteArray> &values, int firstMinute = 0)
{
    QList<QList<QByteArray>> rows;
    for (int i = 0; i < values.size(); ++i) {
        const int minute = firstMinute + i;
        rows.append(row(values[i], QStringLiteral("%1:%2:00")
                                       .arg(10 + minute / 60)
                                       .arg(minute % 60, 2, 10, QLatin1Char('0'))
                                       .toLatin1()));
    }
    return rows;
}

// The day number of 19 January 2010 at `minutes` past 10:00.
inline double at(double minutes)
{
    return 40197 + (600 + minutes) / 1440.0;
}

} // namespace GraphScript

// A scripted server, whose script a test fills before it opens the window.
class GraphFixture : public ObserverFixture
{
public:
    std::unique_ptr<TGraphForm> open(bool noRefresh = true,
                                     qint16 filter = 0,
                                     bool secure = false,
                                     const QString &passPhrase = QString())
    {
        connect();
        return std::make_unique<TGraphForm>(
            owner.get(),
            MeasurementQuery::forChannel(QStringLiteral("17"), QStringLiteral("3"), filter, secure,
                                         passPhrase),
            noRefresh);
    }

    // The construction's two requests: the record, then the rows.
    void scriptLoad(const QByteArray &wells,
                    const QByteArray &graphSettings,
                    const QList<QList<QByteArray>> &rows,
                    const QByteArray &channel = "Primary")
    {
        server.expectLine(GraphScript::recordLine)
            .send(Wire::rowSet({GraphScript::record(wells, graphSettings)}));
        server.expectLine(GraphScript::measurementLine(channel)).send(Wire::rowSet(rows));
    }

    // A loaded window, shown (so its first view is chosen) and exposed.
    std::unique_ptr<TGraphForm> openShown(const QByteArray &wells,
                                          const QByteArray &graphSettings,
                                          const QList<QList<QByteArray>> &rows,
                                          bool noRefresh = true)
    {
        scriptLoad(wells, graphSettings, rows);
        return openScriptedShown(noRefresh);
    }

    // The window of the script's load (and of whatever the script holds after it), shown and
    // exposed unless its load failed.
    std::unique_ptr<TGraphForm> openScriptedShown(bool noRefresh = true)
    {
        auto form = open(noRefresh);
        if (form->LoadFailed)
            return form;
        form->show();
        if (!QTest::qWaitForWindowExposed(form.get()))
            qWarning("the graph window was not exposed");
        return form;
    }
};

namespace GraphCheck {

// Each box as "title | text | flags".
inline QStringList boxList(const MessageBoxRecorder &boxes)
{
    QStringList list;
    for (const MessageBoxCall &call : boxes.calls())
        list << QStringLiteral("%1 | %2 | 0x%3").arg(call.title, call.text).arg(call.flags, 0, 16);
    return list;
}

inline QString box(const QString &title, const QString &text, unsigned flags)
{
    return QStringLiteral("%1 | %2 | 0x%3").arg(title, text).arg(flags, 0, 16);
}

// The design's twelve panels and their charts, in table order: the ten groups, the single
// and the custom panel.
inline constexpr int PanelCount = 12;
inline constexpr int SinglePanel = 10;
inline constexpr int CustomPanel = 11;
inline const char *const PanelNames[PanelCount] = {"CP1", "CP2",  "CP3",       "CP4",
                                                   "CP5", "CP6",  "CP7",       "CP8",
                                                   "CP9", "CP10", "CPSingle1", "CPCustom1"};
inline const char *const ChartNames[PanelCount] = {
    "Chart1", "Chart2", "Chart3", "Chart4",  "Chart5",       "Chart6",
    "Chart7", "Chart8", "Chart9", "Chart10", "ChartSingle1", "ChartCustom1"};

inline CaptionPanel *panelAt(QObject *form, int index)
{
    return component<CaptionPanel>(form, PanelNames[index]);
}

inline Chart *chartAt(QObject *form, int index)
{
    return component<Chart>(form, ChartNames[index]);
}

// The window's curves: one series per selected well, in the order of the wells.
inline GraphSeriesStore *curves(QObject *form)
{
    return component<GraphSeriesStore>(form, "SeriesList");
}

inline LineSeries &curve(QObject *form, int index)
{
    return *curves(form)->series(index);
}

// The wells of the curves a chart shows, in its order.
inline QStringList wellsOn(QObject *form, const Chart *chart)
{
    const GraphSeriesStore *store = curves(form);
    QStringList wells;
    for (const LineSeries *series : chart->series()) {
        for (int i = 0; i < store->count(); ++i) {
            if (store->series(i) == series)
                wells << store->wells().at(i);
        }
    }
    return wells;
}

// The view shown, as the View menu ticks it: TGraphForm's MultipleWindowsView,
// SingleWindowView or CustomWindowView; 0 when none is ticked.
inline int shownView(QObject *form)
{
    if (component<QAction>(form, "MultiWindowView1")->isChecked())
        return TGraphForm::MultipleWindowsView;
    if (component<QAction>(form, "SingleWindow1")->isChecked())
        return TGraphForm::SingleWindowView;
    if (component<QAction>(form, "CustomWindow1")->isChecked())
        return TGraphForm::CustomWindowView;
    return 0;
}

// A series' values in order, "-" for a null point.
inline QStringList values(const LineSeries &series)
{
    QStringList list;
    for (int i = 0; i < series.count(); ++i)
        list << (series.isNull(i) ? QStringLiteral("-") : QString::number(series.y(i)));
    return list;
}

// The titles of a chart's series, in order.
inline QStringList titles(const Chart *chart)
{
    QStringList list;
    for (const LineSeries *series : chart->series())
        list << series->title();
    return list;
}

} // namespace GraphCheck
