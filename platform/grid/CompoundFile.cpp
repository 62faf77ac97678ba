/*
 * Lays out a compound document with one stream in a single forward pass over the output buffer.
 * The constructor sizes the stream, allocation-table and table-list sectors, then writes the
 * header; the caller appends the stream's bytes. finish() checks their count, pads the last sector
 * and appends the directory, the allocation table and any extra list sectors. Sector numbers start
 * after the header: the stream first, then one directory sector, the table, then the list. Both
 * steps derive the same positions from the three counts.
 */
#include "platform/grid/CompoundFile.h"

#include "platform/grid/GridOutput.h"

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
constexpr qint64 MiniStreamCutoff = 4096;
constexpr quint32 DirectorySectors = 1;

void put16(char *out, quint16 value)
{
    qToLittleEndian(value, out);
}

void put32(char *out, quint32 value)
{
    qToLittleEndian(value, out);
}

// Rounds up to whole sectors: 10000 bytes give (10000 + 511) / 512 = 20.
quint32 sectorsFor(qint64 bytes)
{
    return quint32((bytes + SectorSize - 1) / SectorSize);
}

// Room for `size` more bytes at the end of the file's buffer; the caller fills them.
char *grow(GridOutputFile &file, qsizetype size)
{
    QByteArray &out = file.bytes();
    const qsizetype at = out.size();
    out.resize(at + size);
    return out.data() + at;
}

// One 128-byte directory entry.
void addDirectoryEntry(GridOutputFile &file,
                       const QString &name,
                       quint8 type,
                       quint32 child,
                       quint32 start,
                       quint32 size)
{
    char *entry = grow(file, 128);
    std::fill(entry, entry + 128, '\0');
    const QString shortName = name.left(31);
    for (qsizetype i = 0; i < shortName.size(); ++i)
        put16(entry + i * 2, shortName.at(i).unicode());
    // Name length in bytes including the terminating zero: "Root Entry" gives (10 + 1) * 2 = 22,
    // and an unnamed entry keeps 0.
    put16(entry + 64, quint16(name.isEmpty() ? 0 : (shortName.size() + 1) * 2));
    entry[66] = char(type);
    entry[67] = type ? 1 : 0; // black: the tree has one node under the root
    put32(entry + 68, NoStream);
    put32(entry + 72, NoStream);
    put32(entry + 76, child);
    put32(entry + 116, start);
    put32(entry + 120, size);
}

} // namespace

CompoundFileWriter::CompoundFileWriter(GridOutputFile &file,
                                       const QString &streamName,
                                       qint64 streamSize)
    : m_file(file)
    , m_streamName(streamName)
    , m_streamSize(streamSize)
{
    Q_ASSERT(streamSize >= 0 && streamSize <= MaxStreamSize);
    // Short streams are counted as 4096 bytes, eight sectors, so the stream always sits in regular
    // sectors.
    m_streamSectors = sectorsFor(qMax(streamSize, MiniStreamCutoff));

    // The allocation table covers itself and the sectors that list it: grow both until
    // they settle.
    for (;;) {
        const quint32 total = m_streamSectors + DirectorySectors + m_fatSectors + m_difatSectors;
        const quint32 neededFat = (total + EntriesPerSector - 1) / EntriesPerSector;
        // Beyond the 109 ids in the header, each list sector holds 127 more: 110 table sectors
        // need one list sector, and 237 need two.
        const quint32 neededDifat =
            neededFat > HeaderDifatEntries
                ? (neededFat - HeaderDifatEntries + EntriesPerSector - 2) / (EntriesPerSector - 1)
                : 0;
        // Example with 20 stream sectors: the first pass counts 21 sectors and needs one table
        // sector; the second counts 22, still one, and stops.
        if (neededFat == m_fatSectors && neededDifat == m_difatSectors)
            break;
        m_fatSectors = neededFat;
        m_difatSectors = neededDifat;
    }
    const quint32 directoryStart = m_streamSectors;
    const quint32 fatStart = directoryStart + DirectorySectors;
    const quint32 difatStart = fatStart + m_fatSectors;

    char *header = grow(m_file, SectorSize);
    std::fill(header, header + SectorSize, '\0');
    const uchar signature[] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    for (int i = 0; i < 8; ++i)
        header[i] = char(signature[i]);
    put16(header + 24, 0x003E); // minor version
    put16(header + 26, 0x0003); // major version: 512-byte sectors
    put16(header + 28, 0xFFFE); // little-endian
    put16(header + 30, 9);      // sector size 2^9
    put16(header + 32, 6);      // mini sector size 2^6
    put32(header + 44, m_fatSectors);
    put32(header + 48, directoryStart);
    put32(header + 56, quint32(MiniStreamCutoff));
    put32(header + 60, EndOfChain); // no mini allocation table
    put32(header + 68, m_difatSectors ? difatStart : EndOfChain);
    put32(header + 72, m_difatSectors);
    // The header lists at most 109 table sectors; slots past m_fatSectors are marked free.
    for (quint32 i = 0; i < HeaderDifatEntries; ++i)
        put32(header + 76 + i * 4, i < m_fatSectors ? fatStart + i : FreeSector);
    // The stream's bytes begin here, right after the 512-byte header; finish() measures the
    // written size from this point.
    m_streamStart = m_file.position();
}

void CompoundFileWriter::finish()
{
    const qint64 written = m_file.position() - m_streamStart;
    // The tables in the header were computed from the announced size, so any difference fails the
    // output instead of being patched.
    if (written != m_streamSize) {
        m_file.fail(QStringLiteral("The workbook came to %1 bytes instead of the %2 planned; "
                                   "nothing was saved.")
                        .arg(written)
                        .arg(m_streamSize));
    }
    // Pads to the planned sector count: 10000 bytes leave 240 zeros, and a 100-byte stream gets
    // 3996 to fill its eight sectors.
    const qint64 padding = qint64(m_streamSectors) * SectorSize - written;
    char *zeros = grow(m_file, padding);
    std::fill(zeros, zeros + padding, '\0');

    const quint32 directoryStart = m_streamSectors;
    const quint32 fatStart = directoryStart + DirectorySectors;
    const quint32 difatStart = fatStart + m_fatSectors;
    const quint32 totalSectors = difatStart + m_difatSectors;

    // Entry 0 is the root, whose child is entry 1; with no mini stream it owns no sectors.
    addDirectoryEntry(m_file, QStringLiteral("Root Entry"), 5, 1, EndOfChain, 0);
    // The stream starts at sector 0, and its recorded size is at least 4096, matching the padding.
    addDirectoryEntry(m_file, m_streamName, 2, NoStream, 0,
                      quint32(qMax(m_streamSize, MiniStreamCutoff)));
    // The remaining two of the sector's four 128-byte entries are written empty.
    for (int i = 2; i < SectorSize / 128; ++i)
        addDirectoryEntry(m_file, QString(), 0, NoStream, 0, 0);

    // The allocation table, a sector at a time: the stream's chain, the directory's end, the
    // table's own sectors and those that list them, free entries after.
    for (quint32 sector = 0; sector < m_fatSectors; ++sector) {
        char *entries = grow(m_file, SectorSize);
        for (quint32 k = 0; k < EntriesPerSector; ++k) {
            const quint32 s = sector * EntriesPerSector + k;
            quint32 entry = FreeSector;
            // With 20 stream sectors, sectors 0 to 18 point to the next one, 19 ends the chain, 20
            // is the directory and 21 is the table itself.
            if (s < m_streamSectors)
                entry = s + 1 < m_streamSectors ? s + 1 : EndOfChain;
            else if (s == directoryStart)
                entry = EndOfChain;
            else if (s >= fatStart && s < difatStart)
                entry = FatSector;
            else if (s >= difatStart && s < totalSectors)
                entry = DifatSector;
            put32(entries + k * 4, entry);
        }
        m_file.spillWhenFull();
    }

    // Each extra sector of the list holds 127 ids of allocation sectors and the next one.
    for (quint32 d = 0; d < m_difatSectors; ++d) {
        char *ids = grow(m_file, SectorSize);
        for (quint32 k = 0; k < EntriesPerSector - 1; ++k) {
            // The first list sector continues at table sector 109, right after those the header
            // holds.
            const quint32 fatIndex = HeaderDifatEntries + d * (EntriesPerSector - 1) + k;
            put32(ids + k * 4, fatIndex < m_fatSectors ? fatStart + fatIndex : FreeSector);
        }
        // The last slot links the list sectors into a chain that ends with EndOfChain.
        put32(ids + (EntriesPerSector - 1) * 4,
              d + 1 < m_difatSectors ? difatStart + d + 1 : EndOfChain);
    }
}
