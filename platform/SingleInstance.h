#pragma once

#include <QObject>
#include <QString>

class QLocalServer;
class QWidget;

// Keeps one running instance of the program per user session. The first instance claims
// the name and listens on it for as long as it lives; a later start finds it, asks it to
// restore its main window, and learns that it must end.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    explicit SingleInstance(const QString &name, QObject *parent = nullptr);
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

    QLocalServer *m_server = nullptr;
    bool m_alreadyRunning = false;
};

// Brings a window back from the minimised state and to the front, as a restore command does.
void restoreWindow(QWidget *window);
