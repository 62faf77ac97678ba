#include "windowkit/commandrunner.h"
#include "platform/Errors.h"
#include "platform/ExceptionLog.h"
#include "platform/files/FindFiles.h"
#include "platform/IdleHook.h"
#include "platform/Profile.h"
#include "platform/SingleInstance.h"
#include "tests/shell/ShellTestMain.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QLockFile>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// An object whose handler fails, as a command handler that meets a socket error does.
// An event handler that fails, and logs its failure at its own edge as the program's
// handlers do: nothing unwinds through Qt's frames.
class FailingHandler : public QObject
{
public:
    bool event(QEvent *e) override
    {
        try {
            if (e->type() == QEvent::User)
                throw SocketError(10060, QStringLiteral("Connection timed out."));
            if (e->type() == QEvent::User + 1)
                throw std::runtime_error("plain failure");
            if (e->type() == QEvent::User + 2)
                throw ConvertError(QStringLiteral("first line\r\nsecond line"));
        } catch (...) {
            ExceptionLog::reportCurrent(this);
            return true;
        }
        return QObject::event(e);
    }
};

QStringList jpegsIn(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("*.jpg")}, QDir::Files);
}

} // namespace

class TestPlatform : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void exceptionLeavingAHandlerIsLogged();
    void noScreenshotWhileASecretIsShown();
    void secondStartRestoresTheFirst();
    void staleInstanceNameIsTakenOver();
    void instanceNotYetListeningHoldsTheName();
    void profileValues();
    void idleHookRunsAtTheOutermostLoopOnly();
    void findFilesByName();
};

void TestPlatform::exceptionLeavingAHandlerIsLogged()
{
    QTemporaryDir dir;
    auto log = ExceptionLog::instance();
    QVERIFY(log);
    log->setLogFile(dir.filePath(QStringLiteral("ZelException.txt")));
    log->setActive(true);
    QWidget visible; // something on the screen for the screenshot
    visible.resize(200, 100);
    visible.show();

    FailingHandler handler;
    QCoreApplication::postEvent(&handler, new QEvent(QEvent::User));
    QCoreApplication::postEvent(&handler, new QEvent(QEvent::Type(QEvent::User + 1)));
    QCoreApplication::postEvent(&handler, new QEvent(QEvent::Type(QEvent::User + 2)));
    QCoreApplication::processEvents();

    // Also from a command and a tick, several frames below the event, through the runner.
    QPushButton button;
    button.setObjectName(QStringLiteral("Failing"));
    Commands::bind(&button, &button, &QPushButton::clicked, Commands::Local,
                   [] { throw ConnectionClosedError(); });
    button.show();
    QTest::mouseClick(&button, Qt::LeftButton);
    QTimer tick;
    tick.setSingleShot(true);
    Commands::bindTick(&button, &tick, [] { throw ListIndexError(3); });
    tick.start(0);
    QTRY_VERIFY(!tick.isActive());

    QFile file(log->logFile());
    QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
    const QString text = QString::fromUtf8(file.readAll());
    QVERIFY2(text.contains(QStringLiteral("SocketError: Connection timed out.")), qPrintable(text));
    // A message of several lines stays one entry; the handler's object is named.
    QVERIFY2(text.contains(QStringLiteral("ConvertError: first line\n    second line\n")),
             qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("    in: QPushButton \"Failing\"\n")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("std::runtime_error: plain failure")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("plain failure")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("ConnectionClosed: Connection Closed Gracefully.")),
             qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("ListIndexError: List index out of bounds (3)")),
             qPrintable(text));
    QCOMPARE(jpegsIn(dir.path()).size(), 5);
    QVERIFY(text.contains(jpegsIn(dir.path()).first()));
    log->setActive(false);
}

void TestPlatform::noScreenshotWhileASecretIsShown()
{
    QTemporaryDir dir;
    auto log = ExceptionLog::instance();
    log->setLogFile(dir.filePath(QStringLiteral("ZelException.txt")));
    log->setActive(true);
    QLineEdit password;
    ExceptionLog::markSecret(&password);
    password.setText(QStringLiteral("hunter2"));
    password.show();

    password.setEchoMode(QLineEdit::Password);
    log->log(QStringLiteral("Exception"), QStringLiteral("masked"));
    QCOMPARE(jpegsIn(dir.path()).size(), 1);

    password.setEchoMode(QLineEdit::Normal);
    log->log(QStringLiteral("Exception"), QStringLiteral("shown in clear"));
    QCOMPARE(jpegsIn(dir.path()).size(), 1);
    QFile file(log->logFile());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll().contains("shown in clear"));
    log->setActive(false);
}

void TestPlatform::secondStartRestoresTheFirst()
{
    SingleInstance first(QStringLiteral("VASTELDOVIRU.MUTEX"));
    QVERIFY(!first.alreadyRunning());
    QSignalSpy restore(&first, &SingleInstance::restoreRequested);

    // The real program, started a second time: it restores the first and ends before its
    // splash pause, here longer than the test may take, so only a check made ahead of the
    // pause lets it end at all.
    QProcess second;
    second.setProgram(
        QDir(qEnvironmentVariable("VASTEL_BIN_DIR")).filePath(QStringLiteral("Ombrantic")));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VASTEL_STARTUP_PAUSE_MS"), QStringLiteral("600000"));
    second.setProcessEnvironment(env);
    second.start();
    QVERIFY(second.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(second.state() == QProcess::NotRunning, 60000);
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    QTRY_COMPARE(restore.count(), 1);
}

void TestPlatform::staleInstanceNameIsTakenOver()
{
    // An instance that ended without cleaning up leaves its name behind.
    const QString name = QStringLiteral("STALE.TEST.MUTEX");
    QFile stale(SingleInstance::address(name));
    QVERIFY(stale.open(QIODevice::WriteOnly));
    stale.close();
    SingleInstance instance(name);
    QVERIFY(!instance.alreadyRunning());
    SingleInstance later(name);
    QVERIFY(later.alreadyRunning());
}

void TestPlatform::instanceNotYetListeningHoldsTheName()
{
    // Two starts at the same moment: the one that got the name first is not listening yet
    // when the other looks. The other still ends, and does not take the name over.
    const QString name = QStringLiteral("EARLY.TEST.MUTEX");
    QLockFile first(SingleInstance::address(name) + QStringLiteral(".lock"));
    QVERIFY(first.tryLock(0));
    SingleInstance second(name, 50);
    QVERIFY(second.alreadyRunning());
    first.unlock();
    SingleInstance third(name, 50);
    QVERIFY(!third.alreadyRunning());
}

void TestPlatform::profileValues()
{
    QTemporaryDir dir;
    qputenv("VASTEL_WININI", dir.path().toLocal8Bit()); // a folder: WIN.INI inside it
    QCOMPARE(Profile::fileName(), dir.filePath(QStringLiteral("WIN.INI")));
    {
        Profile profile;
        QVERIFY(!profile.valueExists(QStringLiteral("S"), QStringLiteral("Host")));
        QCOMPARE(profile.readInteger(QStringLiteral("S"), QStringLiteral("Port"), 51007), 51007);
        profile.writeString(QStringLiteral("S"), QStringLiteral("Host"), QStringLiteral("lab"));
        profile.writeInteger(QStringLiteral("S"), QStringLiteral("Port"), 50000);
        profile.writeString(QStringLiteral("S"), QStringLiteral("Bad"), QStringLiteral("12x"));
    }
    Profile again;
    QVERIFY(again.valueExists(QStringLiteral("S"), QStringLiteral("Host")));
    QCOMPARE(again.readString(QStringLiteral("S"), QStringLiteral("Host"), QString()),
             QStringLiteral("lab"));
    QCOMPARE(again.readInteger(QStringLiteral("S"), QStringLiteral("Port"), 1), 50000);
    QCOMPARE(again.readInteger(QStringLiteral("S"), QStringLiteral("Bad"), 5), 5);
    QFile ini(dir.filePath(QStringLiteral("WIN.INI")));
    QVERIFY(ini.open(QIODevice::ReadOnly));
    QVERIFY(ini.readAll().contains("[S]"));
}

void TestPlatform::idleHookRunsAtTheOutermostLoopOnly()
{
    int outer = 0;
    int nested = 0;
    bool inNested = false;
    IdleHook hook([&] { ++(inNested ? nested : outer); });

    QEventLoop loop;
    QTimer::singleShot(20, [&] {
        // A modal window's loop on top of the program's own.
        QEventLoop inner;
        inNested = true;
        QTimer::singleShot(30, &inner, &QEventLoop::quit);
        inner.exec();
        inNested = false;
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
    });
    loop.exec();
    QVERIFY(outer > 0);
    QCOMPARE(nested, 0);
}

void TestPlatform::findFilesByName()
{
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("sub"));
    for (const char *name : {"a.txt", "b.csv", "sub/c.txt"}) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    FindFilesWindow window;
    window.setFolder(dir.path());
    window.setPattern(QStringLiteral("*.txt"));
    window.find();
    auto list = window.findChild<QListWidget *>(QStringLiteral("ResultList"));
    QStringList found;
    for (int i = 0; i < list->count(); ++i)
        found << QFileInfo(list->item(i)->text()).fileName();
    found.sort();
    QCOMPARE(found, (QStringList{QStringLiteral("a.txt"), QStringLiteral("c.txt")}));

    // A search through many files lets messages run: Stop, pressed in the middle, ends it
    // with what was found so far, and the next search starts afresh.
    for (int i = 0; i < 2000; ++i) {
        QFile f(dir.filePath(QStringLiteral("sub/m%1.TXT").arg(i)));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    auto findButton = window.findChild<QPushButton *>(QStringLiteral("FindButton"));
    bool searchingWhenPressed = false;
    QTimer::singleShot(0, &window, [&] {
        searchingWhenPressed = window.searching();
        findButton->click();
    });
    window.find();
    QVERIFY(searchingWhenPressed);
    QVERIFY(!window.searching());
    QVERIFY(list->count() < 2002);
    window.find();
    QCOMPARE(list->count(), 2002); // upper-case names match too
}

SHELL_TEST_MAIN(TestPlatform)
#include "tst_platform.moc"
