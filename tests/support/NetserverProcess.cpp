/*
 * Runs the server program as a child process for end-to-end tests and talks to it over TCP. start
 * builds an environment carrying the password and pass phrase and hands it to launch. It then
 * reads the first line the program prints to learn its port. connectAndLogOn uses that port, so it
 * works only after start has succeeded. stop ends the process politely first and by force after
 * that, and the destructor calls it so no child outlives the object.
 */
#include "tests/support/NetserverProcess.h"

#include "platform/connection/TcpClient.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QtEndian>

NetserverProcess::NetserverProcess() = default;

NetserverProcess::~NetserverProcess()
{
    stop();
}

QString NetserverProcess::programPath()
{
    // The environment variable wins when it is set and not empty; otherwise the program is looked
    // for next to the running test program.
    QString dir = qEnvironmentVariable("VASTEL_BIN_DIR");
    if (dir.isEmpty())
        dir = QCoreApplication::applicationDirPath();
    return QDir(dir).filePath(QStringLiteral("netserver"));
}

void NetserverProcess::launch(const QStringList &arguments, const QProcessEnvironment &environment)
{
    m_process.setProcessEnvironment(environment);
    m_process.setProgram(programPath());
    // Port 0 lets the program pick a free port, which start learns from its output; the caller's
    // arguments come after the fixed ones.
    m_process.setArguments(QStringList{QStringLiteral("--db"), databasePath(),
                                       QStringLiteral("--port"), QStringLiteral("0"),
                                       QStringLiteral("--fast-hash")} +
                           arguments);
    m_process.start();
}

bool NetserverProcess::connectAndLogOn(TcpClient &client)
{
    client.setHost(QStringLiteral("127.0.0.1"));
    client.setPort(m_port);
    client.connectToServer(3000);
    // The logon exchange: the password and an empty second value as NetStrings, then a code.
    TcpExchange logon(client);
    // The request is a 4-byte big-endian length, the password bytes, then four zero bytes: a
    // second value of length zero.
    QByteArray bytes(4, Qt::Uninitialized);
    qToBigEndian<qint32>(qint32(password().size()), bytes.data());
    client.write(bytes + password() + QByteArray(4, '\0'));
    char code[4];
    client.readInto(code, 4);
    // The reply is read as a 4-byte big-endian code, and only 0 counts as a successful logon.
    return qFromBigEndian<qint32>(code) == 0;
}

bool NetserverProcess::start(const QStringList &arguments, int timeoutMs)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("VASTEL_SERVER_PASSWORD"), QString::fromLatin1(password()));
    environment.insert(QStringLiteral("VASTEL_DEMO_PASSPHRASE"), QString::fromLatin1(passPhrase()));
    launch(arguments, environment);
    if (!m_process.waitForStarted(timeoutMs))
        return false;
    QDeadlineTimer deadline(timeoutMs);
    // Waits until a whole line is available, giving up once the deadline passes or the process is
    // no longer running.
    while (!m_process.canReadLine()) {
        if (deadline.hasExpired() || m_process.state() != QProcess::Running)
            return false;
        // The wait is at least 1 ms, so a spent deadline is never passed on as 0 or as -1, which
        // would mean waiting forever.
        m_process.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime())));
    }
    // "LISTENING 127.0.0.1:PORT"
    const QByteArray line = m_process.readLine().trimmed();
    if (!line.startsWith("LISTENING "))
        return false;
    m_port = quint16(line.mid(line.lastIndexOf(':') + 1).toUInt());
    return m_port != 0;
}

void NetserverProcess::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    // terminate asks the program to end; if it is still running after 5 seconds, kill forces it.
    m_process.terminate();
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

QByteArray NetserverProcess::errorOutput()
{
    return m_process.readAllStandardError();
}
