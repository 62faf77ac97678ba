#include "windowkit/windowguard.h"
#include "windowkit/commandrunner.h"
#include "platform/Errors.h"
#include "platform/ExceptionLog.h"
#include "platform/connection/TcpClient.h"
#include "tests/support/Drive.h"
#include "tests/support/TestSession.h"

#include <QFile>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>
#include <utility>

// The one path of every command and tick: waiting for an open exchange, the checks when a
// waiting command finally runs, the window's guard, and failures caught at the edge.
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
        Commands::onCommand(m_window, m_button, &QPushButton::clicked, [&] { ran = true; });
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
        Commands::onTick(m_window, &timer, [&] { ++ticks; });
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
        Commands::onLocal(m_window, m_button, &QPushButton::clicked, [&] {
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
        QTemporaryDir folder;
        ExceptionLog *log = ExceptionLog::instance();
        log->setLogFile(folder.filePath(QStringLiteral("ZelException.txt")));
        log->setActive(true);
        m_button->setObjectName(QStringLiteral("btnFails"));
        Commands::onLocal(m_window, m_button, &QPushButton::clicked,
                          [] { throw ConvertError(QStringLiteral("'x' is not a number")); });
        m_button->click();
        QFile file(log->logFile());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray entry = file.readAll();
        QVERIFY(entry.contains("ConvertError: 'x' is not a number"));
        log->setLogFile(QString());
        log->setActive(false);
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
