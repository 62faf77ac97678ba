#pragma once

#include "net/login.h"

#include <QApplication>
#include <QLineEdit>
#include <QList>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QTimer>

#include <functional>

// Plays the user's part in every connect dialog that comes up while it lives: each new
// dialog gets the next step; a dialog beyond the script is cancelled and counted.
class LoginScript
{
public:
    using Step = std::function<void(TLoginForm *)>;

    explicit LoginScript(QList<Step> steps)
        : m_steps(std::move(steps))
    {
        QObject::connect(&m_poll, &QTimer::timeout, [this] { poll(); });
        m_poll.start(10);
    }

    int shown() const { return m_shown; }
    int unexpected() const { return m_unexpected; }

private:
    void poll()
    {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto dialog = qobject_cast<TLoginForm *>(w);
            if (!dialog || !dialog->isVisible() || m_handled.contains(dialog))
                continue;
            m_handled.insert(dialog);
            ++m_shown;
            if (m_steps.isEmpty()) {
                ++m_unexpected;
                dialog->reject();
            } else {
                m_steps.takeFirst()(dialog);
            }
        }
    }

    QList<Step> m_steps;
    QSet<QObject *> m_handled;
    QTimer m_poll;
    int m_shown = 0;
    int m_unexpected = 0;
};

// Fills the dialog and presses Connect.
inline LoginScript::Step typeAndConnect(const QString &host,
                                        int port,
                                        const QString &password,
                                        const QString &timeOut = QStringLiteral("5"))
{
    return [=](TLoginForm *d) {
        d->HostEdit1->setText(host);
        d->PortEdit1->setText(QString::number(port));
        d->PWEdit1->setText(password);
        d->TimeOutEdit1->setText(timeOut);
        d->btnOk->click();
    };
}
