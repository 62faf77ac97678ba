#pragma once

#include "platform/Errors.h"

#include <QByteArray>
#include <QImage>
#include <QIODevice>
#include <QString>

#include <functional>

// A save that did not happen: the chosen file's name and the reason, the system's own
// wording where the system refused ("Permission denied", "No space left on device", "File
// too large"). Its message is the text of the box that reports it.
class SaveError : public Exception
{
public:
    SaveError(const QString &fileName, const QString &reason);

    const QString &fileName() const { return m_fileName; }
    const QString &reason() const { return m_reason; }
    QString kind() const override { return QStringLiteral("SaveError"); }

private:
    QString m_fileName;
    QString m_reason;
};

// A file written whole or not at all. The bytes go into a new file beside the chosen one,
// which takes the chosen name only in commit(): a save that fails half-way (a full disk, a
// file-size limit, a folder that went away) leaves whatever stood under that name byte for
// byte, and the new file is removed. A replaced file keeps its permissions; a file that may
// not be written is not replaced either. The first failed write is remembered with the
// system's reason; later writes are refused, and commit() or fail() raise it as SaveError.
class SaveFile : public QIODevice
{
public:
    // Creates the new file beside fileName (a link is followed to the file it names); raises
    // SaveError when the folder does not take it.
    explicit SaveFile(const QString &fileName);
    ~SaveFile() override;

    // Writes bytes to fileName through a SaveFile; raises SaveError.
    static void saveBytes(const QString &fileName, const QByteArray &bytes);
    // Writes a picture in an image format ("png", "jpeg", "bmp") through a SaveFile, with the
    // format's quality (-1: its default); raises SaveError.
    static void
    saveImage(const QString &fileName, const QImage &image, const char *format, int quality = -1);

    // Puts the written file in the chosen one's place; raises SaveError when a write failed
    // or the system refuses.
    void commit();
    // Gives up: raises SaveError with the reason of the failed write when there was one, else
    // with `reason` (for a writer that only tells that it failed).
    [[noreturn]] void fail(const QString &reason);
    // Whether a write has failed.
    bool failed() const { return m_error != 0; }

    bool seek(qint64 pos) override;
    qint64 size() const override;

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *data, qint64 size) override;

private:
    void discard();
    [[noreturn]] void raise(int error);

    QString m_shownName;  // as the user chose it
    QByteArray m_target;  // the file it names, links followed
    QByteArray m_newFile; // the file being written
    int m_fd = -1;
    int m_error = 0;
};

// Runs the writing step of a save or export command. When it raises SaveError, shows the
// one box of a failed save (title "Error", the stop icon, the error's text: the file's name
// and the reason) and answers false, so that the command goes no further; other errors pass
// on to the caller.
bool runSave(const std::function<void()> &save);
