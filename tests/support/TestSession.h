#pragma once

#include "platform/connection/TcpClient.h"
#include "windowkit/session.h"

#include <QList>
#include <QString>

// The frame that windows ask for their connection and their desktop alerts, for suites that
// test windows without the main window: a real connection of its own (a test connects it to
// its server), and every alert asked for, in order.
class TestSession : public SessionHost
{
public:
    struct Alert
    {
        QString text;
        unsigned durationMs = 0;
    };

    TestSession() { Session::setHost(this); }
    ~TestSession() { Session::setHost(nullptr); }
    TestSession(const TestSession &) = delete;
    TestSession &operator=(const TestSession &) = delete;

    TcpClient &connection() override { return client; }
    void showDesktopAlert(const QString &text, unsigned durationMs) override
    {
        alerts.append({text, durationMs});
    }

    // The text of the last alert asked for; empty when there was none.
    QString lastAlert() const { return alerts.isEmpty() ? QString() : alerts.last().text; }

    TcpClient client;
    QList<Alert> alerts;
};
