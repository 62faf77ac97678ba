/*
 * Tests SaveFile::saveBytes on a POSIX file system. Saving through a symlink must write the link's
 * target, keep its mode and leave the link in place. A new file must get 0666 minus the umask,
 * with no other entries left behind. Saving must fail with a SaveError for a folder, a pipe or a
 * file the user may not write. After such a failure, the folder must still hold only the chosen
 * entry and a read-only file its old bytes. For the read-only case, Unprivileged runs the save as
 * another user, because root could write the file.
 */
#include "platform/files/SaveFile.h"
#include "tests/support/TestFiles.h"
#include "tests/support/Unprivileged.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <functional>

#include <sys/stat.h>

namespace {

// The stat result is not checked; the zeroed struct gives mode 0 if stat fails, and only the
// permission bits are kept.
mode_t modeOf(const QString &path)
{
    struct stat info = {};
    ::stat(QFile::encodeName(path).constData(), &info);
    return info.st_mode & 0777;
}

QStringList entries(const QString &folder)
{
    // Hidden and system entries are listed too, so a temporary file left by a save shows up in the
    // comparison.
    return QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::Hidden |
                                  QDir::NoDotAndDotDot);
}

} // namespace

// What a save puts in place of the chosen file: the file the name leads to, with the
// permissions the user gave it, and nothing in place of what it may not replace.
class TestSaveFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void replacesThroughALinkKeepingPermissions()
    {
        QTemporaryDir dir;
        const QString results = dir.filePath(QStringLiteral("results.csv"));
        const QString latest = dir.filePath(QStringLiteral("latest.csv"));
        SaveFile::saveBytes(results, "old");
        // 0640 differs from what a new file would get, so a save that recreated the file would
        // show up in the mode check.
        QVERIFY(::chmod(QFile::encodeName(results).constData(), 0640) == 0);
        QVERIFY(QFile::link(results, latest));

        SaveFile::saveBytes(latest, "new");
        // The link itself must stay a link, not be replaced by a regular file.
        QVERIFY(QFileInfo(latest).isSymLink());
        QCOMPARE(readFile(results), QByteArray("new"));
        QCOMPARE(modeOf(results), mode_t(0640));

        // A new file gets what the user's mask leaves of read and write for all.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        const QString fresh = dir.filePath(QStringLiteral("fresh.csv"));
        SaveFile::saveBytes(fresh, "x");
        // The mask was read by setting and then restoring the umask; for example, umask 022 gives
        // 0644.
        QCOMPARE(modeOf(fresh), mode_t(0666 & ~mask));
        // Exactly three entries means the saves left no temporary copies behind.
        QCOMPARE(entries(dir.path()),
                 QStringList({QStringLiteral("fresh.csv"), QStringLiteral("latest.csv"),
                              QStringLiteral("results.csv")}));
    }

    void refusesWhatItMayNotReplace_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("reason");
        // A folder and an unwritable file give the system's error texts, while a pipe gets its own
        // message.
        QTest::newRow("a folder") << "folder" << QString::fromLocal8Bit(std::strerror(EISDIR));
        QTest::newRow("a pipe") << "pipe" << QStringLiteral("Not a regular file");
        QTest::newRow("a file the user may not write")
            << "read-only" << QString::fromLocal8Bit(std::strerror(EACCES));
    }

    void refusesWhatItMayNotReplace()
    {
        QFETCH(QString, what);
        QFETCH(QString, reason);
        QTemporaryDir base;
        // The folder lets anyone make files in it, so only the file's own permissions stop
        // the save.
        const QString folder = base.filePath(QStringLiteral("open"));
        QVERIFY(QDir().mkpath(folder));
        // The base folder must be 0755 so that the other user can reach the open folder inside it.
        QVERIFY(::chmod(QFile::encodeName(base.path()).constData(), 0755) == 0);
        QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0777) == 0);
        const QString path = QDir(folder).filePath(QStringLiteral("chosen"));
        std::unique_ptr<Unprivileged> user;
        if (what == u"folder") {
            QVERIFY(QDir().mkpath(path));
        } else if (what == u"pipe") {
            QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0644) == 0);
        } else {
            if (!Unprivileged::possible())
                QSKIP("Running as root without the right to act as another user: root may "
                      "write any file.");
            SaveFile::saveBytes(path, "old");
            QVERIFY(::chmod(QFile::encodeName(path).constData(), 0444) == 0);
            // The other user is taken on only after the old file has been written and made
            // read-only as the current user.
            user = std::make_unique<Unprivileged>();
        }

        try {
            SaveFile::saveBytes(path, "new");
            // Reached only if the save did not throw.
            QFAIL("saved");
        } catch (const SaveError &error) {
            QCOMPARE(error.message(), QStringLiteral("Cannot save \"%1\".\n%2").arg(path, reason));
        }
        // Returns to the original user before the checks on the folder and the file.
        user.reset();
        // Only "chosen" may remain: a failed save must leave no temporary file behind.
        QCOMPARE(entries(folder), QStringList(QStringLiteral("chosen")));
        if (what == u"read-only")
            QCOMPARE(readFile(path), QByteArray("old"));
    }
};

QTEST_GUILESS_MAIN(TestSaveFile)
#include "tst_savefile.moc"
