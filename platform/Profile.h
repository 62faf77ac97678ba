#pragma once

#include <QString>

#include <memory>

class QSettings;

// The user's WIN.INI profile: sections of keys and values kept in one INI file. The file is
// named by the environment variable VASTEL_WININI (a file, or a folder that holds WIN.INI),
// else it is WIN.INI in the user's config folder. Values are written at once.
class Profile
{
public:
    Profile();
    ~Profile();

    static QString fileName();

    bool valueExists(const QString &section, const QString &key) const;
    QString readString(const QString &section, const QString &key, const QString &fallback) const;
    // The value as a decimal integer, or fallback when it is missing or not a number.
    int readInteger(const QString &section, const QString &key, int fallback) const;
    // Raise Exception when the file cannot be written.
    void writeString(const QString &section, const QString &key, const QString &value);
    void writeInteger(const QString &section, const QString &key, int value);

private:
    void sync();

    std::unique_ptr<QSettings> m_settings;
};
