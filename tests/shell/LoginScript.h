/*
 * Builds the scripted answers for the connect dialog: a LoginScript queues, on its DialogScript
 * base, one expectation of TLoginForm for each step, in the order given. typeAndConnect makes the
 * usual step, which fills the dialog and clicks Connect.
 */
#pragma once

#include "net/login.h"
#include "tests/support/Component.h"
#include "tests/support/DialogScript.h"

#include <QLineEdit>
#include <QList>
#include <QPushButton>

#include <functional>

// The connect dialogs a test expects, in order, played by a DialogScript.
class LoginScript : public DialogScript
{
public:
    using Step = std::function<void(TLoginForm *)>;

    explicit LoginScript(const QList<Step> &steps)
    {
        for (const Step &step : steps)
            expect<TLoginForm>(step);
    }
};

// Fills the dialog and presses Connect.
inline LoginScript::Step typeAndConnect(const QString &host,
                                        int port,
                                        const QString &password,
                                        const QString &timeOut = QStringLiteral("5"))
{
    // The step captures by value, so it stays valid after the call returns. The port is typed as
    // its decimal text, and the time-out is typed as given, "5" unless another is passed.
    return [=](TLoginForm *d) {
        component<QLineEdit>(d, "HostEdit1")->setText(host);
        component<QLineEdit>(d, "PortEdit1")->setText(QString::number(port));
        component<QLineEdit>(d, "PWEdit1")->setText(password);
        component<QLineEdit>(d, "TimeOutEdit1")->setText(timeOut);
        component<QPushButton>(d, "btnOk")->click();
    };
}
