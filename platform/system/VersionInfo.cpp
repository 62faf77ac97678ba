#include "platform/system/VersionInfo.h"

#include "platform/Errors.h"

#include <QFile>
#include <QSysInfo>

#include <elf.h>

#include <cstring>

#ifndef VASTEL_VERSION
#error "VASTEL_VERSION is set by the build to the project's version"
#endif

namespace {

const char VersionSection[] = ".vastel_version";

// The record itself, in every program that links this reader; kept although nothing reads
// the variable.
[[gnu::used, gnu::section(".vastel_version")]] const char versionRecord[] = VASTEL_VERSION;

// Reads count bytes at offset; false when the file ends before. Raises Exception on a read
// error.
bool readAt(QFile &file, quint64 offset, void *out, quint64 count)
{
    if (offset > quint64(file.size()) || count > quint64(file.size()) - offset)
        return false;
    if (!file.seek(qint64(offset)))
        return false;
    const qint64 got = file.read(static_cast<char *>(out), qint64(count));
    if (got < 0)
        throw Exception(
            QStringLiteral("Cannot read file \"%1\". %2").arg(file.fileName(), file.errorString()));
    return quint64(got) == count;
}

// Finds the version section in a program file of this machine's byte order and word size
// class (Ehdr and Shdr of ELF32 or ELF64); an empty text when there is none.
template <typename Ehdr, typename Shdr> QString findRecord(QFile &file)
{
    Ehdr header;
    if (!readAt(file, 0, &header, sizeof header) || header.e_shentsize != sizeof(Shdr) ||
        header.e_shnum == 0 || header.e_shstrndx >= header.e_shnum)
        return QString();
    QList<Shdr> sections(header.e_shnum);
    if (!readAt(file, header.e_shoff, sections.data(), quint64(sections.size()) * sizeof(Shdr)))
        return QString();
    const Shdr &names = sections.at(header.e_shstrndx);
    if (names.sh_size > (1u << 20))
        return QString();
    QByteArray nameTable(qsizetype(names.sh_size), '\0');
    if (!readAt(file, names.sh_offset, nameTable.data(), quint64(nameTable.size())))
        return QString();
    for (const Shdr &section : sections) {
        if (section.sh_name >= quint64(nameTable.size()) ||
            std::strcmp(nameTable.constData() + section.sh_name, VersionSection) != 0)
            continue;
        QByteArray text(qsizetype(qMin<quint64>(section.sh_size, 256)), '\0');
        if (section.sh_type == SHT_NOBITS ||
            !readAt(file, section.sh_offset, text.data(), quint64(text.size())))
            return QString();
        return QString::fromLatin1(text.left(text.indexOf('\0')));
    }
    return QString();
}

} // namespace

QString VersionInfo::builtIn()
{
    return QString::fromLatin1(versionRecord);
}

QString VersionInfo::fileVersion(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(
            QStringLiteral("Cannot open file \"%1\". %2").arg(path, file.errorString()));
    unsigned char ident[EI_NIDENT] = {};
    if (!readAt(file, 0, ident, sizeof ident) || std::memcmp(ident, ELFMAG, SELFMAG) != 0)
        return QString();
    const unsigned char ownOrder =
        QSysInfo::ByteOrder == QSysInfo::LittleEndian ? ELFDATA2LSB : ELFDATA2MSB;
    if (ident[EI_DATA] != ownOrder)
        return QString();
    if (ident[EI_CLASS] == ELFCLASS64)
        return findRecord<Elf64_Ehdr, Elf64_Shdr>(file);
    if (ident[EI_CLASS] == ELFCLASS32)
        return findRecord<Elf32_Ehdr, Elf32_Shdr>(file);
    return QString();
}
