#include "platform/files/SaveFile.h"

#include "platform/MessageBox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

SaveError::SaveError(const QString &fileName, const QString &reason)
    : Exception(
          QStringLiteral("Cannot save \"%1\".\n%2").arg(QDir::toNativeSeparators(fileName), reason))
    , m_fileName(fileName)
    , m_reason(reason)
{}

SaveFile::SaveFile(const QString &fileName)
    : m_shownName(fileName)
{
    const QFileInfo chosen(fileName);
    const QString target = chosen.isSymLink() ? chosen.symLinkTarget() : chosen.absoluteFilePath();
    m_target = QFile::encodeName(target);

    struct stat existing = {};
    const bool replacing = ::stat(m_target.constData(), &existing) == 0;
    if (replacing && S_ISDIR(existing.st_mode))
        raise(EISDIR);
    // A device or a pipe is no file to put another in the place of.
    if (replacing && !S_ISREG(existing.st_mode))
        throw SaveError(m_shownName, QStringLiteral("Not a regular file"));
    // A file the user may not write stays as it is, although the folder would let a new
    // file take its name.
    if (replacing && ::faccessat(AT_FDCWD, m_target.constData(), W_OK, AT_EACCESS) != 0)
        raise(errno);

    // A name of its own beside the file, so that the last step is a rename within one
    // file system, and short enough for any name the folder takes; created with the usual
    // permissions of a new file.
    const qsizetype slash = m_target.lastIndexOf('/');
    const QByteArray stem = m_target.left(slash + 1) + m_target.mid(slash + 1).left(200);
    for (int attempt = 0; m_fd < 0; ++attempt) {
        m_newFile = stem + '.' +
                    QByteArray::number(QRandomGenerator::global()->generate() % 0xFFFFFF, 16) +
                    ".new";
        m_fd = ::open(m_newFile.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (m_fd < 0 && (errno != EEXIST || attempt >= 100))
            raise(errno);
    }
    if (replacing && ::fchmod(m_fd, existing.st_mode & (S_IRWXU | S_IRWXG | S_IRWXO)) != 0) {
        const int error = errno;
        discard();
        raise(error);
    }
    QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

SaveFile::~SaveFile()
{
    // Without a commit the new file goes and the chosen one stays as it was.
    discard();
}

void SaveFile::saveBytes(const QString &fileName, const QByteArray &bytes)
{
    SaveFile file(fileName);
    if (file.write(bytes) != bytes.size())
        file.fail(QString());
    file.commit();
}

void SaveFile::saveImage(const QString &fileName,
                         const QImage &image,
                         const char *format,
                         int quality)
{
    SaveFile file(fileName);
    QImageWriter writer(&file, format);
    writer.setQuality(quality);
    if (!writer.write(image))
        file.fail(writer.errorString());
    file.commit();
}

void SaveFile::commit()
{
    if (m_error)
        fail(QString());
    if (m_fd < 0)
        fail(systemReason(EBADF));
    // On the disk before it takes the name, so that a crash leaves the old file or the new
    // one, never a part of it; a full disk may only show here.
    if (::fsync(m_fd) != 0)
        m_error = errno;
    if (::close(m_fd) != 0 && !m_error)
        m_error = errno;
    m_fd = -1;
    if (m_error)
        fail(QString());
    if (::rename(m_newFile.constData(), m_target.constData()) != 0) {
        m_error = errno;
        fail(QString());
    }
    m_newFile.clear();
    QIODevice::close();
}

void SaveFile::fail(const QString &reason)
{
    const int error = m_error;
    discard();
    if (error)
        raise(error);
    throw SaveError(m_shownName, reason.isEmpty() ? systemReason(EIO) : reason);
}

bool SaveFile::seek(qint64 pos)
{
    if (m_fd < 0 || !QIODevice::seek(pos))
        return false;
    return ::lseek(m_fd, pos, SEEK_SET) == pos;
}

qint64 SaveFile::size() const
{
    struct stat written = {};
    return m_fd >= 0 && ::fstat(m_fd, &written) == 0 ? qint64(written.st_size) : 0;
}

qint64 SaveFile::readData(char *, qint64)
{
    return -1;
}

qint64 SaveFile::writeData(const char *data, qint64 size)
{
    if (m_error || m_fd < 0)
        return -1;
    qint64 done = 0;
    while (done < size) {
        const ssize_t written = ::write(m_fd, data + done, size_t(size - done));
        if (written > 0) {
            done += written;
        } else if (written < 0 && errno == EINTR) {
            continue;
        } else {
            // The write that comes up short is followed by one that tells why: a file-size
            // limit and a full disk both take what fits first.
            m_error = written < 0 ? errno : EIO;
            return -1;
        }
    }
    return done;
}

void SaveFile::discard()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    if (!m_newFile.isEmpty())
        ::unlink(m_newFile.constData());
    m_newFile.clear();
    if (isOpen())
        QIODevice::close();
}

void SaveFile::raise(int error)
{
    throw SaveError(m_shownName, systemReason(error));
}

bool runSave(const std::function<void()> &save)
{
    try {
        save();
        return true;
    } catch (const SaveError &error) {
        MessageBox(error.message(), QStringLiteral("Error"), MB_ICONHAND);
        return false;
    }
}
