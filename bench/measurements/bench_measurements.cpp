#include "net/measurements.h"
#include "net/netio.h"
#include "platform/connection/TcpClient.h"
#include "tests/support/ProcessMemory.h"
#include "tests/support/ScriptedServer.h"
#include "tests/support/Wire.h"
#include "tests/support/BenchSupport.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>

#include <algorithm>
#include <cstdio>
#include <vector>

// Loads an experiment of 200 wells and 10,000 measurement rows over loopback through
// LoadMeasurementRecords into a sink that keeps the numbers in arrays, as a window does.
// Prints the median load time and the process's peak memory while loading (the scripted
// peer, which holds the whole 23 MB reply, included). Usage: bench_measurements [rounds]
namespace {

constexpr int Rows = 10000;
constexpr int Wells = 200;

QByteArray request()
{
    return DbapiRequest::measurements("VX-BENCH", false, QByteArray("5"), "Primary");
}

QByteArray buildReply()
{
    QByteArray wells;
    for (int w = 0; w < Wells; ++w)
        wells += QByteArray::number(101 + w) + (w < Wells - 1 ? ";" : "");
    QList<QList<QByteArray>> rows;
    rows.reserve(Rows);
    for (int r = 0; r < Rows; ++r) {
        QByteArray values;
        for (int w = 0; w < Wells; ++w)
            values += QByteArray::number(0.04 + (r * 7 + w * 13) % 1500 / 1000.0, 'f', 4) +
                      (w < Wells - 1 ? ";" : "");
        const int second = r * 60;
        const QByteArray time = QByteArray::number(second / 3600 % 24).rightJustified(2, '0') +
                                ':' + QByteArray::number(second / 60 % 60).rightJustified(2, '0') +
                                ":00";
        rows.append({QByteArray::number(r + 1), "VX-BENCH", "5", "1", "Primary",
                     QByteArray::number(45270 + second / 86400), time, "37.1", "38.0", "0.0412",
                     wells, values});
    }
    return Wire::rowSet(rows);
}

// What a window keeps: one time per row and the values in one array, row by row.
struct NumericSheet
{
    std::vector<double> times;
    std::vector<double> values;
    void clear()
    {
        times.clear();
        values.clear();
    }
    void add(const TMeasurementRecord &row)
    {
        times.push_back(row.dateTime());
        values.insert(values.end(), row.values.begin(), row.values.end());
    }
};

double load(quint16 port, NumericSheet &sheet, bool *ok)
{
    TcpClient client;
    client.setHost(QStringLiteral("127.0.0.1"));
    client.setPort(port);
    client.connectToServer(5000);
    sheet.clear();
    QElapsedTimer clock;
    clock.start();
    MeasurementQuery query;
    query.experimentId = QStringLiteral("VX-BENCH");
    query.deviceNumber = QStringLiteral("5");
    query.channelWord = QStringLiteral("Primary");
    *ok = LoadMeasurementRecords(client, query,
                                 [&](const TMeasurementRecord &row) { sheet.add(row); });
    return clock.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    preferOffscreen();
    QGuiApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    const QByteArray reply = buildReply();

    ScriptedServer server;
    for (int i = 0; i < rounds + 1; ++i) {
        if (i > 0)
            server.acceptNext();
        server.expectLine(request()).send(reply);
    }
    server.start();

    NumericSheet sheet;
    sheet.times.reserve(Rows);
    sheet.values.reserve(size_t(Rows) * Wells);
    bool ok = true;
    // The peak from here on: the loads, with the peer's copy of the reply held throughout.
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    if (clearRefs.open(QIODevice::WriteOnly))
        clearRefs.write("5");
    clearRefs.close();
    const double before = statusMegabytes("VmRSS:");
    load(server.port(), sheet, &ok); // warm-up
    std::vector<double> times;
    for (int i = 0; i < rounds && ok; ++i)
        times.push_back(load(server.port(), sheet, &ok));
    if (!ok || !server.waitFinished() || !server.failures().isEmpty() ||
        sheet.values.size() != size_t(Rows) * Wells)
        return 1;

    std::sort(times.begin(), times.end());
    std::printf("reply bytes: %lld (%d rows x %d wells)\n", static_cast<long long>(reply.size()),
                Rows, Wells);
    std::printf("load: median of %d rounds, min %.1f ms, max %.1f ms\n", rounds, times.front(),
                times.back());
    std::printf("memory before the loads: %.0f MB (the reply and the sheet's reserved arrays)\n",
                before);
    std::printf("load_ms=%.0f peak_mb=%.0f\n", times[times.size() / 2], statusMegabytes("VmHWM:"));
    std::fflush(stdout);
    return 0;
}
