#pragma once

#include "common/ExperimentRecord.h"
#include "platform/MessageBox.h"
#include "tests/observer/ObserverFixture.h"
#include "tests/support/ScriptedServer.h"
#include "tests/workshop/WorkshopLook.h"
#include "workshop/workshop.h"

#include <QByteArray>
#include <QList>
#include <QLocale>
#include <QStringList>
#include <QTest>

#include <memory>

// The workshop of experiment "VX-7" on device 4 against a scripted server: its request lines,
// a record row with set-up lists that pass every check, and measurement rows.
namespace WorkshopScript {

inline QByteArray recordLine()
{
    return "GET DBAPI=EXPERIMENT_RECORD ID=VX-7 PW= XTRA1= XTRA2= ";
}

inline QByteArray measurementLine(const QByteArray &channel = "Primary", bool secure = false)
{
    return "GET DBAPI=MEASUREMENT_RECORDS ID=VX-7 PW=" + QByteArray(secure ? "YES" : "") +
           " XTRA1=4 XTRA2=" + channel;
}

// The record row: the wells 1, 2 and 3 with the legend A,0,B, primary filter only, not secure.
struct Record
{
    QByteArray wells = "1;2;3";
    QByteArray legend = "A,0,B";
    QByteArray secondary = "0";
    QByteArray secure = "0";
    QByteArray name = "Growth curves";
    QByteArray notes = "Plate sealed at 07:30.";
    QByteArray contact = "1:lab@vastel.example";
    QByteArray schedule = "0;12;0;1;0";
    QByteArray filters = "3;0;0";
    QByteArray temperatures = "37;1;0;0;1;38;0";
    QByteArray shaking = "x;0;x;0;x;Orbital;0;0;1;0;cmd;100;5s;0";
    QByteArray graphLead = "0;;0;0;0;0;0;0;0;"; // items 0 to 8, the legend follows

    QList<QByteArray> row() const
    {
        QList<QByteArray> cells(RecordCell::Count, QByteArray("-"));
        cells[RecordCell::ExperimentId] = "VX-7";
        cells[RecordCell::DeviceNumber] = "4";
        cells[RecordCell::FinalStatus] = "finished";
        cells[RecordCell::TimeCreated] = "12:00:00";
        cells[RecordCell::DateCreated] = "40197";
        cells[RecordCell::Name] = name;
        cells[RecordCell::Description] = "[none]";
        cells[RecordCell::Notes] = notes;
        cells[RecordCell::ContactInfo] = contact;
        cells[RecordCell::ScheduleSettings] = schedule;
        cells[RecordCell::SelectedWells] = wells;
        cells[RecordCell::FilterSettings] = filters;
        cells[RecordCell::TemperatureSettings] = temperatures;
        cells[RecordCell::ShakingSettings] = shaking;
        cells[RecordCell::GraphSettings] = graphLead + legend;
        cells[RecordCell::Summary] = "Summary of VX-7";
        cells[RecordCell::SecondaryFilter] = secondary;
        cells[RecordCell::Secure] = secure;
        return cells;
    }
    QByteArray reply() const { return Wire::rowSet({row()}); }
};

// A measurement row of the wells 101 to 103 on 19 January 2010.
inline QList<QByteArray> measurement(const QByteArray &values,
                                     const QByteArray &time = "12:30:00",
                                     const QByteArray &date = "40197,5")
{
    return {"71", "VX-7", "4",  "3",    "Primary",     date,
            time, "37",   "38", "0.04", "101;102;103", values};
}

inline QByteArray rows(const QList<QList<QByteArray>> &rowList)
{
    return Wire::rowSet(rowList);
}

// Three rows at 12:30, 12:45 and 13:00.
inline QByteArray threeRows()
{
    return rows({measurement("0.1;0.2;0.3"), measurement("0.4;0.5;0.6", "12:45:00"),
                 measurement("0.7;0.8;0.9", "13:00:00")});
}

// The record and the primary Data Sheet's rows, as the workshop's construction asks for them.
inline void scriptOpen(ScriptedServer &server,
                       const Record &record = {},
                       const QByteArray &measurements = threeRows())
{
    server.expectLine(recordLine()).send(record.reply());
    server.expectLine(measurementLine("Primary", record.secure == "1"));
    if (record.secure == "1")
        server.expectString("phrase of the experiment, 32 characters long");
    server.send(measurements);
}

} // namespace WorkshopScript

// A scripted server and the connection to it that the workshop stands on, without the main
// window; a test fills the script before it opens the workshop.
class WorkshopFixture : public ObserverFixture
{
public:
    void scriptOpen(const WorkshopScript::Record &record = {},
                    const QByteArray &measurements = WorkshopScript::threeRows())
    {
        WorkshopScript::scriptOpen(server, record, measurements);
    }

    // Connects and builds the workshop of VX-7; the script must hold its requests.
    std::unique_ptr<TWorkshopForm>
    open(bool secure = false,
         const QString &passPhrase = QStringLiteral("phrase of the experiment, 32 characters long"))
    {
        connect();
        return std::make_unique<TWorkshopForm>(owner.get(), secure, passPhrase,
                                               QStringLiteral("VX-7"));
    }

    // The workshop on the screen, loaded with the script's opening.
    std::unique_ptr<TWorkshopForm>
    openShown(const WorkshopScript::Record &record = {},
              const QByteArray &measurements = WorkshopScript::threeRows())
    {
        scriptOpen(record, measurements);
        auto form = open();
        form->show();
        if (!QTest::qWaitForWindowExposed(form.get()))
            qWarning("the workshop was not shown");
        return form;
    }
};
