#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// The workstation's network state: its address and whether it is on a network.
struct NetworkState
{
    // The first IPv4 address, other than the loopback one, of an interface that is up;
    // "127.0.0.1" when there is none.
    QString ip;
    // True when such an address was found.
    bool online = false;

    // "online" or "offline", as the windows show the state.
    QString statusText() const
    {
        return online ? QStringLiteral("online") : QStringLiteral("offline");
    }
};

// The facts about the workstation that the Settings and Computer Information windows show.
// The windows take this interface, so a test can hand them values of its choosing;
// system() reads this machine. A value the system does not tell comes back empty (a text)
// or 0 (a number); an implementation may also raise Exception for a value it cannot read.
class SystemInfo
{
public:
    virtual ~SystemInfo() = default;

    virtual int processorCount() const = 0;
    // The processor's rated frequency in MHz (its current one where no rating is published).
    virtual quint32 processorSpeedMHz() const = 0;
    virtual quint64 physicalMemoryBytes() const = 0;
    // The bytes free to this user on the file system that holds path; -1 when the query
    // fails.
    virtual qint64 freeDiskBytes(const QString &path) const = 0;
    // The operating system's product name ("Debian GNU/Linux 12 (bookworm)").
    virtual QString osName() const = 0;
    // Its level: the kernel and its version ("linux 6.1.0-18-amd64").
    virtual QString osLevel() const = 0;
    virtual QString computerName() const = 0;
    virtual QString userName() const = 0;
    // Looks at the network interfaces afresh.
    virtual NetworkState network() const = 0;

    // This machine.
    static const SystemInfo &system();
};

// Readers of the kernel's text files, apart so that they can be tried on samples.
namespace SystemInfoText {

struct CpuInfo
{
    int processors = 0;
    quint32 mhz = 0; // the first processor's "cpu MHz", rounded; 0 when not given
};
// Reads /proc/cpuinfo: one "processor" line per processor.
CpuInfo parseCpuInfo(const QByteArray &text);
// Reads the "MemTotal" line of /proc/meminfo, in bytes; 0 when missing.
quint64 parseMemTotal(const QByteArray &text);

} // namespace SystemInfoText
