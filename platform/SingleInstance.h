#pragma once

#include <QObject>
#include <QString>

#include <memory>

class QLocalServer;
class QLockFile;
class QWidget;

// Keeps one running instance of the program per user session. The first instance claims
// the name and listens on it for as long as it lives; a later start finds it, asks it to
// restore its main window, and learns that it must end.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    // restoreWaitMs: how long a later start keeps trying to reach the instance that holds
    // the name before it gives up asking for the restore.
    explicit SingleInstance(const QString &name,
                            int restoreWaitMs = 2000,
                            QObject *parent = nullptr);
    ~SingleInstance() override;

    // True when another instance holds the name; that instance has then been asked to
    // restore its window. False when this process now holds the name.
    bool alreadyRunning() const { return m_alreadyRunning; }

    // The full address of the name (in the user's runtime folder).
    static QString address(const QString &name);

Q_SIGNALS:
    // A later start asked this instance to restore its main window.
    void restoreRequested();

private:
    void acceptRestore();
    static void askToRestore(const QString &where, int waitMs);

    std::unique_ptr<QLockFile> m_lock;
    QLocalServer *m_server = nullptr;
    bool m_alreadyRunning = false;
};

// Brings a window back from the minimised state and to the front, as a restore command does.
void restoreWindow(QWidget *window);
