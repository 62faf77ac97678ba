#pragma once

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>

class TcpClient;

// The real stand-in server program (bin/netserver) on a free loopback port with a database
// in a temporary folder, for end-to-end tests. It gets a password and a demo pass phrase of
// its own and the cheapest password hashing, and is stopped when this object goes.
class NetserverProcess
{
public:
    NetserverProcess();
    ~NetserverProcess();
    NetserverProcess(const NetserverProcess &) = delete;
    NetserverProcess &operator=(const NetserverProcess &) = delete;

    // Starts the program with --demo --tick 0 (sample data that stands still) unless other
    // arguments are given; false when it did not report its port in time (a generous time:
    // under the sanitizers and a busy machine the demo fill takes seconds).
    bool start(const QStringList &arguments = {QStringLiteral("--demo"), QStringLiteral("--tick"),
                                               QStringLiteral("0")},
               int timeoutMs = 30000);
    // Runs the program with its database, a free port and the cheapest hashing, then
    // `arguments`, in `environment`; does not wait for it.
    void launch(const QStringList &arguments, const QProcessEnvironment &environment);
    void stop();
    // Connects the client to the running program and logs on with the password; false when
    // the logon was refused.
    bool connectAndLogOn(TcpClient &client);

    quint16 port() const { return m_port; }
    static QByteArray password() { return "e2e-server-password"; }
    // The pass phrase of the demo's secure experiments (32 characters or more).
    static QByteArray passPhrase() { return "e2e demo pass phrase, 0123456789abcdef"; }
    QString databasePath() const { return m_dir.filePath(QStringLiteral("netserver.db")); }
    // Everything the program wrote to standard error so far.
    QByteArray errorOutput();
    QProcess &process() { return m_process; }

private:
    // The program file: VASTEL_BIN_DIR (set by CTest) or the folder of the test program.
    static QString programPath();

    QTemporaryDir m_dir;
    QProcess m_process;
    quint16 m_port = 0;
};
