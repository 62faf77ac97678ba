#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <optional>
#include <vector>

// Starts the client, with its start-up pause off, until its main window is first painted, and
// in turn a program that shows nothing but an empty maximised main window. Both draw on an X
// server of the benchmark's own (Xvfb, 1600 x 1000), as a desktop has one; without Xvfb on
// Qt's offscreen platform with a screen of that size. QT_QPA_PLATFORM, when set, chooses
// instead. Each start has a fresh runtime folder (so no instance of another run or of another
// user of the machine is found) and a WIN.INI of its own. Prints the median of each and their
// ratio. Usage: bench_startup [rounds]
namespace {

qint64 monotonicNs()
{
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// Where the programs draw: the platform setting and, for an X server, its display.
struct Screen
{
    QString platform;
    QString display;
    QString description;
};

// An X server of the benchmark's own, ended with it.
class OwnXServer
{
public:
    ~OwnXServer() { stop(); }

    // The display it serves, or nothing when no Xvfb could be started.
    QString start()
    {
        stop();
        // -displayfd 1: the server picks a free display and says its number on standard output.
        m_server.setStandardErrorFile(QProcess::nullDevice());
        m_server.start(QStringLiteral("Xvfb"),
                       {QStringLiteral("-displayfd"), QStringLiteral("1"),
                        QStringLiteral("-screen"), QStringLiteral("0"),
                        QStringLiteral("1600x1000x24"), QStringLiteral("-nolisten"),
                        QStringLiteral("tcp")});
        if (!m_server.waitForStarted(5000))
            return {};
        QByteArray number;
        while (!number.contains('\n') && m_server.waitForReadyRead(10000))
            number += m_server.readAllStandardOutput();
        number = number.trimmed();
        return number.isEmpty() ? QString() : QStringLiteral(":") + QString::fromLatin1(number);
    }

    bool running() const { return m_server.state() == QProcess::Running; }

private:
    void stop()
    {
        if (m_server.state() != QProcess::NotRunning) {
            m_server.terminate();
            m_server.waitForFinished(5000);
        }
    }

    QProcess m_server;
};

Screen chooseScreen(OwnXServer &x, const QTemporaryDir &dir)
{
    const QString chosen = qEnvironmentVariable("QT_QPA_PLATFORM");
    if (!chosen.isEmpty())
        return {chosen, qEnvironmentVariable("DISPLAY"), chosen};
    const QString display = x.start();
    if (!display.isEmpty())
        return {QStringLiteral("xcb"), display, QStringLiteral("Xvfb 1600x1000")};
    const QString config = dir.filePath(QStringLiteral("offscreen.json"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly))
        return {QStringLiteral("offscreen"), {}, QStringLiteral("offscreen")};
    file.write(R"({"screens": [{"name": "bench", "x": 0, "y": 0, "width": 1600, "height": 1000,
                                "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    return {QStringLiteral("offscreen:configfile=") + config,
            {},
            QStringLiteral("offscreen 1600x1000 (no Xvfb found)")};
}

// How long a start took, and the size of the main window it painted.
struct Start
{
    double ms = 0;
    QByteArray size;
};

// From the start of program to its main window first painted; nothing when it ended otherwise.
std::optional<Start> timeToFirstPaint(const QString &program, const Screen &screen)
{
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), screen.platform);
    if (!screen.display.isEmpty())
        env.insert(QStringLiteral("DISPLAY"), screen.display);
    env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(VASTEL_PAINT_PROBE));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
    env.insert(QStringLiteral("VASTEL_WININI"), home.path());
    env.insert(QStringLiteral("VASTEL_STARTUP_PAUSE_MS"), QStringLiteral("0"));
    QProcess process;
    process.setProgram(program);
    process.setProcessEnvironment(env);

    const qint64 started = monotonicNs();
    process.start();
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        std::fprintf(stderr, "%s did not paint within a minute\n", qPrintable(program));
        return std::nullopt;
    }
    // The probe's line: painted_ns=<clock> size=<width>x<height>
    const QList<QByteArray> fields = process.readAllStandardOutput().simplified().split(' ');
    if (fields.size() < 2 || !fields[0].startsWith("painted_ns=") ||
        !fields[1].startsWith("size=")) {
        std::fprintf(stderr, "%s ended without painting: %s\n", qPrintable(program),
                     process.readAllStandardError().constData());
        return std::nullopt;
    }
    const qint64 painted = fields[0].mid(11).toLongLong();
    return Start{(painted - started) / 1e6, fields[1].mid(5)};
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 15;
    const QDir bin(QCoreApplication::applicationDirPath());
    const QString client = bin.filePath(QStringLiteral("Ombrantic"));
    const QString bare = bin.filePath(QStringLiteral("bench_startup_bare"));
    QTemporaryDir dir;
    OwnXServer x;
    Screen screen = chooseScreen(x, dir);
    // A start that fails is tried once more; the machine is shared, and an X server of ours
    // that has gone meanwhile is started again.
    const auto start = [&](const QString &program) {
        std::optional<Start> started = timeToFirstPaint(program, screen);
        if (!started && !screen.display.isEmpty() && !x.running()) {
            std::fprintf(stderr, "the X server went away; starting another\n");
            screen.display = x.start();
        }
        return started ? started : timeToFirstPaint(program, screen);
    };

    // One start of each first, so that both find their libraries in the file cache. Then the
    // two take turns, each going first in every other round.
    const std::optional<Start> clientStart = start(client);
    const std::optional<Start> bareStart = start(bare);
    if (!clientStart || !bareStart)
        return 1;
    // The windows must be alike in what costs most to paint.
    if (clientStart->size != bareStart->size) {
        std::fprintf(stderr, "the main windows differ in size: client %s, bare %s\n",
                     clientStart->size.constData(), bareStart->size.constData());
        return 1;
    }
    std::vector<double> clientMs, bareMs;
    for (int i = 0; i < rounds; ++i) {
        std::optional<Start> c, b;
        if (i % 2 == 0) {
            c = start(client);
            b = start(bare);
        } else {
            b = start(bare);
            c = start(client);
        }
        if (!c || !b)
            return 1;
        clientMs.push_back(c->ms);
        bareMs.push_back(b->ms);
    }

    // The ratio of each round's pair, whose two starts met the same load on the machine.
    std::vector<double> ratios;
    for (size_t i = 0; i < clientMs.size(); ++i)
        ratios.push_back(clientMs[i] / bareMs[i]);
    const double c = median(clientMs), b = median(bareMs), r = median(ratios);
    std::printf("screen: %s, main windows %s, %d rounds\n", qPrintable(screen.description),
                clientStart->size.constData(), rounds);
    std::printf("client start to main window painted: median %.1f ms (min %.1f, max %.1f)\n", c,
                *std::min_element(clientMs.begin(), clientMs.end()),
                *std::max_element(clientMs.begin(), clientMs.end()));
    std::printf("bare main window start to painted:   median %.1f ms (min %.1f, max %.1f)\n", b,
                *std::min_element(bareMs.begin(), bareMs.end()),
                *std::max_element(bareMs.begin(), bareMs.end()));
    std::printf("ratio client/bare, median of the rounds: %.2f (ratio of the medians %.2f)\n", r,
                c / b);
    std::printf("startup_client_ms=%.1f startup_bare_ms=%.1f startup_ratio=%.2f\n", c, b, r);
    return 0;
}
