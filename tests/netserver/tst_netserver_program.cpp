// The server program itself, as the client's end-to-end tests and the README start it.
#include "net/netio.h"
#include "netserver/Database.h"
#include "tests/netserver/RawClient.h"
#include "tests/support/NetserverProcess.h"
#include "tests/support/Wire.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <unistd.h>

#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {

// How often each of `needles` occurs in the memory of the process `pid`, read as any other
// process of the same user can read it.
QList<int> occurrencesInMemory(qint64 pid, const QList<QByteArray> &needles)
{
    // One count per needle, in the same order, each starting at zero and summed over every region
    // searched.
    QList<int> found(needles.size(), 0);
    // The maps file lists each mapped address range with its permissions, and mem serves those
    // bytes at file offsets equal to their addresses; Linux allows this read only where the ptrace
    // access check passes.
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    const int memory = ::open(QStringLiteral("/proc/%1/mem").arg(pid).toLocal8Bit().constData(),
                              O_RDONLY | O_CLOEXEC);
    // When either file cannot be opened, every count comes back as -1, so a caller that expects
    // zeros fails instead of passing on a process it never read.
    if (!maps.open(QIODevice::ReadOnly) || memory < 0)
        return QList<int>(needles.size(), -1);
    // A maps line reads like "start-end perms offset dev inode path"; the empty piece after the
    // final newline fails to parse below and is skipped.
    for (const QByteArray &line : maps.readAll().split('\n')) {
        // simplified() collapses the column padding, so fields[0] is the address range and
        // fields[1] the permission letters.
        const QList<QByteArray> fields = line.simplified().split(' ');
        const QList<QByteArray> range = fields.value(0).split('-');
        bool ok = false;
        // Only the start's parse sets ok; a blank or malformed line leaves it false. A bad end is
        // caught by the end <= start test.
        const qulonglong start = range.value(0).toULongLong(&ok, 16);
        // The filter keeps only readable ranges of at most 1 << 30 bytes (1 GiB) whose end still
        // fits in off_t, because the address is passed to pread as a file offset.
        const qulonglong end = range.value(1).toULongLong(nullptr, 16);
        // Secrets sit in the heap and the stacks; the sanitizers' reservations of terabytes
        // hold none.
        if (!ok || !fields.value(1).startsWith('r') || end <= start || end - start > (1ull << 30) ||
            end > qulonglong(std::numeric_limits<off_t>::max()))
            continue;
        // The buffer is as large as the whole region, so a region at the 1 GiB limit needs that
        // much memory here.
        QByteArray region(qsizetype(end - start), '\0');
        // Reading at offset start fetches the bytes at that virtual address; parts the kernel
        // cannot supply make the read short or fail.
        const ssize_t got = ::pread(memory, region.data(), size_t(region.size()), off_t(start));
        // An unreadable region is skipped rather than failing the search, so the counts cover only
        // what could be read.
        if (got <= 0)
            continue;
        // Only the bytes actually read are searched. A needle split across two regions is counted
        // in neither.
        region.truncate(got);
        for (qsizetype i = 0; i < needles.size(); ++i)
            found[i] += int(region.count(needles.at(i)));
    }
    ::close(memory);
    // The per-needle totals, read as one snapshot of the process's memory at the time of the call.
    return found;
}

} // namespace

// Each test starts its own server process through NetserverProcess and talks to it over a socket
// with RawClient, or opens its database file directly.
class TestNetserverProgram : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startsOnAFreePortAndServesTheDemo();
    void refusesToStart_data();
    void refusesToStart();
    void passwordFileTakesPrecedence();
    void secretsAreNeitherLoggedNorStoredInClear();
    void secretsLeaveTheEnvironment_data();
    void secretsLeaveTheEnvironment();
    void secretsLeaveNoCopyInMemory();
    void killInTheMiddleOfTheDemoLeavesNoHalfWrittenRow();
    void acknowledgedStatusChangesSurviveAKill();
};

// Started with no arguments, the server serves the demo: a list of at least 3 experiments of 21
// columns each. QVERIFY2 prints the server's error output if it fails to start.
void TestNetserverProgram::startsOnAFreePortAndServesTheDemo()
{
    NetserverProcess server;
    QVERIFY2(server.start(), server.errorOutput().constData());
    RawClient client(server.port());
    QCOMPARE(client.logOn(NetserverProcess::password()), 0);
    QVERIFY(client.sendLine(DbapiRequest::experimentList()));
    const RawClient::RowSet list = client.readRowSet();
    QVERIFY(list.ok);
    QVERIFY(list.count >= 3);
    QCOMPARE(list.columns, 21);
    // On Unix, terminate() sends SIGTERM; the server must then exit normally, within 5 seconds,
    // with code 0.
    server.process().terminate();
    QVERIFY(server.process().waitForFinished(5000));
    QCOMPARE(server.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(server.process().exitCode(), 0);
}

void TestNetserverProgram::refusesToStart_data()
{
    // Each environment entry is "NAME=value" and is added to a copy of the system environment;
    // message must appear in the standard error.
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("message");
    QTest::newRow("no password") << QStringList{} << QStringList{}
                                 << QByteArray("no server password");
    // An empty value counts as no password at all and gets the same message.
    QTest::newRow("empty password") << QStringList{QStringLiteral("VASTEL_SERVER_PASSWORD=")}
                                    << QStringList{} << QByteArray("no server password");
    // A valid password in the environment does not rescue a password file that cannot be read: the
    // server refuses to start.
    QTest::newRow("missing password file")
        << QStringList{QStringLiteral("VASTEL_SERVER_PASSWORD=pw")}
        << QStringList{QStringLiteral("--password-file"), QStringLiteral("/nonexistent/pw")}
        << QByteArray("cannot read the password file");
    QTest::newRow("demo without pass phrase")
        << QStringList{QStringLiteral("VASTEL_SERVER_PASSWORD=pw")}
        << QStringList{QStringLiteral("--demo")} << QByteArray("VASTEL_DEMO_PASSPHRASE");
    // The test expects a demo pass phrase of 31 characters to be refused, with a message that
    // names the variable.
    QTest::newRow("demo pass phrase of 31 characters")
        << QStringList{QStringLiteral("VASTEL_SERVER_PASSWORD=pw"),
                       QStringLiteral("VASTEL_DEMO_PASSPHRASE=") +
                           QString(31, QChar(QLatin1Char('x')))}
        << QStringList{QStringLiteral("--demo")} << QByteArray("VASTEL_DEMO_PASSPHRASE");
    QTest::newRow("unknown argument")
        << QStringList{QStringLiteral("VASTEL_SERVER_PASSWORD=pw")}
        << QStringList{QStringLiteral("--verbose")} << QByteArray("unknown argument");
    // 70000 is above 65535, the largest TCP port, so the value of --port is refused.
    QTest::newRow("port out of range")
        << QStringList{QStringLiteral("VASTEL_SERVER_PASSWORD=pw")}
        << QStringList{QStringLiteral("--port"), QStringLiteral("70000")} << QByteArray("--port");
}

void TestNetserverProgram::refusesToStart()
{
    QFETCH(QStringList, environment);
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, message);
    // Both secrets are removed from the inherited environment first, so the shell running the
    // tests cannot supply them to a row that expects them missing.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("VASTEL_SERVER_PASSWORD"));
    env.remove(QStringLiteral("VASTEL_DEMO_PASSPHRASE"));
    for (const QString &setting : environment)
        env.insert(setting.section(QLatin1Char('='), 0, 0), setting.section(QLatin1Char('='), 1));
    NetserverProcess server;
    server.launch(arguments, env);
    QProcess &process = server.process();
    // The server must exit by itself within 10 seconds, with a nonzero code, and must never print
    // LISTENING on standard output.
    QVERIFY(process.waitForFinished(10000));
    QVERIFY(process.exitCode() != 0);
    QVERIFY(!process.readAllStandardOutput().contains("LISTENING"));
    QVERIFY(process.readAllStandardError().contains(message));
}

void TestNetserverProgram::passwordFileTakesPrecedence()
{
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("password")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The file ends in "\r\n", yet the logon with the bare text succeeds, so the line ending is
    // not part of the password.
    file.write("from the file\r\n");
    file.close();
    NetserverProcess server;
    QVERIFY(server.start({QStringLiteral("--password-file"), file.fileName()}));
    RawClient right(server.port());
    QCOMPARE(right.logOn("from the file"), 0);
    RawClient environment(server.port());
    // Once a password file is given, the password from the environment is refused with -102.
    QCOMPARE(environment.logOn(NetserverProcess::password()), -102);
}

void TestNetserverProgram::secretsAreNeitherLoggedNorStoredInClear()
{
    NetserverProcess server;
    QVERIFY(server.start());
    // A wrong and a right logon, and pass-phrase checks of the secure experiments.
    RawClient wrong(server.port());
    // Sending the pass phrase as a wrong password sends it through the logon path too, so its
    // absence is tested there as well.
    QCOMPARE(wrong.logOn(NetserverProcess::passPhrase()), -102);
    RawClient client(server.port());
    QCOMPARE(client.logOn(NetserverProcess::password()), 0);
    QVERIFY(client.sendLine(DbapiRequest::experimentList()));
    const RawClient::RowSet list = client.readRowSet();
    QVERIFY(list.ok);
    int secure = 0;
    for (const auto &row : list.rows) {
        // Column 20 is "1" for a secure experiment and column 1 holds its ID. Each check is a
        // request line followed by the phrase as a string.
        if (row[20] != "1")
            continue;
        ++secure;
        QVERIFY(client.send(Wire::line(DbapiRequest::passPhraseCheck(row[1])) +
                            Wire::string(NetserverProcess::passPhrase())));
        QCOMPARE(client.readInteger(), 0);
    }
    // Without at least one secure experiment, the loop would have checked no pass phrase at all.
    QVERIFY(secure > 0);
    // The server is stopped before its output and files are read.
    server.stop();
    const QByteArray output = server.process().readAllStandardOutput() + server.errorOutput();
    QByteArray stored;
    // Both the database file and its "-wal" file are read; a file that is missing fails to open
    // and adds nothing.
    for (const char *suffix : {"", "-wal"}) {
        QFile file(server.databasePath() + QLatin1String(suffix));
        if (file.open(QIODevice::ReadOnly))
            stored += file.readAll();
    }
    // An empty result would make the absence checks below pass without proving anything.
    QVERIFY(!stored.isEmpty());
    for (const QByteArray &secret :
         {NetserverProcess::password(), NetserverProcess::passPhrase()}) {
        QVERIFY(!output.contains(secret));
        QVERIFY(!stored.contains(secret));
    }
}

void TestNetserverProgram::secretsLeaveTheEnvironment_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("password"); // the one the server takes
    // password is the secret the server is expected to accept. The second row writes it to a file,
    // while both environment variables are still expected to disappear.
    QTest::newRow("demo, password from the environment")
        << QStringList{QStringLiteral("--demo"), QStringLiteral("--tick"), QStringLiteral("0")}
        << NetserverProcess::password();
    // Settings the server does not use are taken out all the same.
    QTest::newRow("password file, no demo")
        << QStringList{QStringLiteral("--password-file")} << QByteArray("password from a file");
}

void TestNetserverProgram::secretsLeaveTheEnvironment()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, password);
    QTemporaryDir dir;
    // For the password-file row, the file's path is appended after --password-file, and the file
    // holds the password followed by a newline.
    if (arguments.endsWith(QStringLiteral("--password-file"))) {
        QFile file(dir.filePath(QStringLiteral("password")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(password + "\n");
        arguments.append(file.fileName());
    }
    NetserverProcess server;
    QVERIFY2(server.start(arguments), server.errorOutput().constData());
    // Another process of the same user reads the server's environment block.
    QFile environment(QStringLiteral("/proc/%1/environ").arg(server.process().processId()));
    // /proc/<pid>/environ shows the process's environment block as entries ending in NUL bytes.
    QVERIFY(environment.open(QIODevice::ReadOnly));
    const QByteArray block = environment.readAll();
    // PATH= proves the block was read and is not empty, so the absence checks below carry weight.
    QVERIFY(block.contains("PATH="));
    QVERIFY(!block.contains(NetserverProcess::password()));
    QVERIFY(!block.contains(NetserverProcess::passPhrase()));
    // Not even their names or lengths: no entry was blanked where it stood.
    QVERIFY(!block.contains("VASTEL_SERVER_PASSWORD"));
    QVERIFY(!block.contains("VASTEL_DEMO_PASSPHRASE"));
    // Two NULs in a row would show an entry zeroed where it stood instead of being taken out of
    // the block.
    QVERIFY(!block.contains(QByteArray(2, '\0')));
    // The values were read before they went.
    RawClient client(server.port());
    // The logon still succeeds, so the secret was read before it left the environment.
    QCOMPARE(client.logOn(password), 0);
}

void TestNetserverProgram::secretsLeaveNoCopyInMemory()
{
    // Every buffer that held the password or a pass phrase is wiped once it has been hashed
    // or compared, before the answer leaves: nothing of them is left for a memory dump or a
    // process that reads the server's memory to find.
    NetserverProcess server;
    QVERIFY(server.start());
    // Twenty rounds, each a logon, an accepted check (0) and a rejected longer phrase (-102), make
    // many buffers that held the secrets.
    for (int i = 0; i < 20; ++i) {
        RawClient client(server.port());
        QCOMPARE(client.logOn(NetserverProcess::password()), 0);
        QVERIFY(client.send(Wire::line(DbapiRequest::passPhraseCheck("VX-2026-0142")) +
                            Wire::string(NetserverProcess::passPhrase())));
        QCOMPARE(client.readInteger(), 0);
        // A pass phrase that opens nothing leaves no copy either.
        QVERIFY(client.send(Wire::line(DbapiRequest::passPhraseCheck("VX-2026-0142")) +
                            Wire::string(NetserverProcess::passPhrase() + " but longer")));
        QCOMPARE(client.readInteger(), -102);
    }
    const QList<int> copies =
        occurrencesInMemory(server.process().processId(),
                            {NetserverProcess::password(), NetserverProcess::passPhrase()});
    // A result of {-1, -1} from an unreadable process also fails this comparison.
    QCOMPARE(copies, QList<int>({0, 0}));
}

void TestNetserverProgram::killInTheMiddleOfTheDemoLeavesNoHalfWrittenRow()
{
    NetserverProcess server;
    // The demo runs with --tick 1 while this test reads the same file through its own connection.
    QVERIFY(
        server.start({QStringLiteral("--demo"), QStringLiteral("--tick"), QStringLiteral("1")}));
    // Killed once a demo step has been written since the fill, while the next ones run.
    const auto stepWritten = [&] {
        try {
            Database db(server.databasePath().toStdString());
            // A 1000 ms busy timeout lets the probe wait for the server's write lock instead of
            // failing at once.
            sqlite3_busy_timeout(db.handle(), 1000);
            Statement moved(db.handle(),
                            "SELECT COUNT(*) FROM experiment_tbl e JOIN xpstatus_tbl s"
                            " ON s.experimentid = e.experimentid"
                            " WHERE e.state = 'running' AND s.lastupdate > e.modified");
            // A running experiment whose status lastupdate is later than its modified time has had
            // a step written since the fill.
            return moved.step() && moved.integer(0) > 0;
        } catch (const std::exception &) {
            // Any failure, such as a file not yet created or still locked, counts as not yet and
            // is polled again.
            return false;
        }
    };
    // Polls for up to 20 seconds; kill() then sends SIGKILL, so no cleanup code of the server
    // runs.
    QTRY_VERIFY_WITH_TIMEOUT(stepWritten(), 20000);
    server.process().kill();
    QVERIFY(server.process().waitForFinished(5000));

    Database db(server.databasePath().toStdString());
    Statement integrity(db.handle(), "PRAGMA integrity_check");
    QVERIFY(integrity.step());
    // integrity_check returns the single row "ok" only when it finds no corruption.
    QCOMPARE(integrity.text(0), std::string("ok"));
    // Each step writes a running experiment's rows and its status in one transaction: the
    // counts always agree.
    Statement running(db.handle(), "SELECT e.experimentid, e.secondaryfilterno,"
                                   " (SELECT COUNT(*) FROM xpmeasure_tbl m WHERE m.experimentid ="
                                   " e.experimentid AND m.channel = 'Primary'),"
                                   " (SELECT COUNT(*) FROM xpmeasure_tbl m WHERE m.experimentid ="
                                   " e.experimentid AND m.channel = 'Secondary'),"
                                   " s.measurements, s.lastupdate > e.modified"
                                   " FROM experiment_tbl e JOIN xpstatus_tbl s"
                                   " ON s.experimentid = e.experimentid WHERE e.state = 'running'");
    int experiments = 0;
    int moved = 0;
    while (running.step()) {
        ++experiments;
        const long long primary = running.integer(2);
        // The secondary count must equal the primary count when secondaryfilterno is nonzero, and
        // must be zero otherwise.
        QCOMPARE(running.integer(3), running.integer(1) ? primary : 0);
        // The status's measurements column must equal the primary count, so no step survived
        // half-written.
        QCOMPARE(running.integer(4), primary);
        moved += running.integer(5) != 0; // a step has been written since the fill
    }
    QVERIFY(experiments >= 2);
    QVERIFY(moved >= 1);
    // No measurement row may lack its absorbance, wells or time.
    Statement partial(db.handle(), "SELECT COUNT(*) FROM xpmeasure_tbl WHERE absorbance IS NULL"
                                   " OR wells IS NULL OR mtime IS NULL");
    QVERIFY(partial.step());
    QCOMPARE(partial.integer(0), 0);
}

void TestNetserverProgram::acknowledgedStatusChangesSurviveAKill()
{
    NetserverProcess server;
    QVERIFY(server.start());
    std::vector<std::string> running;
    {
        // The running IDs are read in sorted order through a connection that closes when the block
        // ends, before any change is sent.
        Database db(server.databasePath().toStdString());
        Statement query(db.handle(), "SELECT experimentid FROM experiment_tbl"
                                     " WHERE state = 'running' ORDER BY experimentid");
        while (query.step())
            running.push_back(query.text(0));
    }
    QVERIFY(running.size() >= 2);
    const std::string paused = running[0];
    const std::string stopped = running[1];
    RawClient client(server.port());
    QCOMPARE(client.logOn(NetserverProcess::password()), 0);
    // The first running experiment is paused and the second stopped; each change must be
    // acknowledged with 0 before the next is sent.
    for (const auto &[id, status] : {std::pair{paused, "paused"}, std::pair{stopped, "stopped"}}) {
        QVERIFY(client.sendLine(DbapiRequest::statusChange(QByteArray::fromStdString(id), status)));
        QCOMPARE(client.readInteger(), 0);
    }
    // Killed the moment the last change is acknowledged, with no chance to tidy up.
    server.process().kill();
    // The process is killed straight after the last acknowledgement, so only what had reached the
    // file before that answer can survive.
    QVERIFY(server.process().waitForFinished(5000));

    Database db(server.databasePath().toStdString());
    Statement states(db.handle(),
                     "SELECT e.state, s.status FROM experiment_tbl e JOIN xpstatus_tbl"
                     " s ON s.experimentid = e.experimentid WHERE e.experimentid = ?1");
    for (const auto &[id, status] : {std::pair{paused, "paused"}, std::pair{stopped, "stopped"}}) {
        // One statement is reused for both IDs: reset() readies it to run again before the next
        // bind.
        states.reset();
        states.bind(1, id);
        QVERIFY(states.step());
        // experiment_tbl.state and xpstatus_tbl.status must both hold the new status.
        QCOMPARE(states.text(0), std::string(status));
        QCOMPARE(states.text(1), std::string(status));
    }
}

QTEST_GUILESS_MAIN(TestNetserverProgram)
#include "tst_netserver_program.moc"
