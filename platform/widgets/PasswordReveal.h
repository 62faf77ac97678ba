#pragma once

class QCheckBox;
class QLineEdit;
class QTimer;

// The "show" tick of a masked field: ticking shows the text in clear and starts the
// re-mask timer; unticking, or the timer, masks it again.
namespace PasswordReveal {
// The tick changed: show or mask the field, start or stop the timer.
void follow(QCheckBox *box, QLineEdit *field, QTimer *timer);
// The timer fired: untick, mask and stop.
void remask(QCheckBox *box, QLineEdit *field, QTimer *timer);
} // namespace PasswordReveal
