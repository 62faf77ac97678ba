#pragma once

#include "observer/graphview.h"
#include "platform/MessageBox.h"
#include "platform/chart/Chart.h"
#include "platform/chart/LineSeries.h"
#include "tests/observer/ObserverFixture.h"
#include "tests/support/MessageBoxRecorder.h"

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

// A main window on a scripted server, whose script a test fills before it opens the window.
class GraphFixture : public ObserverFixture
{
public:
    std::unique_ptr<TGraphForm> open(bool noRefresh = true,
                                     qint16 filter = 0,
                                     bool secure = false,
                                     const QString &passPhrase = QString())
    {
        connect();
        return std::make_unique<TGraphForm>(zel.get(), secure, passPhrase, filter,
                                            QStringLiteral("17"), QStringLiteral("3"), noRefresh);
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

// A list of texts written as plain literals.
inline QStringList texts(std::initializer_list<const char *> items)
{
    QStringList list;
    for (const char *text : items)
        list << QString::fromUtf8(text);
    return list;
}

template <typename T = QWidget> T *child(QObject *form, const char *name)
{
    auto found = form->findChild<T *>(QLatin1String(name));
    if (!found)
        qFatal("no child %s", name);
    return found;
}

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
