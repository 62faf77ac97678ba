#pragma once

#include <QString>

#include <array>

// What the device configuration says of one analyser.
enum class DeviceAvailability {
    Unlisted,     // its flag lies beyond the end of the list: the item is left as it was
    Available,    // any flag but "0" and the empty text
    NotAvailable, // the flag "0" or the empty text
};

// Decodes the ':'-separated availability list of the default configuration. The items come
// in pairs, one per analyser in device order; the second item of each pair is the flag.
std::array<DeviceAvailability, 8> DecodeDeviceData(const QString &devicedata);

// The text of a device's item in the selection list: "Vessalyte C Device 3", or
// "Vessalyte C Device 3 - not available".
QString DeviceItemText(int device, bool available);
// What a device row adds to an available device's item: the experiment ID and its status,
// spaced to stand under the column titles.
QString ExperimentSuffix(const QString &experimentId, const QString &status);
