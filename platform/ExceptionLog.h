#pragma once

#include <QApplication>
#include <QString>

// The program's application object: an exception that leaves an event handler is appended
// to the log file (time, kind and message) with a screenshot saved as a JPEG beside it, and
// the program goes on without an error box. While no log file is set, the exception is
// only swallowed. A write past the process's file-size limit fails instead of ending it.
class ExceptionLog : public QApplication
{
    Q_OBJECT

public:
    ExceptionLog(int &argc, char **argv);

    void setLogFile(const QString &path) { m_logFile = path; }
    QString logFile() const { return m_logFile; }
    void setActive(bool active) { m_active = active; }
    bool active() const { return m_active; }

    // Writes one entry, as an escaped exception does: time, kind and message (and, for an
    // escaped exception, the object whose event handler it left), and the screenshot's name.
    void log(const QString &kind, const QString &message);

    bool notify(QObject *receiver, QEvent *event) override;

    // For a catch block at the edge of a command, event handler or slot: logs the exception
    // being handled, with the object whose code it left. No exception may unwind through
    // Qt's own frames, so each such edge catches and calls this.
    static void reportCurrent(const QObject *where = nullptr);

    // The application object when it is an ExceptionLog, else null.
    static ExceptionLog *instance();

    // Marks a line edit as holding a secret: while such a field shows its text in clear, no
    // screenshot is taken.
    static void markSecret(QWidget *field);

private:
    struct Receiver
    {
        const char *className;
        QString objectName;
    };
    static Receiver receiverOf(const QObject *object);
    void logCurrent(const Receiver *where);
    void write(const QString &kind, const QString &message, const Receiver *receiver);
    QString takeScreenshot(const QString &stamp) const;

    QString m_logFile;
    bool m_active = false;
};
