#include "platform/SingleInstance.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QWidget>

namespace {

const QByteArray RestoreCommand = "RESTORE\n";

} // namespace

QString SingleInstance::address(const QString &name)
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return QDir(folder).filePath(name);
}

SingleInstance::SingleInstance(const QString &name, QObject *parent)
    : QObject(parent)
{
    const QString where = address(name);
    QLocalSocket probe;
    probe.connectToServer(where);
    if (probe.waitForConnected(1000)) {
        m_alreadyRunning = true;
        probe.write(RestoreCommand);
        probe.waitForBytesWritten(1000);
        probe.disconnectFromServer();
        return;
    }
    // Nobody answers: whatever is left under the name belongs to an instance that ended.
    QLocalServer::removeServer(where);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    m_server->listen(where);
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::acceptRestore);
}

SingleInstance::~SingleInstance() = default;

void SingleInstance::acceptRestore()
{
    while (QLocalSocket *peer = m_server->nextPendingConnection()) {
        connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
        connect(peer, &QLocalSocket::readyRead, this, [this, peer] {
            if (peer->readAll().startsWith(RestoreCommand.trimmed()))
                Q_EMIT restoreRequested();
        });
    }
}

void restoreWindow(QWidget *window)
{
    if (!window)
        return;
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
}
