#include "net/netio.h"
#include "platform/connection/TcpClient.h"
#include "tests/support/ScriptedServer.h"
#include "tests/support/BenchSupport.h"
#include "tests/support/Wire.h"

#include <QElapsedTimer>
#include <QGuiApplication>

#include <algorithm>
#include <cstdio>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

// Reads a RowSetReply of 10,000 rows of 12 cells (cell 11 a list of 200 values) over
// loopback through the client's reader, and in turn receives the same bytes with a bare
// receive loop. Prints the median of each and their ratio. Usage: bench_rowset [rounds]
namespace {

QByteArray buildReply()
{
    QList<QList<QByteArray>> rows;
    rows.reserve(10000);
    QByteArray values;
    for (int v = 0; v < 200; ++v)
        values += QByteArray::number(0.1 + v * 0.0037, 'f', 4) + (v < 199 ? ";" : "");
    for (int r = 0; r < 10000; ++r) {
        rows.append({"1", "45270.5", "12:00:00", "37.1", "38.0", "0.0412", "1", "2", "3", "4",
                     QByteArray::number(r), values});
    }
    return Wire::rowSet(rows);
}

QByteArray request()
{
    return DbapiRequest::measurements("1", false, 1, "Primary");
}

// The reference: a bare blocking receive loop into one fixed buffer, keeping nothing.
double rawReceive(quint16 port, qsizetype expected)
{
    QElapsedTimer clock;
    clock.start();
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(port);
    ::connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr);
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    const QByteArray line = Wire::line(request());
    ::send(fd, line.constData(), size_t(line.size()), 0);
    static char buffer[64 * 1024];
    qsizetype received = 0;
    while (received < expected) {
        const ssize_t r = ::recv(fd, buffer, sizeof buffer, 0);
        if (r <= 0)
            break;
        received += r;
    }
    ::close(fd);
    return milliseconds(clock);
}

double decode(quint16 port, qint64 *cellsSeen)
{
    QElapsedTimer clock;
    clock.start();
    TcpClient client;
    client.setHost(QStringLiteral("127.0.0.1"));
    client.setPort(port);
    client.connectToServer(5000);
    qint64 cells = 0;
    RunRowSetRequest(client, request(),
                     [&](const RowCells &row) { cells += row.count() + row.at(11).size(); });
    *cellsSeen = cells;
    return milliseconds(clock);
}

} // namespace

int main(int argc, char **argv)
{
    preferOffscreen();
    QGuiApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 15;
    const QByteArray reply = buildReply();

    // The peer answers each connection's request line with the reply.
    ScriptedServer server;
    for (int i = 0; i < 2 * (rounds + 1); ++i) {
        if (i > 0)
            server.acceptNext();
        server.expectLine(request()).send(reply);
    }
    server.start();
    const quint16 port = server.port();

    std::vector<double> raw, decoded;
    qint64 cells = 0;
    rawReceive(port, reply.size()); // warm-up
    decode(port, &cells);
    // The two take turns, each going first in every other round.
    for (int i = 0; i < rounds; ++i) {
        if (i % 2 == 0) {
            raw.push_back(rawReceive(port, reply.size()));
            decoded.push_back(decode(port, &cells));
        } else {
            decoded.push_back(decode(port, &cells));
            raw.push_back(rawReceive(port, reply.size()));
        }
    }
    if (!server.waitFinished() || !server.failures().isEmpty())
        return 1;

    const double r = medianOf(raw), d = medianOf(decoded);
    std::printf("reply bytes: %lld (10000 rows x 12 cells, cell 11 = 200 values)\n",
                static_cast<long long>(reply.size()));
    std::printf("raw receive:   median %.2f ms  (%.0f MB/s)\n", r, reply.size() / r / 1e3);
    std::printf("client reader: median %.2f ms  (%.0f MB/s)\n", d, reply.size() / d / 1e3);
    std::printf("raw_ms=%.2f reader_ms=%.2f reader_ratio=%.2f\n", r, d, d / r);
    return cells > 0 ? 0 : 1;
}
