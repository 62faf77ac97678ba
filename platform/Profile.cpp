/*
 * Reads and writes the user's INI profile through one QSettings opened on the file that fileName
 * chooses. Reads fall back to the caller's value when a key is missing; integers are stored as
 * decimal text. Every write is synced to disk at once, and a failed write throws Exception.
 */
#include "platform/Profile.h"

#include "platform/Errors.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace {

// QSettings treats the part before the slash as the INI section, so the key is written as key=
// under [section].
QString keyPath(const QString &section, const QString &key)
{
    return section + QLatin1Char('/') + key;
}

} // namespace

Profile::Profile()
    : m_settings(std::make_unique<QSettings>(fileName(), QSettings::IniFormat))
{}

Profile::~Profile() = default;

QString Profile::fileName()
{
    // A path given in the environment wins: a folder gets WIN.INI inside it, and anything else is
    // used as the file itself, whether or not it exists yet.
    const QString fromEnvironment = qEnvironmentVariable("VASTEL_WININI");
    if (!fromEnvironment.isEmpty()) {
        if (QFileInfo(fromEnvironment).isDir())
            return QDir(fromEnvironment).filePath(QStringLiteral("WIN.INI"));
        return fromEnvironment;
    }
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return QDir(config).filePath(QStringLiteral("VastelDoviru/WIN.INI"));
}

bool Profile::valueExists(const QString &section, const QString &key) const
{
    return m_settings->contains(keyPath(section, key));
}

QString
Profile::readString(const QString &section, const QString &key, const QString &fallback) const
{
    return m_settings->value(keyPath(section, key), fallback).toString();
}

int Profile::readInteger(const QString &section, const QString &key, int fallback) const
{
    bool ok = false;
    // The value is read as text and trimmed, so " 42 " gives 42; a missing key reads as an empty
    // string, which, like "4x", fails to convert and yields fallback.
    const int value = m_settings->value(keyPath(section, key)).toString().trimmed().toInt(&ok);
    return ok ? value : fallback;
}

void Profile::writeString(const QString &section, const QString &key, const QString &value)
{
    m_settings->setValue(keyPath(section, key), value);
    sync();
}

void Profile::writeInteger(const QString &section, const QString &key, int value)
{
    // Stored as decimal text, matching how readInteger parses it back.
    m_settings->setValue(keyPath(section, key), QString::number(value));
    sync();
}

void Profile::sync()
{
    const QString file = m_settings->fileName();
    // The file's folder is created before the write, so a first write into a new config folder has
    // somewhere to go.
    QDir().mkpath(QFileInfo(file).absolutePath());
    m_settings->sync();
    if (m_settings->status() != QSettings::NoError)
        throw Exception(QStringLiteral("Cannot write %1").arg(file));
}
