#pragma once

#include "observer/observer.h"
#include "platform/ExceptionLog.h"
#include "platform/connection/TcpClient.h"
#include "tests/support/ProgramTestMain.h"
#include "tests/support/ScriptedServer.h"
#include "tests/support/TestSession.h"
#include "tests/support/Wire.h"

#include <QByteArray>
#include <QList>
#include <QWidget>

#include <memory>

// Rows and request lines of the device tables, as a scripted server sends and expects them.
namespace DeviceScript {

inline QByteArray tableRows(const QByteArray &table)
{
    return "GET DBAPI=OPENCALL0 ID= PW= XTRA1= XTRA2= TBL=" + table + " COUNTFLD=deviceid";
}

inline QByteArray config()
{
    return "GET DBAPI=OPENCALL1 ID= PW= XTRA1= XTRA2= TBL=config_tbl COUNTFLD=devicedata "
           "KEY=configname CONDITION=\"DEFAULT\"";
}

inline QByteArray deviceRow(const QByteArray &table, int device)
{
    return "GET DBAPI=OPENCALL1 ID= PW= XTRA1= XTRA2= TBL=" + table +
           " COUNTFLD=deviceid KEY=deviceid CONDITION=" + QByteArray::number(device);
}

inline QByteArray statusChange(const QByteArray &id, const QByteArray &status)
{
    return "PUT DBAPI=UPDATE_STATUS ID=" + id + " XTRA1=" + status + " XTRA2=";
}

inline QList<QByteArray> configRow(const QByteArray &devicedata)
{
    return {"1", "DEFAULT", "x", devicedata};
}

// A set-up row: 19 cells.
inline QList<QByteArray> setupRow(const QByteArray &id,
                                  const QByteArray &status,
                                  const QByteArray &name = "Setup",
                                  const QByteArray &secondary = "0",
                                  const QByteArray &secure = "0")
{
    QList<QByteArray> cells(19, QByteArray("-"));
    cells[2] = id;
    cells[5] = status;
    cells[6] = name;
    cells[16] = "Summary of " + id;
    cells[17] = secondary;
    cells[18] = secure;
    return cells;
}

// A status row: 26 cells with plain running values.
inline QList<QByteArray> statusRow(const QByteArray &id, const QByteArray &status)
{
    QList<QByteArray> cells(26, QByteArray("-"));
    cells[2] = id;
    cells[3] = "Status name";
    cells[4] = status;
    cells[5] = "40197.5";
    cells[7] = "ok";
    cells[8] = "(NULL)";
    cells[9] = "01:00:00";
    cells[10] = "25";
    cells[12] = "37.5";
    cells[13] = "38.1";
    cells[14] = "Measuring";
    cells[15] = "03:00:00";
    cells[16] = "Summary of " + id;
    cells[18] = "00:10:00";
    cells[19] = "40197.75";
    cells[20] = "orbital";
    cells[21] = "5 s";
    cells[22] = "no";
    cells[23] = "";
    cells[24] = "0";
    cells[25] = "0";
    return cells;
}

inline QByteArray rows(const QList<QList<QByteArray>> &rowList)
{
    return Wire::rowSet(rowList);
}

} // namespace DeviceScript

// A scripted server and the frame the windows stand on (a real connection to that server),
// without the main window: the observer's windows need nothing of it.
class ObserverFixture
{
public:
    ObserverFixture()
        : owner(std::make_unique<QWidget>())
    {}
    ~ObserverFixture()
    {
        for (auto &form : ControlForms)
            form = nullptr;
        owner.reset();
    }

    void connect() { server.startAndConnect(session.client); }

    // A control window for the device; the script must hold the requests of its construction.
    TControlForm *controlForm(int device = 3)
    {
        return new TControlForm(owner.get(), qint16(device));
    }

    ScriptedServer server;
    TestSession session;
    // The owner of the windows a test opens, as the main window is in the program: the
    // windows it still owns go with it.
    std::unique_ptr<QWidget> owner;
};

// The scripted server has had every request of its script, and none it did not expect.
#define VERIFY_SCRIPT_PLAYED(server)                                                               \
    do {                                                                                           \
        QVERIFY((server).waitFinished());                                                          \
        QVERIFY((server).failures().isEmpty());                                                    \
    } while (false)

// The suites run under the program's own application object (see PROGRAM_TEST_MAIN).
#define OBSERVER_TEST_MAIN(TestClass) PROGRAM_TEST_MAIN(TestClass)
