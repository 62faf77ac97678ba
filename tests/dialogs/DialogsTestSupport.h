#pragma once

#include "platform/help/Help.h"
#include "platform/help/HelpWindow.h"
#include "platform/system/SystemInfo.h"
#include "tests/support/ExternalProgram.h"

#include <QApplication>
#include <QByteArray>
#include <QDialog>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QTimer>

#include <functional>
#include <stdexcept>

// A workstation of the test's choosing: the windows read their values from here, and the
// test changes them between refreshes.
class FakeSystem : public SystemInfo
{
public:
    int processors = 2;
    quint32 mhz = 2400;
    quint64 memoryBytes = quint64(8192) * 1024 * 1024;
    qint64 diskBytes = qint64(20000) * 1024 * 1024;
    QString os = QStringLiteral("Test OS 1");
    QString level = QStringLiteral("kernel 1.2.3");
    QString computer = QStringLiteral("LAB-PC-07");
    QString user = QStringLiteral("analyst");
    NetworkState state{QStringLiteral("10.1.2.3"), true};
    bool failNames = false;
    mutable QStringList diskPaths; // the paths asked about, in order

    int processorCount() const override { return processors; }
    quint32 processorSpeedMHz() const override { return mhz; }
    quint64 physicalMemoryBytes() const override { return memoryBytes; }
    qint64 freeDiskBytes(const QString &path) const override
    {
        diskPaths << path;
        return diskBytes;
    }
    QString osName() const override { return os; }
    QString osLevel() const override { return level; }
    QString computerName() const override
    {
        if (failNames)
            throw std::runtime_error("no name");
        return computer;
    }
    QString userName() const override { return user; }
    NetworkState network() const override { return state; }
};

inline qint64 megabytes(qint64 mb)
{
    return mb * 1024 * 1024;
}

inline QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The help window on the screen after a Help button, or null.
inline HelpWindow *shownHelpWindow()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *window = qobject_cast<HelpWindow *>(w); window && window->isVisible())
            return window;
    }
    return nullptr;
}

// Whether the help window shows the topic of a context, and whether it stays on top.
inline void verifyHelpTopic(int context, bool topMost)
{
    HelpWindow *help = shownHelpWindow();
    QVERIFY(help);
    QVERIFY(!Help::topicForContext(context).isEmpty());
    QVERIFY2(help->browser()->source().path().endsWith(Help::topicForContext(context)),
             qPrintable(help->browser()->source().toString()));
    QCOMPARE(help->windowFlags().testFlag(Qt::WindowStaysOnTopHint), topMost);
    Help::closeAll();
}

// Shows dialog modally and runs action once it is up, as a user would act on it. A dialog
// that action does not close is ended after a while with the result NotClosed, so that a
// failing test ends instead of waiting for ever.
constexpr int NotClosed = -99;
inline int runModal(QDialog &dialog, const std::function<void()> &action)
{
    QTimer::singleShot(0, &dialog, action);
    QTimer::singleShot(10000, &dialog, [&dialog] {
        if (dialog.isVisible())
            dialog.done(NotClosed);
    });
    return dialog.exec();
}
