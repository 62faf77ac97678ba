#include "platform/system/SystemInfo.h"

#include <QFile>
#include <QHostAddress>
#include <QNetworkInterface>
#include <QSysInfo>
#include <QThread>

#include <pwd.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

QByteArray readKernelFile(const char *path)
{
    QFile file(QString::fromLatin1(path));
    // The kernel's files report a size of 0: read to the end, not by size.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The value of a "name : value" line of a kernel file; the name is compared without the
// blanks and tabs that pad it.
bool splitField(const QByteArray &line, QByteArray *name, QByteArray *value)
{
    const qsizetype colon = line.indexOf(':');
    if (colon < 0)
        return false;
    *name = line.left(colon).trimmed();
    *value = line.mid(colon + 1).trimmed();
    return true;
}

class LocalMachine : public SystemInfo
{
public:
    int processorCount() const override
    {
        const int count = SystemInfoText::parseCpuInfo(readKernelFile("/proc/cpuinfo")).processors;
        return count > 0 ? count : QThread::idealThreadCount();
    }

    quint32 processorSpeedMHz() const override
    {
        // The rated maximum, where the kernel publishes one, does not move with power saving.
        bool ok = false;
        const qulonglong khz =
            readKernelFile("/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq")
                .trimmed()
                .toULongLong(&ok);
        if (ok && khz > 0)
            return quint32(khz / 1000);
        return SystemInfoText::parseCpuInfo(readKernelFile("/proc/cpuinfo")).mhz;
    }

    quint64 physicalMemoryBytes() const override
    {
        const quint64 bytes = SystemInfoText::parseMemTotal(readKernelFile("/proc/meminfo"));
        if (bytes > 0)
            return bytes;
        const long pages = sysconf(_SC_PHYS_PAGES);
        const long pageSize = sysconf(_SC_PAGESIZE);
        return pages > 0 && pageSize > 0 ? quint64(pages) * quint64(pageSize) : 0;
    }

    qint64 freeDiskBytes(const QString &path) const override
    {
        struct statvfs fs = {};
        if (path.isEmpty() || statvfs(QFile::encodeName(path).constData(), &fs) != 0)
            return -1;
        // The blocks an unprivileged user may still fill, as the user's own free space.
        return qint64(fs.f_bavail) * qint64(fs.f_frsize);
    }

    QString osName() const override { return QSysInfo::prettyProductName(); }

    QString osLevel() const override
    {
        return QSysInfo::kernelType() + u' ' + QSysInfo::kernelVersion();
    }

    QString computerName() const override { return QSysInfo::machineHostName(); }

    QString userName() const override
    {
        if (const passwd *entry = getpwuid(geteuid()))
            return QString::fromLocal8Bit(entry->pw_name);
        // A user the system has no entry for (a container's): the login's name, else the
        // user's number.
        const QString login = qEnvironmentVariable("USER", qEnvironmentVariable("LOGNAME"));
        return login.isEmpty() ? QString::number(geteuid()) : login;
    }

    NetworkState network() const override
    {
        for (const QNetworkInterface &face : QNetworkInterface::allInterfaces()) {
            const auto flags = face.flags();
            if (!flags.testFlag(QNetworkInterface::IsUp) ||
                flags.testFlag(QNetworkInterface::IsLoopBack))
                continue;
            for (const QNetworkAddressEntry &entry : face.addressEntries()) {
                const QHostAddress address = entry.ip();
                if (address.protocol() == QAbstractSocket::IPv4Protocol && !address.isLoopback())
                    return {address.toString(), true};
            }
        }
        return {QStringLiteral("127.0.0.1"), false};
    }
};

} // namespace

const SystemInfo &SystemInfo::system()
{
    static const LocalMachine machine;
    return machine;
}

namespace SystemInfoText {

CpuInfo parseCpuInfo(const QByteArray &text)
{
    CpuInfo info;
    bool speedFound = false;
    for (const QByteArray &line : text.split('\n')) {
        QByteArray name;
        QByteArray value;
        if (!splitField(line, &name, &value))
            continue;
        if (name == "processor") {
            ++info.processors;
        } else if (name == "cpu MHz" && !speedFound) {
            bool ok = false;
            const double mhz = value.toDouble(&ok);
            if (ok && mhz > 0) {
                info.mhz = quint32(qRound64(mhz));
                speedFound = true;
            }
        }
    }
    return info;
}

quint64 parseMemTotal(const QByteArray &text)
{
    for (const QByteArray &line : text.split('\n')) {
        QByteArray name;
        QByteArray value;
        if (!splitField(line, &name, &value) || name != "MemTotal")
            continue;
        // "24682156 kB": the kernel counts in units of 1024 bytes.
        const QList<QByteArray> parts = value.simplified().split(' ');
        bool ok = false;
        const qulonglong amount = parts.value(0).toULongLong(&ok);
        if (!ok)
            return 0;
        return parts.value(1).toLower() == "kb" ? amount * 1024 : amount;
    }
    return 0;
}

} // namespace SystemInfoText
