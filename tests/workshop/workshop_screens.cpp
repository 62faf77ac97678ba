// Puts the experiment picker, the set-up tree and the workshop on the screen against the demo
// server and saves a picture of each:   workshop_screens OUTPUT_FOLDER   (under Xvfb or a
// desktop)
#include "app/zel.h"
#include "net/measurements.h"
#include "platform/ExceptionLog.h"
#include "platform/connection/TcpClient.h"
#include "platform/chart/Chart.h"
#include "platform/chart/ChartCommander.h"
#include "platform/grid/Grid.h"
#include "platform/grid/GridModel.h"
#include "platform/grid/GridView.h"
#include "platform/widgets/AnchorPanel.h"
#include "tests/support/Component.h"
#include "tests/support/NetserverProcess.h"
#include "workshop/exptree.h"
#include "workshop/openworkshop.h"
#include "workshop/workshop.h"

#include <QAbstractButton>
#include <QAction>
#include <QMenu>
#include <QEventLoop>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include <cstdio>

// Runs a local event loop for ms milliseconds, so pending layout, paint and timer work gets done
// while the program waits.
static void pause(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Shows the window, raises it and waits 600 ms so it is laid out and painted, then grabs its
// contents into the file. The image format follows the file's suffix.
static void save(QWidget *window, const QString &file)
{
    window->show();
    window->raise();
    pause(600);
    window->grab().save(file);
}

int main(int argc, char **argv)
{
    ExceptionLog app(argc, argv);
    // Exit codes: 2 for a missing folder argument, 1 when the server, the log-on or any load
    // fails, and 0 once every picture is written.
    if (argc < 2) {
        std::fprintf(stderr, "usage: workshop_screens OUTPUT_FOLDER\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    NetserverProcess server;
    if (!server.start())
        return 1;
    TZelForm zel;
    if (!server.connectAndLogOn(zel.connection()))
        return 1;

    QString experimentId;
    bool secure = false;
    QString passPhrase;
    // The picker gets the addresses of three locals. Here it is only shown and grabbed, never
    // accepted.
    TOpenWorkshopForm picker(&zel, &experimentId, &secure, &passPhrase);
    auto *list = component<QTreeWidget>(&picker, "OpenEditView1");
    const auto rows = list->findItems(QStringLiteral("VX-2026-0103"), Qt::MatchExactly,
                                      TOpenWorkshopForm::ExperimentIdColumn);
    // If the ID is not in the list, the picture shows no current row.
    if (!rows.isEmpty())
        list->setCurrentItem(rows.first());
    save(&picker, out + QStringLiteral("/picker.png"));
    picker.hide();

    for (const auto &[id, file] : {std::pair{"VX-2026-0103", "tree-full.png"},
                                   std::pair{"VX-2026-0106", "tree-plain.png"}}) {
        TExperimentRecord record;
        // The record is loaded by its ID, and the set-up tree is built from that record's setup.
        if (!LoadExperimentRecord(zel.connection(), QString::fromLatin1(id), record))
            return 1;
        TExperimentTreeForm tree(&zel, record.setup());
        save(&tree, out + QLatin1Char('/') + QLatin1String(file));
    }

    // The workshop: as it opens, then with a few wells on the Work Sheet, drawn, with the
    // average laid over them.
    const struct
    {
        const char *id;
        const char *file;
        QList<int> wells;
        int function;
    } workshops[] = {
        {"VX-2026-0110", "workshop-open.png", {}, -1},
        {"VX-2026-0103", "workshop-drawn.png", {1, 2, 3, 4, 5, 6}, 0},
        {"VX-2026-0137", "workshop-plate.png", {1, 21, 41, 61}, 0},
    };
    for (const auto &w : workshops) {
        TWorkshopForm workshop(&zel, true, QString::fromLatin1(NetserverProcess::passPhrase()),
                               QString::fromLatin1(w.id));
        if (workshop.LoadFailed)
            return 1;
        // The wells moved over as plain drags leave the two sheets.
        GridModel *dataSheet = component<Grid>(&workshop, "ResultGrid1")->model();
        Grid *workGrid = component<Grid>(&workshop, "WorkGrid1");
        GridModel *workSheet = workGrid->model();
        int dropped = 0;
        // Each removed column shifts the later ones left by one, so subtracting dropped keeps
        // every well number pointing at the data sheet as it was before any move: {1, 21, 41, 61}
        // removes columns 1, 20, 39 and 58.
        for (int well : w.wells) {
            const int at = workSheet->columnCount();
            workSheet->insertColumn(at, dataSheet->column(well - dropped));
            workGrid->view()->sizeColumnToContents(at);
            dataSheet->removeColumns(well - dropped, 1);
            ++dropped;
        }
        if (!w.wells.isEmpty())
            component<QPushButton>(&workshop, "btnDraw")->click();
        // w.function indexes the popup's actions, and -1 triggers none.
        if (w.function >= 0)
            component<QMenu>(&workshop, "WorkFunctionsPopup1")->actions().at(w.function)->trigger();
        // Only this experiment is pictured with its parameter panel expanded.
        if (QString::fromLatin1(w.id) == QLatin1String("VX-2026-0103"))
            component<AnchorPanel>(&workshop, "ParameterPanel1")->expand();
        save(&workshop, out + QLatin1Char('/') + QLatin1String(w.file));
        if (w.wells.isEmpty())
            continue;
        // The chart in 3-D, saved as a picture, and flat again.
        const QString name = out + QLatin1Char('/') + QLatin1String(w.file).chopped(4);
        auto *commander = component<ChartCommander>(&workshop, "TC1");
        commander->button(ChartCommander::Button::View3D)->click();
        save(&workshop, name + QStringLiteral("-3d.png"));
        component<Chart>(&workshop, "Chart1")->saveAs(name + QStringLiteral("-3d-saved.png"));
        // A second click on the same button turns the 3-D view off again.
        commander->button(ChartCommander::Button::View3D)->click();
        save(&workshop, name + QStringLiteral("-flat-again.png"));
    }
    return 0;
}
