#include "net/measurements.h"
#include "net/netio.h"
#include "platform/Errors.h"
#include "platform/MessageBox.h"
#include "platform/connection/TcpClient.h"

#include <QAbstractEventDispatcher>
#include <QApplication>

#include <sys/socket.h>
#include <unistd.h>

// Feeds arbitrary bytes to the reply readers as if a server had sent them. The first byte
// picks the reader and how the stream ends once its bytes are out: an orderly close, a reset
// or a stall that the user ends with Disconnect. Whatever the bytes say, a reader must end in
// a result or one of the program's exceptions, without touching memory it does not own and
// without sizing anything by a length before the bytes are there.
namespace {

enum class Ending { Close, Reset, Stall };

void setUp()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "fuzz_reply";
    static char *argv[] = {name, nullptr};
    new QApplication(argc, argv);
    setMessageBoxHook([](const MessageBoxCall &) { return int(IDOK); });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    setUp();
    if (size == 0 || size > 60000)
        return 0;
    const Ending ending = Ending(data[0] / 6 % 3);
    int sv[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv) != 0)
        return 0;
    const int sndbuf = 1 << 20;
    ::setsockopt(sv[1], SOL_SOCKET, SO_SNDBUF, &sndbuf, sizeof sndbuf);
    ::setsockopt(sv[0], SOL_SOCKET, SO_RCVBUF, &sndbuf, sizeof sndbuf);
    const ssize_t written = ::write(sv[1], data + 1, size - 1);
    (void)written;
    if (ending == Ending::Close) {
        ::shutdown(sv[1], SHUT_WR);
    } else if (ending == Ending::Reset) {
        // A peer that goes away with bytes it never read resets the stream; the request line
        // is such a byte, and this one stands in for a reader that sends none.
        const ssize_t unread = ::write(sv[0], "?", 1);
        (void)unread;
    }

    TcpClient client;
    client.adoptSocket(sv[0]);
    // The reader waits only once it has taken every byte there is: then the peer resets, or
    // the user ends the stall with Disconnect, so no input waits longer than its bytes take.
    const QMetaObject::Connection waiting = QObject::connect(
        QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, [&] {
            if (ending == Ending::Reset && sv[1] >= 0) {
                ::close(sv[1]);
                sv[1] = -1;
            } else if (ending == Ending::Stall) {
                client.closeConnection();
            }
        });
    try {
        switch (data[0] % 6) {
        case 0: {
            QByteArray kept;
            RunRowSetRequest(client, "GET", [&](const RowCells &cells) {
                kept = cells.at(3) + cells.at(cells.count() > 11 ? 11 : 0);
            });
            break;
        }
        case 1:
            RunCodeRequest(client, "PASS ID=1", {"phrase"});
            break;
        case 2: {
            QByteArray text;
            RunCodeStringRequest(client, "GET", &text);
            break;
        }
        case 3:
            for (int i = 0; i < 64; ++i)
                ReadNetString(client);
            break;
        case 4: {
            // The windows' shared measurement loading, with a sink that asks for everything.
            double sum = 0;
            LoadMeasurementRecords(client, MeasurementQuery(), [&](const TMeasurementRecord &row) {
                for (const double value : row.values)
                    sum += value;
                sum += double(row.wells.size()) + row.dateTime() + row.filterNumber();
            });
            break;
        }
        default: {
            TExperimentRecord record;
            LoadExperimentRecord(client, QStringLiteral("E1"), record);
            break;
        }
        }
    } catch (const Exception &) {
    }
    QObject::disconnect(waiting);
    if (sv[1] >= 0)
        ::close(sv[1]);
    return 0;
}
