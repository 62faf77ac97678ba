/*
 * Reads the device list of the configuration into one availability per device, and builds the
 * texts of the device selection list.
 */
#include "observer/devicedata.h"

#include "common/SplitDelimited.h"

#include <QStringList>

std::array<DeviceAvailability, 8> DecodeDeviceData(const QString &devicedata)
{
    std::array<DeviceAvailability, 8> devices;
    devices.fill(DeviceAvailability::Unlisted);
    QStringList items;
    SplitDelimited(devicedata, QLatin1Char(':'), items);
    // k steps over the pairs' second items, so device n reads items[2n-1], and k <= size keeps
    // at() in range: for "a:1:b:0:c" device 1 is Available, device 2 NotAvailable, and devices 3
    // to 8 stay Unlisted.
    for (int k = 2; k <= 16 && k <= items.size(); k += 2) {
        const QString &flag = items.at(k - 1);
        const bool available = !(flag.isEmpty() || flag == QStringLiteral("0"));
        devices[k / 2 - 1] =
            available ? DeviceAvailability::Available : DeviceAvailability::NotAvailable;
    }
    return devices;
}

QString DeviceItemText(int device, bool available)
{
    QString text = QStringLiteral("Vessalyte C Device %1").arg(device);
    if (!available)
        text += QStringLiteral(" - not available");
    return text;
}

QString ExperimentSuffix(const QString &experimentId, const QString &status)
{
    return QString(6, QLatin1Char(' ')) + experimentId + QString(10, QLatin1Char(' ')) + status;
}
