/*
 * Keeps a line edit's echo mode, a checkbox and a re-mask timer in agreement: follow reacts to the
 * checkbox, and remask reacts to the timer.
 */
#include "platform/widgets/PasswordReveal.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTimer>

namespace PasswordReveal {

void follow(QCheckBox *box, QLineEdit *field, QTimer *timer)
{
    if (box->isChecked()) {
        field->setEchoMode(QLineEdit::Normal);
        timer->start();
    } else {
        field->setEchoMode(QLineEdit::Password);
        timer->stop();
    }
}

void remask(QCheckBox *box, QLineEdit *field, QTimer *timer)
{
    timer->stop();
    // This blocks the box's signals for this scope, so unticking it here runs none of its
    // connected handlers.
    const QSignalBlocker quiet(box);
    box->setChecked(false);
    field->setEchoMode(QLineEdit::Password);
}

} // namespace PasswordReveal
