// Puts the experiment picker and the set-up tree on the screen against the demo server and
// saves a picture of each:   workshop_screens OUTPUT_FOLDER   (under Xvfb or a desktop)
#include "app/zel.h"
#include "net/measurements.h"
#include "platform/ExceptionLog.h"
#include "platform/TcpClient.h"
#include "tests/support/NetserverProcess.h"
#include "workshop/exptree.h"
#include "workshop/openworkshop.h"

#include <QEventLoop>
#include <QTimer>
#include <QTreeWidget>

#include <cstdio>

static void pause(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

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
    if (argc < 2) {
        std::fprintf(stderr, "usage: workshop_screens OUTPUT_FOLDER\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    NetserverProcess server;
    if (!server.start())
        return 1;
    TZelForm zel;
    if (!server.connectAndLogOn(*zel.tcpClient))
        return 1;

    QString experimentId;
    bool secure = false;
    QString passPhrase;
    TOpenWorkshopForm picker(&zel, &experimentId, &secure, &passPhrase);
    const auto rows = picker.OpenEditView1->findItems(
        QStringLiteral("VX-2026-0103"), Qt::MatchExactly, TOpenWorkshopForm::ExperimentIdColumn);
    if (!rows.isEmpty())
        picker.OpenEditView1->setCurrentItem(rows.first());
    save(&picker, out + QStringLiteral("/picker.png"));
    picker.hide();

    for (const auto &[id, file] : {std::pair{"VX-2026-0103", "tree-full.png"},
                                   std::pair{"VX-2026-0106", "tree-plain.png"}}) {
        TExperimentRecord record;
        if (!LoadExperimentRecord(*zel.tcpClient, QString::fromLatin1(id), record))
            return 1;
        TExperimentTreeForm tree(&zel, record.setup());
        save(&tree, out + QLatin1Char('/') + QLatin1String(file));
    }
    return 0;
}
