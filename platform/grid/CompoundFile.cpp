#include "platform/grid/CompoundFile.h"

#include <QtEndian>

namespace {

constexpr int SectorSize = 512;
constexpr quint32 FreeSector = 0xFFFFFFFF;
constexpr quint32 EndOfChain = 0xFFFFFFFE;
constexpr quint32 FatSector = 0xFFFFFFFD;
constexpr quint32 DifatSector = 0xFFFFFFFC;
constexpr quint32 NoStream = 0xFFFFFFFF;
// Entries of the allocation table in one sector, and sector ids the header itself lists.
constexpr quint32 EntriesPerSector = SectorSize / 4;
constexpr quint32 HeaderDifatEntries = 109;
constexpr qsizetype MiniStreamCutoff = 4096;

void put16(QByteArray &out, qsizetype at, quint16 value)
{
    qToLittleEndian(value, out.data() + at);
}

void put32(QByteArray &out, qsizetype at, quint32 value)
{
    qToLittleEndian(value, out.data() + at);
}

quint32 sectorsFor(qsizetype bytes)
{
    return quint32((bytes + SectorSize - 1) / SectorSize);
}

// One 128-byte directory entry.
QByteArray
directoryEntry(const QString &name, quint8 type, quint32 child, quint32 start, quint32 size)
{
    QByteArray entry(128, '\0');
    const QString shortName = name.left(31);
    for (qsizetype i = 0; i < shortName.size(); ++i)
        put16(entry, i * 2, shortName.at(i).unicode());
    put16(entry, 64, quint16(name.isEmpty() ? 0 : (shortName.size() + 1) * 2));
    entry[66] = char(type);
    entry[67] = type ? 1 : 0; // black: the tree has one node under the root
    put32(entry, 68, NoStream);
    put32(entry, 72, NoStream);
    put32(entry, 76, child);
    put32(entry, 116, start);
    put32(entry, 120, size);
    return entry;
}

} // namespace

QByteArray CompoundFile::wrap(const QString &streamName, QByteArray stream)
{
    if (stream.size() < MiniStreamCutoff)
        stream.append(QByteArray(MiniStreamCutoff - stream.size(), '\0'));
    const quint32 streamSectors = sectorsFor(stream.size());
    const quint32 directorySectors = 1;

    // The allocation table covers itself and the sectors that list it: grow both until
    // they settle.
    quint32 fatSectors = 0;
    quint32 difatSectors = 0;
    for (;;) {
        const quint32 total = streamSectors + directorySectors + fatSectors + difatSectors;
        const quint32 neededFat = (total + EntriesPerSector - 1) / EntriesPerSector;
        const quint32 neededDifat =
            neededFat > HeaderDifatEntries
                ? (neededFat - HeaderDifatEntries + EntriesPerSector - 2) / (EntriesPerSector - 1)
                : 0;
        if (neededFat == fatSectors && neededDifat == difatSectors)
            break;
        fatSectors = neededFat;
        difatSectors = neededDifat;
    }
    const quint32 directoryStart = streamSectors;
    const quint32 fatStart = directoryStart + directorySectors;
    const quint32 difatStart = fatStart + fatSectors;
    const quint32 totalSectors = difatStart + difatSectors;

    QByteArray header(SectorSize, '\0');
    const uchar signature[] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    for (int i = 0; i < 8; ++i)
        header[i] = char(signature[i]);
    put16(header, 24, 0x003E); // minor version
    put16(header, 26, 0x0003); // major version: 512-byte sectors
    put16(header, 28, 0xFFFE); // little-endian
    put16(header, 30, 9);      // sector size 2^9
    put16(header, 32, 6);      // mini sector size 2^6
    put32(header, 44, fatSectors);
    put32(header, 48, directoryStart);
    put32(header, 56, quint32(MiniStreamCutoff));
    put32(header, 60, EndOfChain); // no mini allocation table
    put32(header, 68, difatSectors ? difatStart : EndOfChain);
    put32(header, 72, difatSectors);
    for (quint32 i = 0; i < HeaderDifatEntries; ++i)
        put32(header, 76 + i * 4, i < fatSectors ? fatStart + i : FreeSector);

    QByteArray fat(qsizetype(fatSectors) * SectorSize, '\xFF');
    for (quint32 s = 0; s < streamSectors; ++s)
        put32(fat, s * 4, s + 1 < streamSectors ? s + 1 : EndOfChain);
    put32(fat, directoryStart * 4, EndOfChain);
    for (quint32 s = 0; s < fatSectors; ++s)
        put32(fat, (fatStart + s) * 4, FatSector);
    for (quint32 s = 0; s < difatSectors; ++s)
        put32(fat, (difatStart + s) * 4, DifatSector);

    // Each extra sector of the list holds 127 ids of allocation sectors and the next one.
    QByteArray difat(qsizetype(difatSectors) * SectorSize, '\xFF');
    for (quint32 d = 0; d < difatSectors; ++d) {
        for (quint32 k = 0; k < EntriesPerSector - 1; ++k) {
            const quint32 fatIndex = HeaderDifatEntries + d * (EntriesPerSector - 1) + k;
            if (fatIndex < fatSectors)
                put32(difat, d * SectorSize + k * 4, fatStart + fatIndex);
        }
        put32(difat, d * SectorSize + (EntriesPerSector - 1) * 4,
              d + 1 < difatSectors ? difatStart + d + 1 : EndOfChain);
    }

    QByteArray directory;
    directory += directoryEntry(QStringLiteral("Root Entry"), 5, 1, EndOfChain, 0);
    directory += directoryEntry(streamName, 2, NoStream, 0, quint32(stream.size()));
    while (directory.size() < SectorSize)
        directory += directoryEntry(QString(), 0, NoStream, 0, 0);

    stream.append(QByteArray(qsizetype(streamSectors) * SectorSize - stream.size(), '\0'));
    QByteArray file;
    file.reserve(SectorSize * (qsizetype(totalSectors) + 1));
    file += header;
    file += stream;
    file += directory;
    file += fat;
    file += difat;
    return file;
}
