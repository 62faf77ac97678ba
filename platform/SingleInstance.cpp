#include "platform/SingleInstance.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QThread>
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

SingleInstance::SingleInstance(const QString &name, int restoreWaitMs, QObject *parent)
    : QObject(parent)
    , m_lock(std::make_unique<QLockFile>(address(name) + QStringLiteral(".lock")))
{
    const QString where = address(name);
    // The lock decides which instance holds the name, at once and for both of two programs
    // started together; a lock left by an instance that ended is taken over.
    m_lock->setStaleLockTime(0);
    if (!m_lock->tryLock(0)) {
        m_alreadyRunning = true;
        askToRestore(where, restoreWaitMs);
        return;
    }
    // Whatever is left under the name belongs to an instance that ended.
    QLocalServer::removeServer(where);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    m_server->listen(where);
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::acceptRestore);
}

void SingleInstance::askToRestore(const QString &where, int waitMs)
{
    // The holder may be a moment away from listening (it started just before this one).
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        QLocalSocket probe;
        probe.connectToServer(where);
        if (probe.waitForConnected(qMax(1, waitMs))) {
            probe.write(RestoreCommand);
            probe.waitForBytesWritten(1000);
            probe.disconnectFromServer();
            return;
        }
        if (waited.elapsed() >= waitMs)
            return;
        QThread::msleep(50);
    }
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
