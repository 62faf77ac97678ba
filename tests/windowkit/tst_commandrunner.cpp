#include "windowkit/windowguard.h"
#include "windowkit/commandrunner.h"
#include "platform/Errors.h"
#include "platform/ExceptionLog.h"
#include "platform/connection/TcpClient.h"
#include "tests/support/Drive.h"
#include "tests/support/ScriptedServer.h"
#include "tests/support/TestSession.h"
#include "tests/support/Wire.h"

#include <QDialog>
#include <QFile>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>
#include <utility>

namespace {

// One exchange: the line, and the four bytes of its answer.
void exchange(TcpClient &client, const QByteArray &line)
{
    TcpExchange holding(client);
    client.writeLine(line);
    client.readExact(4);
}

// The log file of the exception log for the lifetime of the object.
class LogFile
{
public:
    LogFile()
    {
        ExceptionLog *log = ExceptionLog::instance();
        log->setLogFile(m_folder.filePath(QStringLiteral("ZelException.txt")));
        log->setActive(true);
    }
    ~LogFile()
    {
        ExceptionLog::instance()->setLogFile(QString());
        ExceptionLog::instance()->setActive(false);
    }
    QByteArray text() const
    {
        QFile file(ExceptionLog::instance()->logFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private:
    QTemporaryDir m_folder;
};

} // namespace

// The one path of every command and tick: what each kind of command waits for (an open
// exchange, a load into its window), the checks when a waiting command finally runs, the
// order of a window's waiting commands, the window's guard, failures caught at the edge, and
// the refusal of a request from a command bound as one that sends nothing.
class TestCommandRunner : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        m_frame = std::make_unique<TestSession>();
        m_window = new QWidget;
        m_button = new QPushButton(m_window);
        m_window->show();
    }
    void cleanup()
    {
        delete m_window;
        m_frame.reset();
    }

    void aWaitingCommandRunsOnlyIfItStillApplies_data()
    {
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<bool>("runs");
        QTest::newRow("nothing happened") << QString() << true;
        QTest::newRow("its button was disabled") << QStringLiteral("disable") << false;
        QTest::newRow("its window was closed") << QStringLiteral("close") << false;
        QTest::newRow("its window was deleted") << QStringLiteral("delete") << false;
    }
    void aWaitingCommandRunsOnlyIfItStillApplies()
    {
        QFETCH(QString, meanwhile);
        QFETCH(bool, runs);
        bool ran = false;
        Commands::bind(m_window, m_button, &QPushButton::clicked, Commands::Request,
                       [&] { ran = true; });
        {
            TcpExchange reading(m_frame->client);
            m_button->click();
            QVERIFY(!ran);
            if (meanwhile == QStringLiteral("disable"))
                m_button->setEnabled(false);
            else if (meanwhile == QStringLiteral("close"))
                m_window->close();
            else if (meanwhile == QStringLiteral("delete"))
                delete std::exchange(m_window, nullptr);
        }
        QCoreApplication::sendPostedEvents();
        QTest::qWait(0);
        QCOMPARE(ran, runs);
    }

    void aTickSkipsItsTurn_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("runs");
        QTest::newRow("free") << QString() << true;
        QTest::newRow("an exchange is open") << QStringLiteral("busy") << false;
        QTest::newRow("its window is closed") << QStringLiteral("closed") << false;
    }
    void aTickSkipsItsTurn()
    {
        QFETCH(QString, state);
        QFETCH(bool, runs);
        QTimer timer;
        int ticks = 0;
        Commands::bindTick(m_window, &timer, [&] { ++ticks; });
        std::optional<TcpExchange> reading;
        if (state == QStringLiteral("busy"))
            reading.emplace(m_frame->client);
        if (state == QStringLiteral("closed"))
            m_window->close();
        fireTimer(&timer);
        QCOMPARE(ticks, runs ? 1 : 0);
    }

    void aWindowIsNotFreedUnderItsOwnCommand()
    {
        // The window is closed and deleted later (the idle pass) while its command still
        // runs: it goes once the command is over, not under it.
        QPointer<QWidget> window(m_window);
        bool aliveAtTheEnd = false;
        bool loopRan = false;
        Commands::bind(m_window, m_button, &QPushButton::clicked, Commands::Local, [&] {
            m_window->close();
            m_window->deleteLater();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            // The event loop runs under the command until a call queued behind the delete
            // has come through.
            QTimer::singleShot(0, m_button, [&] { loopRan = true; });
            const bool queuedCallRan = QTest::qWaitFor([&] { return loopRan; });
            Q_UNUSED(queuedCallRan) // checked through loopRan below, outside the command
            aliveAtTheEnd = !window.isNull() && WindowGuard::isRunning(window);
        });
        m_button->click();
        QVERIFY(loopRan);
        QVERIFY(aliveAtTheEnd);
        QTRY_VERIFY(window.isNull());
        m_window = nullptr;
    }

    void aFailingCommandIsLoggedAtItsEdge()
    {
        // Nothing thrown by a command reaches Qt's frames (or this caller): it is logged.
        const LogFile log;
        m_button->setObjectName(QStringLiteral("btnFails"));
        Commands::bind(m_window, m_button, &QPushButton::clicked, Commands::Local,
                       [] { throw ConvertError(QStringLiteral("'x' is not a number")); });
        m_button->click();
        QVERIFY(log.text().contains("ConvertError: 'x' is not a number"));
    }

    void aCommandThatReadsRowsWaitsForTheWholeLoad_data()
    {
        QTest::addColumn<bool>("succeeds");
        QTest::newRow("the load succeeds") << true;
        QTest::newRow("the load fails") << false;
    }
    void aCommandThatReadsRowsWaitsForTheWholeLoad()
    {
        // A load of two exchanges (a record, then the rows): the connection is free between
        // them, the load is not. What reads the rows, in the window or in a dialog it owns,
        // waits for the load, and runs only after one that succeeded; a request of the window
        // waits too, behind them, and runs either way; a plain local command runs at once.
        QFETCH(bool, succeeds);
        ScriptedServer server;
        server.expectLine("RECORD")
            .hold()
            .send(Wire::integer(0))
            .expectLine("ROWS")
            .send(Wire::integer(0));
        server.startAndConnect(m_frame->client);
        auto *copy = new QPushButton(m_window);
        auto *help = new QPushButton(m_window);
        auto *reload = new QPushButton(m_window);
        auto *dialog = new QDialog(m_window);
        auto *dialogExport = new QPushButton(dialog);
        QStringList events;
        Commands::bind(m_window, m_button, &QPushButton::clicked, Commands::Request, [&] {
            Commands::Load load(m_window);
            exchange(m_frame->client, "RECORD");
            events << QStringLiteral("record");
            copy->click();
            reload->click();
            exchange(m_frame->client, "ROWS");
            events << QStringLiteral("rows");
            if (succeeds)
                load.succeeded();
        });
        Commands::bind(m_window, copy, &QPushButton::clicked, Commands::ReadsRows,
                       [&] { events << QStringLiteral("copy"); });
        Commands::bind(m_window, help, &QPushButton::clicked, Commands::Local,
                       [&] { events << QStringLiteral("help"); });
        Commands::bind(m_window, reload, &QPushButton::clicked, Commands::Request,
                       [&] { events << QStringLiteral("reload"); });
        Commands::bind(dialog, dialogExport, &QPushButton::clicked, Commands::ReadsRows,
                       [&] { events << QStringLiteral("dialog export"); });
        // While the record's reply is held: the commands are given.
        QTimer meanwhile;
        QObject::connect(&meanwhile, &QTimer::timeout, [&] {
            if (!server.holding())
                return;
            meanwhile.stop();
            copy->click();
            dialogExport->click();
            help->click();
            server.release();
        });
        meanwhile.start(1);
        m_button->click();
        const QStringList duringTheLoad = events;
        QVERIFY(server.waitFinished());
        QCOMPARE(server.failures(), QStringList());
        QCOMPARE(duringTheLoad, QStringList({QStringLiteral("help"), QStringLiteral("record"),
                                             QStringLiteral("rows")}));
        const QStringList after =
            succeeds ? QStringList({QStringLiteral("copy"), QStringLiteral("dialog export"),
                                    QStringLiteral("copy"), QStringLiteral("reload")})
                     : QStringList({QStringLiteral("reload")});
        QTRY_COMPARE(events.mid(3), after);
        // And a copy given once the load is over runs at once.
        events.clear();
        copy->click();
        QCOMPARE(events, QStringList({QStringLiteral("copy")}));
    }

    void aWindowsWaitingCommandsKeepTheirOrder()
    {
        // A request waits for an exchange that another window holds; a copy given after it
        // waits behind it (it will read what the request loads), a local command does not.
        QStringList events;
        auto *copy = new QPushButton(m_window);
        auto *close = new QPushButton(m_window);
        Commands::bind(m_window, m_button, &QPushButton::clicked, Commands::Request,
                       [&] { events << QStringLiteral("refresh"); });
        Commands::bind(m_window, copy, &QPushButton::clicked, Commands::ReadsRows,
                       [&] { events << QStringLiteral("copy"); });
        Commands::bind(m_window, close, &QPushButton::clicked, Commands::Local,
                       [&] { events << QStringLiteral("local"); });
        {
            TcpExchange elsewhere(m_frame->client);
            m_button->click();
            copy->click();
            close->click();
            QCoreApplication::processEvents();
            QCOMPARE(events, QStringList({QStringLiteral("local")}));
        }
        QTRY_COMPARE(events, QStringList({QStringLiteral("local"), QStringLiteral("refresh"),
                                          QStringLiteral("copy")}));
    }

    void aRequestFromACommandThatSendsNothingIsRefused_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("sent");
        QTest::newRow("bound as a request") << int(Commands::Request) << true;
        QTest::newRow("bound as local") << int(Commands::Local) << false;
        QTest::newRow("bound as reading rows") << int(Commands::ReadsRows) << false;
    }
    void aRequestFromACommandThatSendsNothingIsRefused()
    {
        // A wrong binding fails every time, with the connection free, before a byte is sent,
        // and the log names the command: not only on the day another exchange is open.
        QFETCH(int, kind);
        QFETCH(bool, sent);
        ScriptedServer server;
        if (sent)
            server.expectLine("PING").send(Wire::integer(0));
        server.expectClosed();
        server.startAndConnect(m_frame->client);
        const LogFile log;
        m_button->setObjectName(QStringLiteral("btnPing"));
        bool answered = false;
        Commands::bind(m_window, m_button, &QPushButton::clicked, Commands::Kind(kind), [&] {
            exchange(m_frame->client, "PING");
            answered = true;
        });
        if (!sent) {
            QTest::ignoreMessage(QtCriticalMsg,
                                 QRegularExpression(QStringLiteral("bind it as a request")));
        }
        m_button->click();
        QCOMPARE(answered, sent);
        m_frame->client.closeConnection();
        QVERIFY(server.waitFinished());
        QCOMPARE(server.failures(), QStringList());
        QCOMPARE(server.received(), sent ? Wire::line("PING") : QByteArray());
        QCOMPARE(log.text().contains("MisboundCommand: A command bound as one that sends "
                                     "nothing started a request (btnPing)"),
                 !sent);
        // The connection is not left busy by the refusal.
        QVERIFY(!m_frame->client.busy());
    }

private:
    std::unique_ptr<TestSession> m_frame;
    QWidget *m_window = nullptr;
    QPushButton *m_button = nullptr;
};

int main(int argc, char *argv[])
{
    ExceptionLog app(argc, argv);
    TestCommandRunner test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_commandrunner.moc"
