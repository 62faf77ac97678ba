// Puts the selection window and a control window with its details open on the screen against
// the demo server, and saves a picture of the screen after each:
//   observer_screens OUTPUT_FOLDER PATH_OF_NETSERVER   (under Xvfb or a desktop)
#include "app/zel.h"
#include "net/netio.h"
#include "observer/observer.h"
#include "observer/statusconsole.h"
#include "platform/ExceptionLog.h"
#include "platform/connection/TcpClient.h"
#include "platform/widgets/CollapsiblePanel.h"
#include "tests/support/Component.h"

#include <QAbstractButton>
#include <QAction>
#include <QEventLoop>
#include <QGuiApplication>
#include <QLayout>
#include <QListWidget>
#include <QProcess>
#include <QScreen>
#include <QTimer>

static void pause(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

int main(int argc, char **argv)
{
    ExceptionLog app(argc, argv);
    const QString out = QString::fromLocal8Bit(argv[1]);
    QProcess server;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VASTEL_SERVER_PASSWORD"), QStringLiteral("pw"));
    env.insert(QStringLiteral("VASTEL_DEMO_PASSPHRASE"),
               QStringLiteral("a demo pass phrase of more than thirty-two characters"));
    server.setProcessEnvironment(env);
    server.start(QString::fromLocal8Bit(argv[2]),
                 {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--db"),
                  out + QStringLiteral("/demo.db"), QStringLiteral("--demo"),
                  QStringLiteral("--tick"), QStringLiteral("1"), QStringLiteral("--fast-hash")});
    server.waitForReadyRead(10000);
    const QByteArray line = server.readLine().trimmed();
    const quint16 port = quint16(line.mid(line.lastIndexOf(':') + 1).toUInt());
    TZelForm zel;
    zel.connection().setHost(QStringLiteral("127.0.0.1"));
    zel.connection().setPort(port);
    zel.connection().connectToServer(3000);
    {
        TcpExchange logon(zel.connection());
        WriteNetString(zel.connection(), "pw");
        WriteNetString(zel.connection(), "");
        ReadNetInteger(zel.connection());
    }
    component<QAction>(&zel, "ViewExperiment1")->trigger();
    auto list = ObserverWindow->findChild<QListWidget *>(QStringLiteral("DeviceListBox1"));
    list->item(0)->setCheckState(Qt::Checked);
    list->item(2)->setCheckState(Qt::Checked);
    pause(800);
    QGuiApplication::primaryScreen()->grabWindow(0).save(out + QStringLiteral("/selection.png"));
    list->item(2)->setCheckState(Qt::Unchecked);
    ObserverWindow->findChild<QAbstractButton *>(QStringLiteral("btnOk"))->click();
    TControlForm *form = ControlForms[0];
    form->findChild<QAbstractButton *>(QStringLiteral("btnDetails"))->click();
    form->findChild<CollapsiblePanel *>(QStringLiteral("DataPanel1"))->expand();
    form->findChild<QTimer *>(QStringLiteral("Timer1"))->setInterval(1000);
    pause(4000);
    QGuiApplication::primaryScreen()->grabWindow(0).save(out + QStringLiteral("/control.png"));
    server.terminate();
    server.waitForFinished();
    return 0;
}
